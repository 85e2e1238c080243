// The store's logic, once, over the two places that run its prepared queries.
#include "board/store.h"

#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "board/store_db.h"

namespace rimshot::board {

// Turns the board's operations into prepared queries on a Db, and the text rows that come back
// into jobs, board lines and numbers. A run enters through submit, is taken by claim and is
// settled by finish, which also rebuilds the player's steps that rank later reads. One mutex
// guards the single connection: lone queries go through run, while finish holds it across a whole
// transaction. open_store picks the database by the prefix of its name.
std::string with_dialect(std::string text, const std::string& key, const std::string& value) {
    // The search resumes after the inserted value, so a value that contained the key would not be
    // replaced again without end.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

std::string query_text(sql::Query q, const char* lock, const char* player_lock) {
    return with_dialect(with_dialect(sql::kQueries[q], "{LOCK}", lock), "{PLAYER_LOCK}", player_lock);
}

namespace {

int64_t number(const std::optional<std::string>& cell) {
    if (!cell) throw std::runtime_error("the store answered NULL where a number was due");
    return std::stoll(*cell);
}

class SqlStore final : public BoardStore {
public:
    explicit SqlStore(std::unique_ptr<Db> db) : db_(std::move(db)) {}

    int64_t submit(const Submission& s) override {
        auto rows = run(sql::Insert, {s.player, s.name, s.address, s.recording, s.digest, s.claimed_score, s.at});
        return number(rows.at(0).at(0));
    }

    std::optional<Job> claim(int64_t now, int64_t stale_before) override {
        // Giving up comes first: a stale run already taken three times is passed over by Claim
        // (attempts < 3), so without this it would stay 'checking'.
        run(sql::GiveUp, {stale_before, int64_t(kMaxAttempts)});
        auto rows = run(sql::Claim, {now, stale_before, int64_t(kMaxAttempts)});
        if (rows.empty()) return std::nullopt;
        const Row& r = rows[0];
        return Job{number(r.at(0)), r.at(1).value_or(""), r.at(2).value_or(""), number(r.at(3))};
    }

    void finish(int64_t id, bool verified, int64_t score, const std::string& reason, int64_t now) override {
        // Locked here for the whole transaction, so no other thread's query lands inside it. The
        // steps below call db_->exec directly because run would lock this non-recursive mutex a
        // second time.
        std::lock_guard lock(mutex_);
        db_->begin();
        try {
            // Finish matches only a run still 'checking', so a second verdict on a settled run
            // returns no row and leaves the steps alone.
            auto rows =
                db_->exec(sql::Finish, {std::string(verified ? "verified" : "refused"), score, reason, now, id});
            // A verified run may be a new step of its player's staircase, and may push others off.
            if (verified && !rows.empty() && rows[0].at(0)) {
                const std::string player = *rows[0][0];
                db_->exec(sql::LockPlayer, {player});
                db_->exec(sql::ClearSteps, {player});
                db_->exec(sql::MakeSteps, {player});
            }
            db_->commit();
        } catch (...) {
            db_->rollback();
            throw;
        }
    }

    std::vector<BoardRow> top(int64_t since, int limit) override {
        std::vector<BoardRow> out;
        for (const Row& r : run(sql::Top, {since, int64_t(limit)}))
            out.push_back({r.at(0).value_or(""), number(r.at(1)), number(r.at(2)), r.at(3).value_or("")});
        return out;
    }

    std::optional<int64_t> rank(int64_t since, const std::string& player) override {
        auto best = run(sql::BestOf, {since, player});
        // MAX over no steps still gives one row, holding NULL, so the cell has to be tested as
        // well as the row count.
        if (best.empty() || !best[0].at(0)) return std::nullopt;
        const int64_t score = number(best[0][0]);
        // Runs are stamped in unix seconds: a period from 0 or before holds every run, and each
        // player's best is the first step.
        auto above = since <= 0 ? run(sql::PlayersAboveEver, {score}) : run(sql::PlayersAbove, {since, score});
        // Only strictly better players are counted: with two above, the rank is 3, and players
        // with equal scores share a place.
        return number(above.at(0).at(0)) + 1;
    }

    std::optional<std::string> recording(int64_t id) override {
        auto rows = run(sql::Recording, {id});
        if (rows.empty()) return std::nullopt;
        return rows[0].at(0);
    }

    std::optional<RunStatus> status(int64_t id) override {
        auto rows = run(sql::Status, {id});
        if (rows.empty()) return std::nullopt;
        RunStatus s{rows[0].at(0).value_or(""), rows[0].at(1).value_or(""), std::nullopt};
        // The score stays NULL until finish writes one, so a pending run reports none instead of
        // 0.
        if (rows[0].at(2)) s.score = number(rows[0][2]);
        return s;
    }

private:
    std::vector<Row> run(sql::Query q, const std::vector<Param>& params) {
        std::lock_guard lock(mutex_);  // one connection, many request threads
        return db_->exec(q, params);
    }

    std::unique_ptr<Db> db_;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<BoardStore> open_store(const std::string& db, std::string& error) {
    std::unique_ptr<Db> place;
    if (db.rfind("sqlite:", 0) == 0) {
        // Drops the seven characters of "sqlite:", so "sqlite:runs.db" opens runs.db.
        place = open_sqlite(db.substr(7), error);
    } else if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) {
        place = open_postgres(db, error);
    } else {
        error = "the database must be sqlite:PATH or postgresql://...";
    }
    if (!place) return nullptr;
    return std::make_unique<SqlStore>(std::move(place));
}

}  // namespace rimshot::board
