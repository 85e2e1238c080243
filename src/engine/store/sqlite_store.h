#pragma once
// The settings store on disk: one small SQLite database, table `settings(key, type, value)`.
// Write-through: each set/remove is one committed transaction before the call returns (WAL
// journal, synchronous NORMAL, so a process kill loses nothing); inside a batch the changes are
// kept in memory and committed together by commit_batch() (or sync()), so a kill before that
// leaves the file as it was. sync() checkpoints the WAL into the database file with a full
// checkpoint, which syncs both files, so that a power loss loses nothing either. Reads are
// served from an in-memory copy that every successful write keeps equal to the file.
//
// One store per file: an open store holds an exclusive lock on the database file itself (an
// OS lock on what the file is, not on its name, so every name of it shares the lock, and it
// ends with the process however the process ends), and a second open of the same file, by any
// of its names, from this process or another, is refused while it is held.
//
// For kill tests only: with RIMSHOT_STORE_KILL_AT=N in the environment the process ends with
// _exit(137), as a killed one would, just before the N-th step that writes to the store's
// files (each write, remove, clear, batch begin/row/commit, checkpoint and the creating steps
// of open, counted over the whole process).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/store/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore final : public Store {
public:
    /// Opens (or creates) the store at `path`; ":memory:" gives a database without a file.
    /// The path must name a regular file (a link to one is fine) or nothing yet; a missing
    /// folder is created. A file that is not a sound settings database (not a database,
    /// corrupt, unknown layout) is renamed aside as `<path>.damaged-YYYYMMDD-HHMMSS` (with its
    /// -wal and -shm), a fresh store is opened and `message` gets one line saying so; the caller
    /// should show it and go on. When the location cannot be used (a folder, a device or a pipe
    /// instead of a file, folder not creatable, not writable, file unreadable, or the store in
    /// use by another open store) returns nullptr and `message` gets one line naming the file;
    /// `in_use` (when given) tells the last case apart. `message` is cleared when all went well.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& message, bool* in_use = nullptr);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int get_int(std::string_view key) const override;
    float get_float(std::string_view key) const override;
    std::string get_text(std::string_view key) const override;
    bool set_int(std::string_view key, int value) override;
    bool set_float(std::string_view key, float value) override;
    bool set_text(std::string_view key, std::string_view value) override;
    bool has_key(std::string_view key) const override;
    bool remove(std::string_view key) override;
    bool clear() override;
    std::vector<StoreEntry> keys() const override;
    bool sync() override;
    bool begin_batch() override;
    bool commit_batch() override;
    void drop_batch() override;
    bool in_batch() const override { return batch_base_.has_value(); }
    bool ok() const override { return error_.empty(); }
    const std::string& error() const override { return error_; }

    /// The path the store was opened with.
    const std::string& path() const { return path_; }

    /// Changes the file refused (a full disk, say) and that still wait to be written: each is
    /// written again with the next write that reaches the file, and sync() tries them too.
    size_t pending() const { return pending_.size(); }
    /// For tests, the seam a full disk goes through: while on, every step that writes the
    /// file fails as SQLite fails on a full disk (SQLITE_FULL).
    void refuse_writes_for_tests(bool on) { refuse_writes_ = on; }

private:
    using Rows = std::map<std::string, StoreEntry, std::less<>>;
    SqliteStore(std::string path, sqlite3* db, Rows rows, int lock_fd);
    bool write(StoreEntry e);
    bool write_now(const std::string& key, const std::optional<StoreEntry>& value);
    bool flush_pending(std::string& failed);
    std::string step_error(int rc) const;
    int step_upsert(const StoreEntry& e);
    int step_delete(std::string_view key);
    void fail(const std::string& what);
    const StoreEntry* find(std::string_view key) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    int lock_fd_ = -1;  // holds the lock on the database file; -1 for ":memory:"
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    Rows rows_;
    std::optional<Rows> batch_base_;  // the rows as the file holds them while a batch is open
    // What the file refused, by key: the value to write, or nothing for a removal.
    std::map<std::string, std::optional<StoreEntry>, std::less<>> pending_;
    bool refuse_writes_ = false;
    std::string error_;
};

/// The store path in the user's data folder (org "Rimshot", app "Rimshot") + "settings.db".
/// Creates that folder. Empty when the folder cannot be found; `error` then gets the reason.
std::string default_store_path(std::string* error = nullptr);

}  // namespace engine
