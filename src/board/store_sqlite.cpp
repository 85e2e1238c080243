// The board's runs in an SQLite file: one writer at a time, several processes (the server and
// its verifiers) sharing the file in WAL mode and waiting their turn.
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "board/store_db.h"

namespace rimshot::board {

namespace {

// Runs the store's queries on one SQLite handle, with a compiled statement kept for each query.
// open has to succeed before anything else: it sets the busy timeout, makes the schema and then
// fills statements_, which exec indexes by query number. exec rebinds and steps the chosen
// statement and copies its rows out as texts. begin, commit and rollback act on the same handle,
// so exec calls between them join that transaction. Fixed statements go through plain, which
// reports failure as text, and must turns that into an exception.
class SqliteDb final : public Db {
public:
    ~SqliteDb() override {
        // Statements go before the handle, since sqlite3_close refuses to close while one is left.
        // Slots that open never filled are null, which sqlite3_finalize accepts.
        for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
        if (db_) sqlite3_close(db_);
    }

    bool open(const std::string& path, std::string& error) {
        // SQLite usually sets db_ even when opening fails, so the message can be read from it and
        // the destructor still closes it.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            error = "cannot open the board database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
            return false;
        }
        sqlite3_busy_timeout(db_, 10000);
        // The pragmas and the schema are fixed texts of ours, no input in them.
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"})
            if (!plain(pragma, error)) return false;
        for (const char* table : sql::kSchema)
            if (!plain(with_dialect(table, "{ID}", sql::kSqliteId), error)) return false;
        // Compiling a query needs its tables to exist, so this follows the schema.
        for (size_t q = 0; q < sql::kQueries.size(); ++q) {
            const std::string text = query_text(sql::Query(q), sql::kSqliteLock, sql::kSqlitePlayerLock);
            if (sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statements_[q], nullptr) !=
                SQLITE_OK) {
                error = std::string("cannot prepare a board query: ") + sqlite3_errmsg(db_);
                return false;
            }
        }
        return true;
    }

    std::vector<Row> exec(sql::Query q, const std::vector<Param>& params) override {
        sqlite3_stmt* s = statements_[q];
        // A statement must be reset before it can be bound again; this also covers a previous call
        // that threw while binding.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers $-parameters by first appearance, not by their digits. BestOf
            // mentions $2 before $1, so $2 has index 1 and $1 has index 2; binding by position
            // would swap since and player.
            const int at = sqlite3_bind_parameter_index(s, ("$" + std::to_string(i + 1)).c_str());
            if (at == 0) throw std::runtime_error("a board query has no parameter $" + std::to_string(i + 1));
            int rc;
            if (const auto* n = std::get_if<int64_t>(&params[i])) rc = sqlite3_bind_int64(s, at, *n);
            else {
                const std::string& t = std::get<std::string>(params[i]);
                rc = sqlite3_bind_text(s, at, t.data(), int(t.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) throw std::runtime_error(std::string("board store: ") + sqlite3_errmsg(db_));
        }
        std::vector<Row> rows;
        for (;;) {
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // The message is copied before the reset because its memory belongs to the
                // connection and later calls may overwrite it.
                const std::string why = sqlite3_errmsg(db_);
                sqlite3_reset(s);
                throw std::runtime_error("board store: " + why);
            }
            Row row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                if (sqlite3_column_type(s, c) == SQLITE_NULL) row.emplace_back();
                else {
                    // Integers are converted to text here, which the store parses back. The length
                    // is asked for after the text, so it counts the bytes of the converted form.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                    row.emplace_back(std::string(text, size_t(sqlite3_column_bytes(s, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(s);
        return rows;
    }

    // IMMEDIATE: the write lock at once, so a transaction never fails half-way for another
    // process's writer (it waits its turn in the busy timeout instead).
    void begin() override { must("BEGIN IMMEDIATE"); }
    void commit() override { must("COMMIT"); }
    void rollback() override {
        // Some errors make SQLite roll back by itself. Autocommit is then on again and there is no
        // transaction left to end.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    void must(const char* text) {
        std::string error;
        if (!plain(text, error)) throw std::runtime_error(error);
    }

    bool plain(const std::string& text, std::string& error) {
        char* why = nullptr;
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &why) == SQLITE_OK) return true;
        error = std::string("board database: ") + (why ? why : "failed");
        // The message was allocated by SQLite and is freed here once copied; freeing null does
        // nothing.
        sqlite3_free(why);
        return false;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statements_[sql::kQueryCount] = {};
};

}  // namespace

std::unique_ptr<Db> open_sqlite(const std::string& path, std::string& error) {
    // SQLite would take an empty path as a private temporary database, deleted on close, so the
    // runs would not last.
    if (path.empty()) {
        error = "sqlite: needs a file path";
        return nullptr;
    }
    auto db = std::make_unique<SqliteDb>();
    if (!db->open(path, error)) return nullptr;
    return db;
}

}  // namespace rimshot::board
