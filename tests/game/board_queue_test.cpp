// What the world board keeps in the store: the queue of runs waiting to be sent (a damaged
// stored value reads as none, never as half a queue), its bounds (the oldest go first), the
// sent ids, and the player's key and name as the board takes them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "features/board/board_queue.h"

using namespace rimshot::board;

namespace {

// Builds a run whose fields other than the score are fixed, so the tests use the score as a label
// to tell which runs stayed in a queue and in what order.
Queued_Run run(int64_t score) {
    return {"rimshot-replay 2\n", "0123456789abcdef", score, "Player 1234", std::string(20, 'k')};
}

TEST(BoardQueue, ReadsBackWhatItWroteAndRefusesDamagedText) {
    const std::vector<Queued_Run> q = {run(2), run(905)};
    std::string why;
    auto back = parse_queue(queue_text(q), why);
    ASSERT_TRUE(back) << why;
    ASSERT_EQ(back->size(), 2u);
    // Checks the second run, not just the size, so a reader that lost the order or repeated the
    // first entry would fail.
    EXPECT_EQ((*back)[1].score, 905);
    EXPECT_EQ((*back)[0].recording, "rimshot-replay 2\n");
    EXPECT_TRUE(parse_queue("", why).value().empty()) << "no key: an empty queue";

    // Filled directly rather than through enqueue(), which would trim it to kMaxQueued. Its text
    // is sound JSON with sound entries, so the count alone is the reason to refuse it.
    std::vector<Queued_Run> full(kMaxQueued + 1, run(1));
    // In order: no JSON at all, an object where the list belongs, entries that are not objects, a
    // score given as text, an entry without its recording, and a score that is not whole.
    const char* const damaged[] = {
        "not json",
        "{\"recording\":\"x\"}",
        "[1, 2]",
        "[{\"recording\":\"x\",\"digest\":\"d\",\"score\":\"2\",\"name\":\"n\",\"player\":\"p\"}]",
        "[{\"digest\":\"d\",\"score\":2,\"name\":\"n\",\"player\":\"p\"}]",
        "[{\"recording\":\"x\",\"digest\":\"d\",\"score\":2.5,\"name\":\"n\",\"player\":\"p\"}]",
    };
    for (const char* text : damaged) {
        // Emptied for each text, so a reason left by the one before cannot stand in for a missing
        // one.
        why.clear();
        EXPECT_FALSE(parse_queue(text, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
    EXPECT_FALSE(parse_queue(queue_text(full), why)) << "more than the bound is damaged";
}

TEST(BoardQueue, IsBoundedDroppingTheOldest) {
    std::vector<Queued_Run> q;
    size_t dropped = 0;
    // enqueue() returns how many runs it dropped to make room. Scores 0 to kMaxQueued + 2 go in,
    // so the last three calls push out 0, 1 and 2, leaving 3 at the front.
    for (int i = 0; i < int(kMaxQueued) + 3; ++i) dropped += enqueue(q, run(i));
    EXPECT_EQ(q.size(), kMaxQueued);
    EXPECT_EQ(dropped, 3u);
    EXPECT_EQ(q.front().score, 3) << "the oldest went";
    EXPECT_EQ(q.back().score, int64_t(kMaxQueued) + 2);
}

// A launch's later runs each hold the runs before them: the queue is bounded by its bytes too,
// the oldest going first, and a run just joined always stays.
TEST(BoardQueue, IsBoundedByItsRecordingsBytes) {
    struct Case {
        const char* what;
        std::vector<size_t> sizes;  // the recordings joined, in order
        size_t kept;                // how many stay, the newest
    };
    const size_t mib = size_t(1) << 20;
    // The sizes put the bound at 16 MiB: four runs of 4 MiB just fit, and one byte more costs the
    // oldest. In the third case the last run brings the total to 18 MiB; dropping 1 leaves 17,
    // still too much, and dropping 2 leaves 15, so four stay.
    const std::vector<Case> cases = {
        {"under the bound", {4 * mib, 4 * mib, 4 * mib, 4 * mib}, 4},
        {"a byte past it", {4 * mib, 4 * mib, 4 * mib, 4 * mib, 1}, 4},
        {"growing recordings of one launch", {1 * mib, 2 * mib, 3 * mib, 4 * mib, 4 * mib, 4 * mib}, 4},
        {"one run larger than the whole bound", {1 * mib, kMaxQueuedBytes + 1}, 1},
    };
    for (const Case& c : cases) {
        std::vector<Queued_Run> q;
        size_t dropped = 0;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            // The score is the run's place in the joining order, so the newest has sizes.size() -
            // 1.
            Queued_Run r = run(int64_t(i));
            r.recording.assign(c.sizes[i], 'f');
            dropped += enqueue(q, std::move(r));
        }
        ASSERT_EQ(q.size(), c.kept) << c.what;
        EXPECT_EQ(dropped, c.sizes.size() - c.kept) << c.what;
        EXPECT_EQ(q.back().score, int64_t(c.sizes.size()) - 1) << c.what << ": the run just joined stays";
        size_t bytes = 0;
        for (const Queued_Run& r : q) bytes += r.recording.size();
        // A run left alone may be larger than the whole bound, as in the last case, so the limit
        // is checked only when there are more.
        if (q.size() > 1) { EXPECT_LE(bytes, kMaxQueuedBytes) << c.what; }
    }
}

TEST(BoardQueue, SentIdsAreShortListsOfWholeNumbers) {
    std::string why;
    EXPECT_EQ(parse_sent(sent_text({3, 14}), why).value(), (std::vector<int64_t>{3, 14}));
    // Ids are whole numbers from 1 up, written as numbers in a list; the last text is refused for
    // its length, eleven ids.
    for (const char* text : {"[0]", "[-1]", "[1.5]", "[\"1\"]", "{}", "[1,2,3,4,5,6,7,8,9,10,11]"}) {
        why.clear();
        EXPECT_FALSE(parse_sent(text, why)) << text;
    }
}

TEST(BoardIdentity, KeysAndNamesAreOnesTheBoardTakes) {
    std::set<std::string> keys;
    for (int i = 0; i < 50; ++i) {
        const std::string k = new_player_key();
        EXPECT_TRUE(valid_player_key(k)) << k;
        // The set keeps equal keys once, so its size falls short of 50 if a key ever repeats.
        keys.insert(k);
        EXPECT_TRUE(valid_name(default_name(k))) << default_name(k);
        EXPECT_EQ(default_name(k).rfind("Player ", 0), 0u);
    }
    EXPECT_EQ(keys.size(), 50u) << "random keys";
    struct Case {
        std::string key;
        bool ok;
    };
    // Both ends of the length range, 16 and 64, are tried with the lengths just outside. The last
    // two are 17 and 18 bytes long, well within it, so they fail for their characters alone.
    for (const Case& c : std::vector<Case>{{std::string(16, 'a'), true},
                                           {std::string(64, 'Z'), true},
                                           {"abc-_0123456789XYZ", true},
                                           {std::string(15, 'a'), false},
                                           {std::string(65, 'a'), false},
                                           {std::string(16, 'a') + " ", false},
                                           {std::string(16, 'a') + "\xc3\xa9", false}})
        EXPECT_EQ(valid_player_key(c.key), c.ok) << c.key;
    // Nothing, only blanks, a tab, an escape character, and 25 plain characters, which fail by
    // length alone.
    for (const char* bad : {"", "   ", "a\tb", "\x1b[31mred", "twenty-five characters!!!"})
        EXPECT_FALSE(valid_name(bad)) << bad;
}

}  // namespace
