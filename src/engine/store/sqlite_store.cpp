#include "engine/store/sqlite_store.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// The page's copy of the store's folder into the browser's storage (web/page.js).
EM_JS(void, copy_into_page_storage, (), {
    if (Module.rimshotPersist) Module.rimshotPersist();
});
#endif

namespace fs = std::filesystem;
using Rows = std::map<std::string, StoreEntry, std::less<>>;

constexpr int kLayoutVersion = 1;
constexpr int kKilledExitCode = 128 + 9;  // what a shell reports for a SIGKILLed process

// The kill tests' hook (see the header): called before every step that writes to the files.
void before_step() {
    static const long kill_at = [] {
        const char* v = std::getenv("RIMSHOT_STORE_KILL_AT");
        return v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    static long steps = 0;
    if (kill_at > 0 && ++steps == kill_at) _exit(kKilledExitCode);
}

enum class Verdict { Ok, Damaged, Unusable };

struct Attempt {
    Verdict verdict = Verdict::Ok;
    std::string reason;
    sqlite3* db = nullptr;
    Rows rows;
};

// Problems of the place (permissions, locks, the disk) leave the file alone and stop the
// start; everything else means the bytes are not a settings database we can trust.
Verdict classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_NOLFS: return Verdict::Unusable;
        default: return Verdict::Damaged;
    }
}

std::string db_error(sqlite3* db, int rc) {
    const char* m = db ? sqlite3_errmsg(db) : nullptr;
    return m && *m ? std::string(m) : std::string(sqlite3_errstr(rc));
}

// One statement without results (or whose results do not matter).
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The first column of the first row of `sql` as text; rc tells whether it ran.
int query_text(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    out.clear();
    if (rc == SQLITE_ROW) {
        if (const unsigned char* t = sqlite3_column_text(st, 0))
            out.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

std::string column_string(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    if (!t) return {};
    return std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, col)));
}

const char* storage_class_name(int c) {
    switch (c) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real";
        case SQLITE_TEXT: return "a text";
        case SQLITE_BLOB: return "a blob";
        default: return "nothing";
    }
}

// Checks the table layout and reads every row; an empty database gets the table.
Attempt load_or_create(sqlite3* db) {
    Attempt a;
    std::string count;
    int rc = query_text(db, "SELECT count(*) FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", count);
    if (rc != SQLITE_OK) return {classify(rc), db_error(db, rc), nullptr, {}};

    if (count == "0") {
        before_step();
        rc = exec(db,
                  "BEGIN IMMEDIATE;"
                  "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL,"
                  " type TEXT NOT NULL CHECK(type IN ('int','float','text')),"
                  " value) WITHOUT ROWID;"
                  "PRAGMA user_version = 1;"
                  "COMMIT;");
        if (rc != SQLITE_OK) {
            exec(db, "ROLLBACK");
            return {classify(rc), db_error(db, rc), nullptr, {}};
        }
        return a;
    }

    std::string version;
    rc = query_text(db, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return {classify(rc), db_error(db, rc), nullptr, {}};
    if (version != std::to_string(kLayoutVersion))
        return {Verdict::Damaged, "unknown layout version " + version, nullptr, {}};

    // The columns, in order, with the key as primary key.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid", -1, &st, nullptr);
    if (rc != SQLITE_OK) return {classify(rc), db_error(db, rc), nullptr, {}};
    std::string layout;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        layout += column_string(st, 0);
        layout += sqlite3_column_int(st, 1) ? "*," : ",";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return {classify(rc), db_error(db, rc), nullptr, {}};
    if (layout != "key*,type,value,")
        return {
            Verdict::Damaged, layout.empty() ? "no settings table" : "unexpected settings table layout", nullptr, {}};

    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &st, nullptr);
    if (rc != SQLITE_OK) return {classify(rc), db_error(db, rc), nullptr, {}};
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key = column_string(st, 0);
        std::string type = column_string(st, 1);
        int cls = sqlite3_column_type(st, 2);
        StoreEntry e;
        if (type == "int" && cls == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(st, 2);
            v = std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            e = StoreEntry::of_int(std::move(key), static_cast<int>(v));
        } else if (type == "float" && (cls == SQLITE_FLOAT || cls == SQLITE_INTEGER || cls == SQLITE_NULL)) {
            // NULL is what a NaN written by another tool turns into: it reads as 0 like a NaN.
            e = StoreEntry::of_float(std::move(key), static_cast<float>(sqlite3_column_double(st, 2)));
        } else if (type == "text" && cls == SQLITE_TEXT) {
            e = StoreEntry::of_text(std::move(key), column_string(st, 2));
        } else {
            sqlite3_finalize(st);
            return {Verdict::Damaged,
                    "key '" + key + "' of type '" + type + "' holds " + storage_class_name(cls),
                    nullptr,
                    {}};
        }
        std::string k = e.key;
        a.rows.emplace(std::move(k), std::move(e));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return {classify(rc), db_error(db, rc), nullptr, {}};
    return a;
}

// A non-empty file that does not start like a database is judged before SQLite opens it:
// opening would already reset a -wal beside it, and that journal belongs to the evidence.
bool looks_like_database(const std::string& path) {
    // Non-blocking: should the path have become a pipe since it was checked, this does not hang.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;  // absent or unreadable: let the open report it as such
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
        ::close(fd);
        return true;
    }
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                        'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char head[20] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n < static_cast<ssize_t>(sizeof kMagic) || std::memcmp(head, kMagic, sizeof kMagic) != 0) return false;
    // Bytes 18 and 19, the file format's write and read versions: 1 (rollback journal) or 2
    // (WAL). Any other number makes SQLite refuse to write (or read) the file: its bytes, not
    // the place, are at fault.
    if (n == static_cast<ssize_t>(sizeof head))
        for (int i : {18, 19})
            if (head[i] != 1 && head[i] != 2) return false;
    return true;
}

// Whether a write refused as "read-only" comes from what the file holds (its header says no
// writes: a write version SQLite does not write) rather than from the place: the file was
// opened for writing and its folder takes the journal's files.
bool readonly_by_content(int rc, bool file_writable, const std::string& path) {
    if (rc != SQLITE_READONLY || !file_writable) return false;
    const fs::path dir = fs::path(path).parent_path();
    return ::access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
}

// One attempt at opening `path` as a settings database, with every check of a sound file.
// `file_writable`: the file itself could be opened for writing (so a refusal to write it is
// about its bytes).
Attempt try_open(const std::string& path, bool in_memory, bool file_writable = true) {
    if (!in_memory && !looks_like_database(path))
        return {Verdict::Damaged, "not a database file this store can write", nullptr, {}};
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        Attempt a{classify(code), db_error(db, code), nullptr, {}};
        if (!in_memory && readonly_by_content(code, file_writable, path)) a.verdict = Verdict::Damaged;
        sqlite3_close_v2(db);
        return a;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 1000);

    if (!in_memory && sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        return {file_writable ? Verdict::Damaged : Verdict::Unusable,
                file_writable ? "its header takes no writes" : "the file is read-only",
                nullptr,
                {}};
    }

    // Reading the journal mode is the first read of the file: a database header that is
    // broken past its first bytes fails here.
    std::string mode;
    before_step();
    rc = query_text(db, "PRAGMA journal_mode = WAL", mode);
    if (rc != SQLITE_OK) return fail(rc);
    rc = exec(db, "PRAGMA synchronous = NORMAL");
    if (rc != SQLITE_OK) return fail(rc);

    std::string check;
    rc = query_text(db, "PRAGMA integrity_check(1)", check);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        sqlite3_close_v2(db);
        return {Verdict::Damaged, "integrity check: " + check, nullptr, {}};
    }

    Attempt a = load_or_create(db);
    if (a.verdict != Verdict::Ok) {
        sqlite3_close_v2(db);
        return a;
    }
    // A real committed write proves the place is writable now (not only readable).
    before_step();
    rc = exec(db, "PRAGMA user_version = 1");
    if (rc != SQLITE_OK) return fail(rc);
    a.db = db;
    return a;
}

std::string timestamp_now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames the damaged file (and its -wal / -shm, which would otherwise be replayed into the
// fresh file) to a free `<path>.damaged-<time>` name. Empty on success, else the reason.
std::string move_aside(const std::string& path, std::string& aside) {
    std::string base = path + ".damaged-" + timestamp_now();
    aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec) || fs::exists(aside + "-shm", ec); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) return ec.message();
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = path + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) return "cannot move " + from + ": " + ec.message();
    }
    return {};
}

// Makes sure the folder of `path` exists. Empty on success, else the reason.
std::string prepare_folder(const std::string& path) {
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty()) return {};
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return {};
    if (fs::exists(dir, ec)) return dir.string() + " is not a folder";
    fs::create_directories(dir, ec);
    if (ec) return "cannot create folder " + dir.string() + ": " + ec.message();
    return {};
}

// Why `p` cannot serve as one of the store's files: it exists and is no regular file (a link is
// followed). "" when it is a regular file or absent. Nothing is opened, so a device or a pipe
// is never touched.
std::string not_a_file(const std::string& p) {
    std::error_code ec;
    switch (fs::status(p, ec).type()) {
        case fs::file_type::not_found:
        case fs::file_type::none:
        case fs::file_type::regular: return {};
        case fs::file_type::directory: return "is a folder, not a file";
        case fs::file_type::character:
        case fs::file_type::block: return "is a device, not a file";
        case fs::file_type::fifo: return "is a pipe (FIFO), not a file";
        case fs::file_type::socket: return "is a socket, not a file";
        default: return "is not a regular file";
    }
}

// The file the store at `path` really is: links followed (also to a file not made yet, which
// SQLite would make where the link leads), the folders made absolute.
std::string resolved(const std::string& path) {
    fs::path p = path;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
        fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    fs::path real = fs::weakly_canonical(p, ec);
    return (ec ? p : real).string();
}

// Checks that `path` and the files kept beside the file it leads to (`real`) can be store
// files. Empty when they can.
std::string check_place(const std::string& path, const std::string& real) {
    const std::string name = fs::path(path).filename().string();
    if (name.empty() || name == "." || name == "..") return path + " names a folder, not a file";
    if (std::string why = not_a_file(path); !why.empty()) return path + " " + why;
    for (const std::string& beside : {real + "-wal", real + "-shm"})
        if (std::string why = not_a_file(beside); !why.empty()) return path + ": " + beside + " " + why;
    return {};
}

enum class Lock { Taken, InUse, Failed };

// Takes the exclusive lock on the database file itself (creating it empty when it is not there
// yet: SQLite takes an empty file as a new database), so every name of one file (a link, a hard
// link, another path to it) shares one lock. The lock lasts as long as `fd` is open; the kernel
// drops it when the process ends, however it ends. It is a whole-file lock of its own kind,
// apart from the byte locks SQLite takes. `writable` tells whether the file could be opened for
// writing; when it could not, `write_why` says why (the lock is then taken on a read-only
// descriptor, and the open reports the file as one it cannot write).
Lock take_lock(const std::string& path, int& fd, bool& writable, std::string& write_why, std::string& why) {
    writable = true;
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int write_errno = errno;
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            why = "cannot create the file " + path + ": " + std::strerror(write_errno);
            return Lock::Failed;
        }
        writable = false;
        write_why = std::strerror(write_errno);
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            why = "cannot open the file " + path + ": " + std::strerror(errno);
            return Lock::Failed;
        }
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = path + " is not a regular file";
    } else if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return Lock::Taken;
    } else if (errno == EWOULDBLOCK) {
        ::close(fd);
        fd = -1;
        return Lock::InUse;
    } else {
        why = "cannot lock " + path + ": " + std::strerror(errno);
    }
    ::close(fd);
    fd = -1;
    return Lock::Failed;
}

const char* nonnull(const char* p) { return p ? p : ""; }

bool same_value(const StoreEntry& a, const StoreEntry& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case StoreType::Int: return a.int_value == b.int_value;
        case StoreType::Float: return a.float_value == b.float_value;
        case StoreType::Text: return a.text_value == b.text_value;
    }
    return false;
}

// Messages are one line: SQLite's integrity report and odd keys can hold line breaks.
std::string one_line(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& message, bool* in_use) {
    message.clear();
    if (in_use) *in_use = false;
    struct OneLine {
        std::string& m;
        ~OneLine() { m = one_line(std::move(m)); }
    } one_line_at_the_end{message};
    if (path.empty()) {
        message = "settings store: no file given";
        return nullptr;
    }
    const bool in_memory = path == ":memory:";
    int lock_fd = -1;
    // Closes the lock again on every way out that does not hand it to a store.
    struct LockGuard {
        int& fd;
        ~LockGuard() {
            if (fd >= 0) ::close(fd);
        }
    } lock_guard{lock_fd};
    bool writable = true;
    std::string write_why;
    if (!in_memory) {
        const std::string real = resolved(path);
        if (std::string why = check_place(path, real); !why.empty()) {
            message = "settings store " + why;
            return nullptr;
        }
        if (std::string why = prepare_folder(path); !why.empty()) {
            message = "settings store " + path + ": " + why;
            return nullptr;
        }
        // The lock comes before anything reads the file: a store in use is not ours to judge.
        std::string why;
        switch (take_lock(path, lock_fd, writable, write_why, why)) {
            case Lock::Taken: break;
            case Lock::InUse:
                if (in_use) *in_use = true;
                message = "settings store " + path + " is in use by another process";
                return nullptr;
            case Lock::Failed: message = "settings store " + path + ": " + why; return nullptr;
        }
    }

    if (!writable) {
        // What really failed: the file's own open for writing (a read-only file system, its
        // permissions), not anything about its bytes.
        message = "settings store " + path + ": cannot open it for writing: " + write_why;
        return nullptr;
    }
    Attempt a = try_open(path, in_memory, writable);
    if (a.verdict == Verdict::Unusable) {
        message = "settings store " + path + ": cannot open it for writing: " + a.reason;
        return nullptr;
    }
    if (a.verdict == Verdict::Damaged) {
        std::string damaged = "settings store " + path + " is damaged (" + a.reason + ")";
        if (in_memory) {
            message = damaged;
            return nullptr;
        }
        std::string aside;
        if (std::string why = move_aside(path, aside); !why.empty()) {
            message = damaged + " and could not be moved aside: " + why;
            return nullptr;
        }
        // The lock held so far is on the file now kept aside: the fresh file takes it over.
        int fresh_fd = -1;
        std::string fresh_why;
        if (take_lock(path, fresh_fd, writable, write_why, fresh_why) != Lock::Taken || !writable) {
            if (fresh_fd >= 0) ::close(fresh_fd);
            message = damaged + "; moved it to " + aside +
                      " but a fresh store cannot be locked: " + (fresh_why.empty() ? write_why : fresh_why);
            return nullptr;
        }
        ::close(lock_fd);
        lock_fd = fresh_fd;
        a = try_open(path, in_memory);
        if (a.verdict != Verdict::Ok) {
            message = damaged + "; moved it to " + aside + " but a fresh store cannot be opened: " + a.reason;
            return nullptr;
        }
        message = damaged + "; kept it as " + aside + " and started with empty settings";
    }
    auto store = std::unique_ptr<SqliteStore>(new SqliteStore(path, a.db, std::move(a.rows), lock_fd));
    lock_fd = -1;  // the store holds it now
    return store;
}

SqliteStore::SqliteStore(std::string path, sqlite3* db, Rows rows, int lock_fd)
    : path_(std::move(path)), db_(db), lock_fd_(lock_fd), rows_(std::move(rows)) {
    auto prepare = [&](const char* sql, sqlite3_stmt*& st) {
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) fail(std::string("cannot prepare a statement: ") + db_error(db_, rc));
    };
    prepare(
        "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3)"
        " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
        upsert_);
    prepare("DELETE FROM settings WHERE key = ?1", delete_);
}

SqliteStore::~SqliteStore() {
    // An open batch is dropped: it never reached the file, as with a killed process.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_close_v2(db_);
    // The lock goes last, once nothing of this store touches the files any more.
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

void SqliteStore::fail(const std::string& what) { error_ = one_line("settings store " + path_ + ": " + what); }

const StoreEntry* SqliteStore::find(std::string_view key) const {
    auto it = rows_.find(key);
    return it == rows_.end() ? nullptr : &it->second;
}

int SqliteStore::get_int(std::string_view key) const {
    const StoreEntry* e = find(key);
    return e ? e->as_int() : 0;
}

float SqliteStore::get_float(std::string_view key) const {
    const StoreEntry* e = find(key);
    return e ? e->as_float() : 0.f;
}

std::string SqliteStore::get_text(std::string_view key) const {
    const StoreEntry* e = find(key);
    return e ? e->as_text() : std::string();
}

bool SqliteStore::has_key(std::string_view key) const { return find(key) != nullptr; }

std::string SqliteStore::step_error(int rc) const {
    return refuse_writes_ && rc == SQLITE_FULL ? std::string(sqlite3_errstr(rc)) : db_error(db_, rc);
}

int SqliteStore::step_upsert(const StoreEntry& e) {
    if (!upsert_) return SQLITE_MISUSE;
    if (refuse_writes_) return SQLITE_FULL;
    before_step();
    // Bound with a null destructor (static): the bytes live until the step below is done.
    sqlite3_bind_text64(upsert_, 1, nonnull(e.key.c_str()), e.key.size(), nullptr, SQLITE_UTF8);
    sqlite3_bind_text(upsert_, 2, store_type_name(e.type), -1, nullptr);
    switch (e.type) {
        case StoreType::Int: sqlite3_bind_int64(upsert_, 3, e.int_value); break;
        case StoreType::Float: sqlite3_bind_double(upsert_, 3, e.float_value); break;
        case StoreType::Text:
            sqlite3_bind_text64(upsert_, 3, nonnull(e.text_value.c_str()), e.text_value.size(), nullptr, SQLITE_UTF8);
            break;
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

int SqliteStore::step_delete(std::string_view key) {
    if (!delete_) return SQLITE_MISUSE;
    if (refuse_writes_) return SQLITE_FULL;
    before_step();
    sqlite3_bind_text64(delete_, 1, nonnull(key.data()), key.size(), nullptr, SQLITE_UTF8);
    const int rc = sqlite3_step(delete_);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
    return rc;
}

// Writes every change the file refused so far, in one transaction; on success nothing waits.
bool SqliteStore::flush_pending(std::string& failed) {
    if (pending_.empty()) return true;
    before_step();
    int rc = exec(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) failed = "cannot start a transaction: " + db_error(db_, rc);
    for (const auto& [key, value] : pending_) {
        if (!failed.empty()) break;
        rc = value ? step_upsert(*value) : step_delete(key);
        if (rc != SQLITE_DONE) failed = "cannot write key '" + key + "': " + step_error(rc);
    }
    if (failed.empty()) {
        before_step();
        if ((rc = exec(db_, "COMMIT")) != SQLITE_OK) failed = "cannot commit: " + db_error(db_, rc);
    }
    if (failed.empty()) {
        pending_.clear();
        return true;
    }
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return false;
}

// One change straight to the file (outside a batch), with whatever waits from before; a
// refused change waits for the next write that reaches the file.
bool SqliteStore::write_now(const std::string& key, const std::optional<StoreEntry>& value) {
    if (pending_.empty()) {
        const int rc = value ? step_upsert(*value) : step_delete(key);
        if (rc == SQLITE_DONE) return true;
        pending_[key] = value;
        fail("cannot " + std::string(value ? "write" : "delete") + " key '" + key + "': " + step_error(rc) + " (" +
             std::to_string(pending_.size()) + " change" + (pending_.size() == 1 ? "" : "s") + " wait to be written)");
        return false;
    }
    pending_[key] = value;
    std::string failed;
    if (flush_pending(failed)) return true;
    fail(failed + " (" + std::to_string(pending_.size()) + " change" + (pending_.size() == 1 ? "" : "s") +
         " wait to be written)");
    return false;
}

bool SqliteStore::write(StoreEntry e) {
    bool committed = true;
    if (!batch_base_) committed = write_now(e.key, e);
    // The session keeps the value even when the disk refused it, so the game stays consistent.
    auto it = rows_.find(e.key);
    if (it != rows_.end()) it->second = std::move(e);
    else {
        std::string k = e.key;
        rows_.emplace(std::move(k), std::move(e));
    }
    return committed;
}

bool SqliteStore::set_int(std::string_view key, int value) {
    return write(StoreEntry::of_int(std::string(key), value));
}

bool SqliteStore::set_float(std::string_view key, float value) {
    return write(StoreEntry::of_float(std::string(key), value));
}

bool SqliteStore::set_text(std::string_view key, std::string_view value) {
    return write(StoreEntry::of_text(std::string(key), std::string(value)));
}

bool SqliteStore::remove(std::string_view key) {
    auto it = rows_.find(key);
    if (it == rows_.end()) return false;
    if (!batch_base_) write_now(it->first, std::nullopt);
    rows_.erase(it);
    return true;
}

bool SqliteStore::clear() {
    if (batch_base_) {
        rows_.clear();
        return true;
    }
    // Every key goes in one transaction, or none does.
    begin_batch();
    rows_.clear();
    return commit_batch();
}

bool SqliteStore::begin_batch() {
    if (batch_base_) return false;
    batch_base_ = rows_;
    return true;
}

void SqliteStore::drop_batch() {
    if (!batch_base_) return;
    rows_ = std::move(*batch_base_);
    batch_base_.reset();
}

bool SqliteStore::commit_batch() {
    if (!batch_base_) return true;
    const Rows base = std::move(*batch_base_);
    batch_base_.reset();

    // What the file needs: the difference between the rows it holds and the rows now.
    std::vector<const StoreEntry*> upserts;
    std::vector<std::string_view> deletes;
    auto now = rows_.begin();
    auto was = base.begin();
    while (now != rows_.end() || was != base.end()) {
        if (was == base.end() || (now != rows_.end() && now->first < was->first)) {
            upserts.push_back(&now->second);
            ++now;
        } else if (now == rows_.end() || was->first < now->first) {
            deletes.push_back(was->first);
            ++was;
        } else {
            if (!same_value(now->second, was->second)) upserts.push_back(&now->second);
            ++now;
            ++was;
        }
    }
    // What the file refused before goes with it, unless the batch changed that key again.
    std::vector<std::pair<std::string_view, const StoreEntry*>> earlier;
    for (const auto& [key, value] : pending_) {
        // A name of its own for the lambda: the browser's compiler captures no structured binding.
        const auto& k = key;
        const bool changed =
            std::any_of(upserts.begin(), upserts.end(), [&k](const StoreEntry* e) { return e->key == k; }) ||
            std::find(deletes.begin(), deletes.end(), std::string_view(key)) != deletes.end();
        if (!changed) earlier.emplace_back(key, value ? &*value : nullptr);
    }
    if (upserts.empty() && deletes.empty() && earlier.empty()) return true;

    before_step();
    int rc = exec(db_, "BEGIN IMMEDIATE");
    std::string failed;
    if (rc != SQLITE_OK) failed = "cannot start a transaction: " + db_error(db_, rc);
    for (std::string_view key : deletes) {
        if (!failed.empty()) break;
        if ((rc = step_delete(key)) != SQLITE_DONE)
            failed = "cannot delete key '" + std::string(key) + "': " + db_error(db_, rc);
    }
    for (const StoreEntry* e : upserts) {
        if (!failed.empty()) break;
        if ((rc = step_upsert(*e)) != SQLITE_DONE) failed = "cannot write key '" + e->key + "': " + step_error(rc);
    }
    for (const auto& [key, value] : earlier) {
        if (!failed.empty()) break;
        rc = value ? step_upsert(*value) : step_delete(key);
        if (rc != SQLITE_DONE) failed = "cannot write key '" + std::string(key) + "': " + step_error(rc);
    }
    if (failed.empty()) {
        before_step();
        if ((rc = exec(db_, "COMMIT")) != SQLITE_OK)
            failed =
                "cannot commit " + std::to_string(upserts.size() + deletes.size()) + " changes: " + db_error(db_, rc);
    }
    if (failed.empty()) {
        pending_.clear();
        return true;
    }
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    // The batch's changes wait with the others, for the next write that reaches the file.
    for (const StoreEntry* e : upserts) pending_[e->key] = *e;
    for (std::string_view key : deletes) pending_[std::string(key)] = std::nullopt;
    fail(failed + " (" + std::to_string(pending_.size()) + " changes wait to be written)");
    return false;
}

std::vector<StoreEntry> SqliteStore::keys() const {
    std::vector<StoreEntry> out;
    out.reserve(rows_.size());
    for (const auto& [k, e] : rows_) out.push_back(e);
    return out;
}

bool SqliteStore::sync() {
    if (!db_) return false;
    if (!commit_batch()) return false;
    // Nothing is durable while the file still lacks a change it refused.
    if (std::string failed; !flush_pending(failed)) {
        fail("sync: " + std::to_string(pending_.size()) + " change" + (pending_.size() == 1 ? "" : "s") +
             " the file refused still wait to be written (" + failed + ")");
        return false;
    }
    int log_frames = -1, done_frames = -1;
    before_step();
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &log_frames, &done_frames);
    // Not in WAL mode (":memory:", or a file system without WAL support): each commit has
    // already been synced as far as that journal mode does, and there is nothing to move.
    if (rc == SQLITE_OK && log_frames == done_frames) {
#ifdef __EMSCRIPTEN__
        // In the browser the files live in the page's memory: the page copies them into its
        // own storage (asynchronously; a copy asked for while one runs follows it).
        copy_into_page_storage();
#endif
        return true;
    }
    fail(rc == SQLITE_OK ? std::string("sync could not move every write into the file (a reader holds it)")
                         : "sync failed: " + db_error(db_, rc));
    return false;
}

std::string default_store_path(std::string* error) {
    char* dir = SDL_GetPrefPath("Rimshot", "Rimshot");
    if (!dir) {
        if (error) *error = std::string("cannot find the user's data folder: ") + SDL_GetError();
        return {};
    }
    std::string path = std::string(dir) + "settings.db";
    SDL_free(dir);
    return path;
}

}  // namespace engine
