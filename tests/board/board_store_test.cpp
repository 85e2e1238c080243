// The board's store, the same contract in SQLite and in PostgreSQL (a scratch cluster, or a
// skip saying why there is none): the queue hands each run out once and oldest first, takes
// back a run whose verifier died and gives up on one that kills every verifier, and the board
// shows each player's best verified run of the period, with the player's rank.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/postgres_cluster.h"
#include "board/store.h"
#include "support/scratch.h"

using namespace rimshot::board;

namespace {

class BoardStoreContract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string url;
        if (GetParam() == "sqlite") url = "sqlite:" + scratch_.file("board.db");
        else {
            std::string why;
            auto* cluster = boardtest::PostgresCluster::shared(why);
            if (!cluster) GTEST_SKIP() << "no PostgreSQL here: " << why;
            url = cluster->fresh_database();
        }
        std::string error;
        store_ = open_store(url, error);
        ASSERT_TRUE(store_) << error;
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
