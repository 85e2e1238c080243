/*
 * Keeps typed settings in one SQLite table and answers reads from a map filled at opening.
 * SqliteStore::open checks the place, then try_open examines the file and returns an Attempt,
 * whose verdict decides between handing over the connection with its rows, giving up, or renaming
 * the file and trying once more. From then on lookups touch only the map, while a change goes
 * first through a statement prepared in the constructor and then into the map. A change the file
 * refuses still reaches the map and leaves its reason in error_, so map and file can differ for
 * the rest of the session.
 */
#include "engine/sqlite_store.h"

#include <SDL.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;
using Rows = std::map<std::string, StoreEntry, std::less<>>;

constexpr int kLayoutVersion = 1;

// Steers open: Damaged leads to move_aside and a second try_open, Unusable to a null store.
enum class Verdict { Ok, Damaged, Unusable };

// db is filled in at the very end of try_open, and whoever receives it then owns the connection.
// With a verdict other than Ok it is null and the connection is already closed.
struct Attempt {
    Verdict verdict = Verdict::Ok;
    std::string reason;
    sqlite3* db = nullptr;
    Rows rows;
};

// Problems of the place (permissions, locks, the disk) leave the file alone and stop the
// start; everything else means the bytes are not a settings database we can trust.
Verdict classify(int rc) {
    // Extended result codes keep the primary code in their low byte: SQLITE_IOERR_READ is 266, and
    // 266 & 0xff gives 10, SQLITE_IOERR, hence Unusable.
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN: case SQLITE_READONLY: case SQLITE_PERM: case SQLITE_AUTH:
        case SQLITE_BUSY: case SQLITE_LOCKED: case SQLITE_IOERR: case SQLITE_FULL:
        case SQLITE_NOMEM: case SQLITE_NOLFS:
            return Verdict::Unusable;
        default:
            return Verdict::Damaged;
    }
}

// Needs db still open, as SQLite owns the message and the string made here is a copy. Without a
// connection or a message, the general text for rc stands in.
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
        // The text is asked for before its length: the call may convert the value, and the byte
        // count read afterwards fits the converted text. A NULL leaves `out` empty.
        if (const unsigned char* t = sqlite3_column_text(st, 0))
            out.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        // A row and no row both end as SQLITE_OK, so callers have one value to compare with; no
        // row shows as an empty `out`.
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

// Copies the text, because SQLite's pointer dies with the next step or finalize. NULL and empty
// text both come back as an empty string.
std::string column_string(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    if (!t) return {};
    return std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, col)));
}

// Wording for the damage message; SQLITE_NULL falls to the default, so an int row without a value
// "holds nothing".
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
    // Counts what the schema holds besides SQLite's own objects. The escaped underscore is
    // literal, so a table called sqliteX still counts and the file is not taken for an empty one.
    int rc = query_text(db, "SELECT count(*) FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", count);
    if (rc != SQLITE_OK) return {classify(rc), db_error(db, rc), nullptr, {}};

    if (count == "0") {
        // Table and version number are committed together: a process killed in between would
        // otherwise leave a table with version 0, which the check below calls Damaged.
        rc = exec(db,
                  "BEGIN IMMEDIATE;"
                  "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL,"
                  " type TEXT NOT NULL CHECK(type IN ('int','float','text')),"
                  " value) WITHOUT ROWID;"
                  "PRAGMA user_version = 1;"
                  "COMMIT;");
        if (rc != SQLITE_OK) {
            // sqlite3_exec stops at the first failing statement, which can leave the transaction
            // open. The result is ignored because BEGIN itself may be what failed.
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
    // pk is nonzero for a primary key column, so the expected table spells "key*,type,value,". A
    // missing table is no error here: it gives no rows and an empty layout.
    rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid", -1, &st, nullptr);
    if (rc != SQLITE_OK) return {classify(rc), db_error(db, rc), nullptr, {}};
    std::string layout;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        layout += column_string(st, 0);
        layout += sqlite3_column_int(st, 1) ? "*," : ",";
    }
    sqlite3_finalize(st);
    // The loop also ends on an error; only SQLITE_DONE means the columns were read to the end.
    if (rc != SQLITE_DONE) return {classify(rc), db_error(db, rc), nullptr, {}};
    if (layout != "key*,type,value,")
        return {Verdict::Damaged, layout.empty() ? "no settings table" : "unexpected settings table layout", nullptr, {}};

    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &st, nullptr);
    if (rc != SQLITE_OK) return {classify(rc), db_error(db, rc), nullptr, {}};
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key = column_string(st, 0);
        std::string type = column_string(st, 1);
        // Read before the value is fetched, since a fetch may convert it and the reported class is
        // undefined after that.
        int cls = sqlite3_column_type(st, 2);
        StoreEntry e;
        if (type == "int" && cls == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(st, 2);
            // The column holds 64 bits: with a 32-bit int, 5000000000 becomes 2147483647 instead
            // of being cut to an unrelated number.
            v = std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            e = StoreEntry::of_int(std::move(key), static_cast<int>(v));
        } else if (type == "float" && (cls == SQLITE_FLOAT || cls == SQLITE_INTEGER || cls == SQLITE_NULL)) {
            // NULL is what a NaN written by another tool turns into: it reads as 0 like a NaN.
            e = StoreEntry::of_float(std::move(key), static_cast<float>(sqlite3_column_double(st, 2)));
        } else if (type == "text" && cls == SQLITE_TEXT) {
            e = StoreEntry::of_text(std::move(key), column_string(st, 2));
        } else {
            // One row whose value does not fit its type condemns the whole file; it is not
            // skipped, and the rows read so far are dropped.
            sqlite3_finalize(st);
            return {Verdict::Damaged,
                    "key '" + key + "' of type '" + type + "' holds " + storage_class_name(cls), nullptr, {}};
        }
        // The map key is a copy of its own, because the entry keeps its key and is moved in the
        // same call.
        std::string k = e.key;
        a.rows.emplace(std::move(k), std::move(e));
    }
    sqlite3_finalize(st);
    // A read that broke off midway must not pass for a shorter list of settings.
    if (rc != SQLITE_DONE) return {classify(rc), db_error(db, rc), nullptr, {}};
    return a;
}

// A non-empty file that does not start like a database is judged before SQLite opens it:
// opening would already reset a -wal beside it, and that journal belongs to the evidence.
bool looks_like_database(const std::string& path) {
    std::error_code ec;
    // An absent or empty file passes, as SQLite starts a new database from either.
    if (!fs::exists(path, ec) || fs::file_size(path, ec) == 0) return true;
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char head[16] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return true;  // unreadable: let the open report it as such
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // A file shorter than the 16 bytes of the header text fails too.
    return n == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0;
}

// One attempt at opening `path` as a settings database, with every check of a sound file.
Attempt try_open(const std::string& path, bool in_memory) {
    if (!in_memory && !looks_like_database(path)) return {Verdict::Damaged, "not a database file", nullptr, {}};
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Takes the reason from db before closing it. Closing is needed even after a failed open,
    // which usually still hands out a handle; a null one is accepted.
    auto fail = [&](int code) {
        Attempt a{classify(code), db_error(db, code), nullptr, {}};
        sqlite3_close_v2(db);
        return a;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // Waits up to a second for another connection's lock before reporting SQLITE_BUSY, which
    // classify turns into Unusable.
    sqlite3_busy_timeout(db, 1000);

    // SQLite may open a write-protected file for reading only and still return SQLITE_OK, so the
    // mode has to be asked for.
    if (!in_memory && sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        return {Verdict::Unusable, "the file is read-only", nullptr, {}};
    }

    // Reading the journal mode is the first read of the file: a database header that is
    // broken past its first bytes fails here.
    std::string mode;
    // The resulting mode is not compared with "wal": where WAL is not available SQLite keeps
    // another journal, and sync() allows for that.
    rc = query_text(db, "PRAGMA journal_mode = WAL", mode);
    if (rc != SQLITE_OK) return fail(rc);
    rc = exec(db, "PRAGMA synchronous = NORMAL");
    if (rc != SQLITE_OK) return fail(rc);

    std::string check;
    // The limit of 1 stops at the first problem. A sound file gives the single row "ok", so the
    // first row is enough to decide.
    rc = query_text(db, "PRAGMA integrity_check(1)", check);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        sqlite3_close_v2(db);
        return {Verdict::Damaged, "integrity check: " + check, nullptr, {}};
    }

    // Comes after the integrity check, so rows are read only from a file that passed it.
    // load_or_create never closes db; that stays with this function.
    Attempt a = load_or_create(db);
    if (a.verdict != Verdict::Ok) {
        sqlite3_close_v2(db);
        return a;
    }
    // A real committed write proves the place is writable now (not only readable).
    rc = exec(db, "PRAGMA user_version = 1");
    if (rc != SQLITE_OK) return fail(rc);
    a.db = db;
    return a;
}

// Local time as 15 characters, digits and one dash, which fits the buffer and is valid in a file
// name.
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
    // The main name and both companion names must be free, since the three have to keep matching.
    // A second damaged file within the same second gets "-2", then "-3".
    std::string base = path + ".damaged-" + timestamp_now();
    aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec) || fs::exists(aside + "-shm", ec); ++n)
        aside = base + "-" + std::to_string(n);
    // The main file goes first: if it cannot be moved, nothing has changed yet.
    fs::rename(path, aside, ec);
    if (ec) return ec.message();
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = path + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, aside + suffix, ec);
        // The main file is already renamed by now. Reporting the failure makes open stop, so a
        // leftover journal never meets a fresh database.
        if (ec) return "cannot move " + from + ": " + ec.message();
    }
    return {};
}

// Makes sure the folder of `path` exists. Empty on success, else the reason.
std::string prepare_folder(const std::string& path) {
    fs::path dir = fs::path(path).parent_path();
    // A bare file name has no parent part and lands in the current folder, so there is nothing to
    // create.
    if (dir.empty()) return {};
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return {};
    if (fs::exists(dir, ec)) return dir.string() + " is not a folder";
    fs::create_directories(dir, ec);
    if (ec) return "cannot create folder " + dir.string() + ": " + ec.message();
    return {};
}

// SQLite binds a null pointer as NULL, not as an empty text, and load_or_create treats NULL in a
// text row as damage.
const char* nonnull(const char* p) { return p ? p : ""; }

// Messages are one line: SQLite's integrity report and odd keys can hold line breaks.
std::string one_line(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& message) {
    message.clear();
    // Its destructor runs on each return below, so a message is flattened however the function
    // ends.
    struct OneLine {
        std::string& m;
        ~OneLine() { m = one_line(std::move(m)); }
    } one_line_at_the_end{message};
    if (path.empty()) {
        message = "settings store: no file given";
        return nullptr;
    }
    const bool in_memory = path == ":memory:";
    if (!in_memory) {
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            message = "settings store " + path + ": is a folder, not a file";
            return nullptr;
        }
        // SQLite creates a missing file but not the folders above it, so this comes before
        // try_open.
        if (std::string why = prepare_folder(path); !why.empty()) {
            message = "settings store " + path + ": " + why;
            return nullptr;
        }
    }

    Attempt a = try_open(path, in_memory);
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
        // try_open has closed its connection by now, so no handle of this function still uses the
        // files being renamed.
        if (std::string why = move_aside(path, aside); !why.empty()) {
            message = damaged + " and could not be moved aside: " + why;
            return nullptr;
        }
        // The path is free again, so this attempt builds an empty database. There is no third try.
        a = try_open(path, in_memory);
        if (a.verdict != Verdict::Ok) {
            message = damaged + "; moved it to " + aside + " but a fresh store cannot be opened: " + a.reason;
            return nullptr;
        }
        message = damaged + "; kept it as " + aside + " and started with empty settings";
    }
    // The constructor is private, out of reach of std::make_unique. The store owns a.db from here
    // on.
    return std::unique_ptr<SqliteStore>(new SqliteStore(path, a.db, std::move(a.rows)));
}

// Needs the settings table to exist, because preparing a statement looks the table up;
// load_or_create has seen to that.
SqliteStore::SqliteStore(std::string path, sqlite3* db, Rows rows)
    : path_(std::move(path)), db_(db), rows_(std::move(rows)) {
    // A failure leaves the statement null and sets error_, but the store still opens. The writing
    // methods test the pointer before using it.
    auto prepare = [&](const char* sql, sqlite3_stmt*& st) {
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) fail(std::string("cannot prepare a statement: ") + db_error(db_, rc));
    };
    // An existing key keeps its single row and takes over the new type along with the value, so an
    // int key can become a text.
    prepare("INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3)"
            " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
            upsert_);
    prepare("DELETE FROM settings WHERE key = ?1", delete_);
    prepare("DELETE FROM settings", clear_);
}

// Statements go before the connection, which sqlite3_close_v2 would otherwise keep alive until the
// last one is finalized. Null statements are accepted.
SqliteStore::~SqliteStore() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(clear_);
    sqlite3_close_v2(db_);
}

// Holds the latest reason only. No later success clears it, so ok() stays false once anything has
// failed.
void SqliteStore::fail(const std::string& what) {
    error_ = one_line("settings store " + path_ + ": " + what);
}

// The map's std::less<> compares a string_view directly, without building a string. The pointer
// holds until that key is erased or the map is cleared.
const StoreEntry* SqliteStore::find(std::string_view key) const {
    auto it = rows_.find(key);
    return it == rows_.end() ? nullptr : &it->second;
}

// A missing key reads like a stored 0; has_key tells the two apart.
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

// Returns whether the file took the change. With no prepared statement it returns false, and the
// map is updated all the same.
bool SqliteStore::write(StoreEntry e) {
    bool committed = false;
    if (upsert_) {
        // Bound with a null destructor (static): the bytes live until the step below is done.
        sqlite3_bind_text64(upsert_, 1, nonnull(e.key.c_str()), e.key.size(), nullptr, SQLITE_UTF8);
        // Has to be one of the three words in the table's CHECK, or the row is refused.
        sqlite3_bind_text(upsert_, 2, store_type_name(e.type), -1, nullptr);
        switch (e.type) {
            case StoreType::Int: sqlite3_bind_int64(upsert_, 3, e.int_value); break;
            // SQLite would store a NaN as NULL, which load_or_create accepts for a float.
            case StoreType::Float: sqlite3_bind_double(upsert_, 3, e.float_value); break;
            case StoreType::Text:
                sqlite3_bind_text64(upsert_, 3, nonnull(e.text_value.c_str()), e.text_value.size(), nullptr, SQLITE_UTF8);
                break;
        }
        int rc = sqlite3_step(upsert_);
        committed = rc == SQLITE_DONE;
        // The reason is fetched right after the step, before another call on the connection can
        // replace it.
        if (!committed) fail("cannot write key '" + e.key + "': " + db_error(db_, rc));
        // A statement that was stepped takes no new bindings until it is reset. Clearing them also
        // drops the pointers into e before e is moved into the map.
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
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
    // A key missing from the map is not looked for in the file; this relies on the map having been
    // loaded with every row.
    if (it == rows_.end()) return false;
    if (delete_) {
        // Binds the key stored in the map node itself, so the erase has to wait until the step is
        // done and the binding cleared.
        sqlite3_bind_text64(delete_, 1, nonnull(it->first.c_str()), it->first.size(), nullptr, SQLITE_UTF8);
        int rc = sqlite3_step(delete_);
        // A refused delete shows in error_ only: the return value tells whether the key was in the
        // map.
        if (rc != SQLITE_DONE) fail("cannot delete key '" + it->first + "': " + db_error(db_, rc));
        sqlite3_reset(delete_);
        sqlite3_clear_bindings(delete_);
    }
    rows_.erase(it);
    return true;
}

// A single DELETE removes the rows in one transaction. The map is emptied whatever the outcome,
// and the result speaks for the file.
bool SqliteStore::clear() {
    bool done = false;
    if (clear_) {
        int rc = sqlite3_step(clear_);
        done = rc == SQLITE_DONE;
        if (!done) fail("cannot delete the settings: " + db_error(db_, rc));
        sqlite3_reset(clear_);
    }
    rows_.clear();
    return done;
}

// Returns copies in ascending key order, the order of the map.
std::vector<StoreEntry> SqliteStore::keys() const {
    std::vector<StoreEntry> out;
    out.reserve(rows_.size());
    for (const auto& [k, e] : rows_) out.push_back(e);
    return out;
}

bool SqliteStore::sync() {
    if (!db_) return false;
    // SQLite reports -1 for both outside WAL mode, so the two then compare equal.
    int log_frames = -1, done_frames = -1;
    // The counts are the frames in the WAL and those moved into the database: 12 and 12 is
    // complete, 12 and 7 makes sync() return false.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &log_frames, &done_frames);
    // Not in WAL mode (":memory:", or a file system without WAL support): each commit has
    // already been synced as far as that journal mode does, and there is nothing to move.
    if (rc == SQLITE_OK && log_frames == done_frames) return true;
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
    // SDL's path ends with a separator, so the name is simply appended. The string is built before
    // SDL_free releases the buffer, which belongs to the caller.
    std::string path = std::string(dir) + "settings.db";
    SDL_free(dir);
    return path;
}

}  // namespace engine
