// The board's store, the same contract in SQLite and in PostgreSQL (a scratch cluster, or a
// skip saying why there is none): the queue hands each run out once and oldest first, takes
// back a run whose verifier died and gives up on one that kills every verifier, and the board
// shows each player's best verified run of the period, with the player's rank.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/postgres_cluster.h"
#include "board/store.h"
#include "support/scratch.h"

using namespace rimshot::board;

namespace {

// A stored run as the brute-force count sees it.
struct StoredRun {
    std::string player;
    int64_t score = 0;
    int64_t at = 0;
    bool verified = false;
};

// The rank as the board defines it, counted over every stored run: one more than the players
// with a verified run of the period better than the player's best of the period.
std::optional<int64_t> brute_rank(const std::vector<StoredRun>& runs, int64_t since, const std::string& player) {
    std::map<std::string, int64_t> best;
    for (const StoredRun& r : runs)
        if (r.verified && r.at >= since) best[r.player] = std::max(best.count(r.player) ? best[r.player] : -1, r.score);
    if (!best.count(player)) return std::nullopt;
    int64_t above = 0;
    for (const auto& [p, score] : best) above += score > best[player];
    return above + 1;
}

// A board made before each player's best runs were kept apart: its one table and indexes, as
// that store made them (`{ID}` as in store_sql.h).
constexpr const char* kOldSchema =
    "CREATE TABLE board_runs (id {ID}, player TEXT NOT NULL, name TEXT NOT NULL, address TEXT NOT NULL,"
    " recording TEXT NOT NULL, digest TEXT NOT NULL, claimed_score BIGINT NOT NULL, score BIGINT,"
    " state TEXT NOT NULL, reason TEXT NOT NULL, attempts INTEGER NOT NULL, submitted_at BIGINT NOT NULL,"
    " claimed_at BIGINT, finished_at BIGINT);"
    "CREATE INDEX board_runs_queue ON board_runs (state, id);"
    "CREATE INDEX board_runs_board ON board_runs (state, submitted_at, score);"
    "CREATE INDEX board_runs_player ON board_runs (player, state, score);"
    "CREATE INDEX board_runs_rank ON board_runs (state, score DESC, id ASC);";

// A board of a few players over two weeks, ties and all: scores from a narrow range, many runs
// in the same second, pending and refused runs among them (which never count).
std::vector<StoredRun> random_runs(unsigned seed, int count, int64_t now) {
    std::mt19937 rng(seed);
    std::vector<StoredRun> runs;
    for (int i = 0; i < count; ++i) {
        StoredRun r;
        r.player = "player-" + std::to_string(rng() % 12);
        r.score = int64_t(rng() % 15);
        r.at = rng() % 4 == 0 ? now - int64_t(rng() % 4) * 86400 : now - int64_t(rng() % (14 * 86400));
        r.verified = rng() % 5 != 0;
        runs.push_back(r);
    }
    return runs;
}

std::string sql_text(const std::string& t) {
    std::string out = "'";
    for (char c : t) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The runs as the old store kept them: verified ones settled, the others still pending.
std::string old_rows(const std::vector<StoredRun>& runs) {
    std::string sql;
    for (const StoredRun& r : runs)
        sql +=
            "INSERT INTO board_runs (player, name, address, recording, digest, claimed_score, score, state, reason,"
            " attempts, submitted_at, claimed_at, finished_at) VALUES (" +
            sql_text(r.player) + ", 'N', '10.0.0.1', 'rec', '0123456789abcdef', " + std::to_string(r.score) + ", " +
            (r.verified ? std::to_string(r.score) : "NULL") + ", " + (r.verified ? "'verified'" : "'pending'") +
            ", '', " + (r.verified ? "1" : "0") + ", " + std::to_string(r.at) + ", NULL, NULL);";
    return sql;
}

std::string with_id(std::string text, const std::string& id) {
    for (size_t at = text.find("{ID}"); at != std::string::npos; at = text.find("{ID}")) text.replace(at, 4, id);
    return text;
}

class BoardStoreContract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") url_ = "sqlite:" + scratch_.file("board.db");
        else {
            std::string why;
            cluster_ = boardtest::PostgresCluster::shared(why);
            if (!cluster_) GTEST_SKIP() << "no PostgreSQL here: " << why;
            url_ = cluster_->fresh_database();
        }
        open();
    }

    void open() {
        std::string error;
        store_.reset();
        store_ = open_store(url_, error);
        ASSERT_TRUE(store_) << error;
    }

    /// Fills the place with the old board's table and rows before the store ever opens it.
    void make_old_board(const std::vector<StoredRun>& runs) {
        store_.reset();
        const std::string script = old_rows(runs);
        if (GetParam() == "sqlite") {
            std::filesystem::remove(scratch_.file("board.db"));
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(scratch_.file("board.db").c_str(), &db), SQLITE_OK);
            char* why = nullptr;
            const std::string all =
                "BEGIN;" + with_id(kOldSchema, "INTEGER PRIMARY KEY AUTOINCREMENT") + script + "COMMIT;";
            const int rc = sqlite3_exec(db, all.c_str(), nullptr, nullptr, &why);
            EXPECT_EQ(rc, SQLITE_OK) << (why ? why : "");
            sqlite3_free(why);
            sqlite3_close(db);
        } else {
            url_ = cluster_->fresh_database();
            std::string why;
            ASSERT_TRUE(cluster_->run_sql(
                url_, with_id(kOldSchema, "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY") + script, why))
                << why;
        }
    }

    /// Every player's rank for each period against the brute-force count.
    void expect_ranks(const std::vector<StoredRun>& runs, int64_t now, const std::string& when) {
        std::set<std::string> players;
        for (const StoredRun& r : runs) players.insert(r.player);
        players.insert("nobody");
        for (const int64_t since : {int64_t(0), now - 7 * 86400, now - 86400, now - 3 * 86400 + 1, now - 2 * 86400})
            for (const std::string& p : players)
                EXPECT_EQ(store_->rank(since, p), brute_rank(runs, since, p))
                    << when << ": " << p << " since " << since << " (now " << now << ")";
    }

    int64_t submit(const std::string& player, int64_t score, int64_t at, const std::string& name = "N") {
        return store_->submit({player, name, "127.0.0.1", "rec " + player, "0123456789abcdef", score, at});
    }
    /// Submits and settles a run as verified with its score.
    int64_t verified(const std::string& player, int64_t score, int64_t at, const std::string& name = "N") {
        const int64_t id = submit(player, score, at, name);
        auto job = store_->claim(at, at - 100);
        EXPECT_TRUE(job && job->id == id);
        store_->finish(id, true, score, "", at);
        return id;
    }

    testkit::ScratchDir scratch_;
    boardtest::PostgresCluster* cluster_ = nullptr;
    std::string url_;
    std::unique_ptr<BoardStore> store_;
};

TEST_P(BoardStoreContract, TheQueueHandsEachRunOutOnceOldestFirst) {
    const int64_t a = submit("pa", 5, 1000), b = submit("pb", 7, 1001);
    auto first = store_->claim(1010, 900);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, a);
    EXPECT_EQ(first->recording, "rec pa");
    EXPECT_EQ(first->digest, "0123456789abcdef");
    EXPECT_EQ(first->claimed_score, 5);
    auto second = store_->claim(1010, 900);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, b);
    EXPECT_FALSE(store_->claim(1010, 900)) << "nothing is handed out twice while it is being checked";
    EXPECT_EQ(store_->status(a)->state, "checking");

    store_->finish(a, false, 3, "the replay scores 3, not the claimed 5", 1011);
    const auto refused = store_->status(a);
    EXPECT_EQ(refused->state, "refused");
    EXPECT_EQ(refused->reason, "the replay scores 3, not the claimed 5");
    EXPECT_EQ(refused->score, 3);
    store_->finish(a, true, 5, "", 1012);
    EXPECT_EQ(store_->status(a)->state, "refused") << "a settled run stays settled";
    EXPECT_FALSE(store_->status(999));
}

TEST_P(BoardStoreContract, ARunWhoseVerifierDiedIsTakenAgainThenGivenUp) {
    const int64_t id = submit("pa", 5, 1000);
    int64_t now = 1000;
    ASSERT_TRUE(store_->claim(now, now - 100));
    for (int attempt = 2; attempt <= kMaxAttempts; ++attempt) {
        EXPECT_FALSE(store_->claim(now, now - 100)) << "not while its verifier may still be at it";
        now += 200;  // the verifier never came back
        auto job = store_->claim(now, now - 100);
        ASSERT_TRUE(job) << attempt;
        EXPECT_EQ(job->id, id);
    }
    now += 200;
    EXPECT_FALSE(store_->claim(now, now - 100));
    const auto s = store_->status(id);
    EXPECT_EQ(s->state, "refused");
    EXPECT_EQ(s->reason, "the replay could not be finished");
}

TEST_P(BoardStoreContract, TheBoardShowsEachPlayersBestVerifiedRunOfThePeriod) {
    verified("alice", 10, 1000, "Alice");
    verified("alice", 30, 5000, "Alice");
    verified("bob", 20, 1000, "Bob");
    verified("carol", 20, 1500, "Carol");
    verified("dave", 5, 5000, "Dave");
    submit("eve", 99, 5000, "Eve");  // pending: not shown
    const int64_t refused = submit("mallory", 98, 5000, "Mallory");
    ASSERT_TRUE(store_->claim(5000, 4000));  // eve's
    ASSERT_TRUE(store_->claim(5000, 4000));  // mallory's
    store_->finish(refused, false, 1, "forged", 5001);

    auto names = [](const std::vector<BoardRow>& rows) {
        std::string s;
        for (const BoardRow& r : rows) s += r.name + ":" + std::to_string(r.score) + " ";
        return s;
    };
    EXPECT_EQ(names(store_->top(0, 100)), "Alice:30 Bob:20 Carol:20 Dave:5 ");
    EXPECT_EQ(names(store_->top(0, 2)), "Alice:30 Bob:20 ");
    EXPECT_EQ(names(store_->top(2000, 100)), "Alice:30 Dave:5 ");
    const auto rows = store_->top(0, 1);
    EXPECT_EQ(rows.at(0).when, 5000);
    EXPECT_EQ(rows.at(0).state, "verified");

    EXPECT_EQ(store_->rank(0, "alice"), 1);
    EXPECT_EQ(store_->rank(0, "carol"), 2) << "players tied on score share a rank";
    EXPECT_EQ(store_->rank(0, "dave"), 4);
    EXPECT_EQ(store_->rank(2000, "dave"), 2);
    EXPECT_EQ(store_->rank(2000, "bob"), std::nullopt) << "no run in the period";
    EXPECT_EQ(store_->rank(0, "eve"), std::nullopt) << "a pending run has no rank";
    EXPECT_EQ(store_->rank(0, "nobody"), std::nullopt);

    EXPECT_EQ(store_->recording(1), "rec alice");
    EXPECT_FALSE(store_->recording(refused)) << "a refused run's recording is not served";
}

TEST_P(BoardStoreContract, EveryRankIsTheCountOfBetterPlayersOverTheStoredRuns) {
    const int64_t now = 2'000'000'000;
    for (const unsigned seed : {1u, 2u, 3u}) {
        store_.reset();
        if (GetParam() == "sqlite") std::filesystem::remove(scratch_.file("board.db"));
        else url_ = cluster_->fresh_database();
        open();
        const std::vector<StoredRun> runs = random_runs(seed, 120, now);
        std::vector<int64_t> ids;
        for (const StoredRun& r : runs) ids.push_back(submit(r.player, r.score, r.at));
        for (size_t i = 0; i < runs.size(); ++i) ASSERT_TRUE(store_->claim(now, now - 100));
        // Settled in another order than the runs were made: a verifier may take long on an old
        // run while a newer one of the same player is settled.
        std::vector<size_t> order(runs.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(seed));
        std::vector<StoredRun> settled = runs;
        for (StoredRun& r : settled) r.verified = false;
        for (size_t n = 0; n < order.size(); ++n) {
            const size_t i = order[n];
            store_->finish(ids[i], runs[i].verified, runs[i].score, runs[i].verified ? "" : "forged", now);
            settled[i].verified = runs[i].verified;
            if (n % 30 == 29)
                expect_ranks(settled, now, "seed " + std::to_string(seed) + " after " + std::to_string(n));
        }
        expect_ranks(settled, now, "seed " + std::to_string(seed));
        // A verdict the store already has does not change a rank.
        store_->finish(ids[order[0]], true, 1000, "", now);
        expect_ranks(settled, now, "seed " + std::to_string(seed) + " settled twice");
    }
}

TEST_P(BoardStoreContract, TwoVerifiersSettlingOnePlayersRunsAtOnceKeepItsRankRight) {
    const int64_t now = 2'000'000'000;
    std::string error;
    auto other = open_store(url_, error);  // a second verifier's own connection
    ASSERT_TRUE(other) << error;
    std::vector<StoredRun> runs;
    std::mt19937 rng(4);
    for (int i = 0; i < 80; ++i)
        runs.push_back({i % 4 == 0 ? "rival" : "ann", int64_t(rng() % 40), now - int64_t(rng() % (9 * 86400)), true});
    std::vector<int64_t> ids;
    for (const StoredRun& r : runs) ids.push_back(submit(r.player, r.score, r.at));
    for (size_t i = 0; i < runs.size(); ++i) ASSERT_TRUE(store_->claim(now, now - 100));
    std::atomic<int> failures{0};
    auto settle = [&](BoardStore* by, size_t from) {
        for (size_t i = from; i < runs.size(); i += 2) {
            try {
                by->finish(ids[i], true, runs[i].score, "", now);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                ++failures;
            }
        }
    };
    std::thread a(settle, store_.get(), 0), b(settle, other.get(), 1);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    for (int64_t id : ids) EXPECT_EQ(store_->status(id)->state, "verified");
    expect_ranks(runs, now, "settled by two at once");
}

TEST_P(BoardStoreContract, ABoardKeptBeforeTheBestRunsWereKeptApartKeepsItsRunsAndRanks) {
    const int64_t now = 2'000'000'000;
    std::vector<StoredRun> runs = random_runs(9, 150, now);
    make_old_board(runs);
    open();
    expect_ranks(runs, now, "opened");
    // The pending ones of the old board are still in its queue, and settle into the ranks.
    int settled = 0;
    while (auto job = store_->claim(now, now - 100)) {
        StoredRun& r = runs.at(size_t(job->id - 1));
        r.verified = true;
        store_->finish(job->id, true, r.score, "", now);
        ++settled;
    }
    EXPECT_GT(settled, 0);
    expect_ranks(runs, now, "its queue settled");
    open();  // a second opening makes nothing twice
    expect_ranks(runs, now, "opened again");
    std::set<std::string> shown;
    for (const StoredRun& r : runs)
        if (r.verified) shown.insert(r.player);
    EXPECT_EQ(store_->top(0, 100).size(), shown.size()) << "every player with a verified run is on the board";
}

TEST_P(BoardStoreContract, TextsAreStoredAsTheyCameWithoutBeingRead) {
    const std::string hostile = "x'); DROP TABLE board_runs; -- $1 ? \\ \"\xE2\x80\xAE";
    const int64_t id = verified(hostile, 1, 1000, hostile);
    EXPECT_EQ(store_->top(0, 10).at(0).name, hostile);
    EXPECT_EQ(store_->rank(0, hostile), 1);
    EXPECT_EQ(store_->recording(id), "rec " + hostile);
}

INSTANTIATE_TEST_SUITE_P(Places, BoardStoreContract, ::testing::Values("sqlite", "postgres"),
                         [](const auto& place) { return place.param; });

TEST(BoardStoreOpen, APlaceThatCannotBeOpenedSaysSoInOneLine) {
    testkit::ScratchDir dir;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"mysql://x", "sqlite:PATH or postgresql://"},
        {"sqlite:", "needs a file path"},
        {"sqlite:" + dir.file("no/such/folder/board.db"), "cannot open"},
        {"postgresql:///nothing?host=" + dir.file("nosocket") + "&port=1", "cannot open the board database"},
    };
    for (const auto& [url, why] : cases) {
        std::string error;
        EXPECT_FALSE(open_store(url, error)) << url;
        EXPECT_NE(error.find(why), std::string::npos) << url << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
