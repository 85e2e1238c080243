// The board's runs in PostgreSQL: the same schema and queries, prepared on one connection;
// verifiers on any machine share the queue (a claim skips the rows another one holds).
#include <memory>
#include <stdexcept>
#include <string>

#include "board/store_db.h"

#ifdef RIMSHOT_BOARD_POSTGRES
#include <pqxx/pqxx>
#endif

namespace rimshot::board {

#ifdef RIMSHOT_BOARD_POSTGRES
namespace {

// Keeps one libpqxx connection and runs the store's queries on it by name. open_postgres connects
// and then calls prepare, which makes the schema and registers each query under the name exec
// later looks up, so prepare has to come before any exec. Between begin and commit or rollback,
// work_ holds the open transaction and exec joins it; otherwise exec wraps its query in one of its
// own. Without the build flag, open_postgres only reports an error.
std::string name_of(size_t q) { return "board_q" + std::to_string(q); }

// libpq's messages run over several lines: one line, for the log and the caller.
std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class PostgresDb final : public Db {
public:
    explicit PostgresDb(const std::string& url) : conn_(url) {}

    void prepare() {
        {
            pqxx::work w(conn_);
            // Two servers starting at once must not both make the table.
            w.exec("SELECT pg_advisory_xact_lock(7041977)");
            // The advisory lock above lasts until this transaction ends, so a second server waits,
            // then finds the tables there and its IF NOT EXISTS statements change nothing.
            for (const char* table : sql::kSchema) w.exec(with_dialect(table, "{ID}", sql::kPostgresId));
            w.commit();
        }
        // Queries are prepared after the commit because the server resolves table names when it
        // prepares them. The statements belong to this connection, so another one would need its
        // own prepare.
        for (size_t q = 0; q < sql::kQueries.size(); ++q)
            conn_.prepare(name_of(q), query_text(sql::Query(q), sql::kPostgresLock, sql::kPostgresPlayerLock));
    }

    std::vector<Row> exec(sql::Query q, const std::vector<Param>& params) override {
        std::vector<std::string> texts;
        // Every parameter travels as text, numbers too (42 goes as "42"); the server converts each
        // to the type it inferred for that place in the query.
        for (const Param& p : params)
            texts.push_back(std::holds_alternative<int64_t>(p) ? std::to_string(std::get<int64_t>(p))
                                                               : std::get<std::string>(p));
        try {
            pqxx::result r;
            // A connection carries one transaction at a time, so while begin's is open the query
            // must run in it and is left for commit to settle.
            if (work_) r = work_->exec_prepared(name_of(q), pqxx::prepare::make_dynamic_params(texts));
            else {
                pqxx::work w(conn_);
                r = w.exec_prepared(name_of(q), pqxx::prepare::make_dynamic_params(texts));
                // Without this the destructor would abort the transaction and a lone insert or
                // update would be lost.
                w.commit();
            }
            std::vector<Row> rows;
            for (const auto& row : r) {
                Row out;
                for (const auto& field : row) {
                    // A NULL becomes an empty optional, which keeps it apart from an empty text.
                    if (field.is_null()) out.emplace_back();
                    else out.emplace_back(std::string(field.c_str(), field.size()));
                }
                rows.push_back(std::move(out));
            }
            return rows;
        } catch (const pqxx::broken_connection& e) {
            throw std::runtime_error("board store: the database connection broke: " + one_line(e.what()));
        } catch (const pqxx::sql_error& e) { throw std::runtime_error(std::string("board store: ") + e.what()); }
    }

    void begin() override {
        try {
            work_ = std::make_unique<pqxx::work>(conn_);
        } catch (const std::exception& e) {
            throw std::runtime_error("board store: the database connection broke: " + one_line(e.what()));
        }
    }
    void commit() override {
        // Moving the transaction out leaves work_ null whether the commit succeeds or throws, so
        // the next exec does not join a finished transaction and a later rollback has nothing to
        // do.
        auto w = std::move(work_);
        try {
            if (w) w->commit();
        } catch (const std::exception& e) { throw std::runtime_error("board store: " + one_line(e.what())); }
    }
    void rollback() override { work_.reset(); }  // a transaction dropped uncommitted is aborted

private:
    pqxx::connection conn_;
    // Declared after conn_ so that it is destroyed first: an open transaction is aborted while its
    // connection still exists.
    std::unique_ptr<pqxx::work> work_;
};

}  // namespace

std::unique_ptr<Db> open_postgres(const std::string& url, std::string& error) {
    try {
        auto db = std::make_unique<PostgresDb>(url);
        db->prepare();
        return db;
    } catch (const std::exception& e) {
        error = "cannot open the board database: " + one_line(e.what());
        return nullptr;
    }
}
#else
std::unique_ptr<Db> open_postgres(const std::string&, std::string& error) {
    error = "this board was built without PostgreSQL (libpqxx-dev was not found)";
    return nullptr;
}
#endif

}  // namespace rimshot::board
