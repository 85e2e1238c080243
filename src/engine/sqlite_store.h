#pragma once
// The settings store on disk: one small SQLite database, table `settings(key, type, value)`.
// Write-through: each set/remove is one committed transaction before the call returns (WAL
// journal, synchronous NORMAL, so a process kill loses nothing); sync() checkpoints the WAL
// into the database file with a full checkpoint, which syncs both files, so that a power loss
// loses nothing either. Reads are served from an in-memory copy that every successful write
// keeps equal to the file; the store assumes it is the only writer of its file while open.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore final : public Store {
public:
    /// Opens (or creates) the store at `path`; ":memory:" gives a database without a file.
    /// A missing folder is created. A file that is not a sound settings database (not a
    /// database, corrupt, unknown layout) is renamed aside as `<path>.damaged-YYYYMMDD-HHMMSS`
    /// (with its -wal and -shm), a fresh store is opened and `message` gets one line saying so;
    /// the caller should show it and go on. When the location cannot be used (folder not
    /// creatable, not writable, file unreadable or locked) returns nullptr and `message` gets
    /// one line naming the file. `message` is cleared when all went well.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& message);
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
    bool ok() const override { return error_.empty(); }
    const std::string& error() const override { return error_; }

    /// The path the store was opened with.
    const std::string& path() const { return path_; }

private:
    SqliteStore(std::string path, sqlite3* db, std::map<std::string, StoreEntry, std::less<>> rows);
    bool write(StoreEntry e);
    void fail(const std::string& what);
    const StoreEntry* find(std::string_view key) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    std::map<std::string, StoreEntry, std::less<>> rows_;
    std::string error_;
};

/// The store path in the user's data folder (org "Rimshot", app "Rimshot") + "settings.db".
/// Creates that folder. Empty when the folder cannot be found; `error` then gets the reason.
std::string default_store_path(std::string* error = nullptr);

}  // namespace engine
