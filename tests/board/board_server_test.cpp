// The board's server as a process on loopback, with its verifiers replaying runs the real game
// recorded: a run is shown once it is proven, forged ones are refused with their reason and
// never shown, a launch of two runs is scored by its last, malformed requests get a 4xx with a
// reason while the server keeps serving, and a few thousand random and mutated requests do not
// bring it down.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/board_process.h"
#include "board/postgres_cluster.h"
#include "support/process.h"
#include "support/scratch.h"
#include "test_support.h"

using nlohmann::json;

namespace {

/// A board server of the test's own, on a free port.
using Board = boardtest::BoardProcess;

/// A run the real game recorded, headless: its text and the digest it printed.
struct Recorded {
    // Declared text first, digest second: the tests build altered runs as {text, digest}, and
    // since both are strings a swapped order would still compile.
    std::string text, digest;
};

// Runs the game as a child process and collects what it leaves behind. Failures here are only
// EXPECTs, so a failed recording still returns, usually with an empty digest; callers that need a
// usable run assert that the digest has 16 characters before going on.
Recorded record(const testkit::ScratchDir& dir, const std::string& script, int seed = 3,
                const std::string& store = ":memory:") {
    // The file is named by seed alone, so a second recording with the same seed in the same
    // scratch directory lands on the same path. The text is read back before returning, so earlier
    // results are unaffected.
    const std::string rec = dir.file("run" + std::to_string(seed) + ".rec");
    testkit::Command c = testkit::command(RIMSHOT_BINARY, {"--headless", "--no-draw", "--screen", "270x480", "--store",
                                                           store, "--seed", std::to_string(seed), "--script",
                                                           dir.write("script.txt", script), "--record", rec});
    // SDL's offscreen and dummy drivers let the game start on a machine with no display or sound
    // device.
    c.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    const testkit::Outcome r = testkit::run(c);
    EXPECT_EQ(r.code, 0) << r.err;
    const auto lines = r.lines();
    Recorded out;
    // The digest has to be the last line printed, so anything a script prints must come before it.
    // "digest " is 7 characters long, hence substr(7).
    if (!lines.empty() && lines.back().rfind("digest ", 0) == 0) out.digest = lines.back().substr(7);
    out.text = read_file(rec);
    return out;
}

// One endless run: started from the menu, one knock, then the ball falls: the game is over
// with a score of 2.
const char* const kOneRun = "wait 1\nclick btn_Play\nwait 1\ntap 34 100\nwait 8\n";
// Must agree with what kOneRun plays out at the default seed 3; changing the script, the seed or
// the game's scoring means changing this number too.
constexpr int kOneRunScore = 2;
// Then, in the same launch, another: three knocks as the ball falls into the tap area; it is
// over with a score of 5.
const char* const kLaterRun =
    "wait 3\nclick btn_Replay\nwait 2\nclick btn_Play\nwait 1\n"
    "until 6 balls[0].y < 4\ntapw 0.30 3.49\nwait 0.5\n"
    "until 6 balls[0].y < 4\ntapw 0.88 3.45\nwait 0.5\n"
    "until 6 balls[0].y < 4\ntapw -2.09 3.50\nwait 0.5\n"
    "until 30 game.session_end == true\nwait 1\n";
// The second run's score alone, not a running total: the launch of both runs is expected to prove
// 5, while 2 + 5 = 7 is refused.
constexpr int kLaterRunScore = 5;

// Builds the complete body of a well-formed submission. Nothing is checked here, so forged tests
// pass in a false score, an edited text or a foreign digest and get a body that differs from an
// honest one in just that respect.
json submission(const Recorded& r, int64_t score, const std::string& player, const std::string& name = "Ann") {
    return {{"recording", r.text}, {"digest", r.digest}, {"score", score}, {"name", name}, {"player", player}};
}

// A status of -1 means no HTTP answer came at all, which no expected status can match. Parsing is
// done without exceptions, so a body that is not JSON yields a discarded value and the test fails
// on its checks rather than on a throw.
json post(httplib::Client& c, const json& body, int& status) {
    auto res = c.Post("/v1/runs", body.dump(), "application/json");
    status = res ? res->status : -1;
    return res ? json::parse(res->body, nullptr, false) : json();
}

// Same conventions as post(): -1 for no answer, a discarded value for a body that is not JSON. The
// path goes out as given, so callers put in their own query string.
json get(httplib::Client& c, const std::string& path, int& status) {
    auto res = c.Get(path.c_str());
    status = res ? res->status : -1;
    return res ? json::parse(res->body, nullptr, false) : json();
}

/// The run's state once the verifiers have settled it (or "pending" after 30 s).
json settled(httplib::Client& c, int64_t id) {
    // The steady clock keeps the 30 s limit independent of changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Kept outside the loop so that on a timeout the caller gets the last answer seen, and its
    // failure message shows the state the run was stuck in.
    json s;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        s = get(c, "/v1/runs/" + std::to_string(id), status);
        // The status is tested first because the state can only be looked up in a proper answer;
        // an error or a missing reply just leads to another poll 50 ms later.
        if (status == 200 && (s["state"] == "verified" || s["state"] == "refused")) return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return s;
}

const std::string kAlice = "alice-0123456789abcdef";

// Replaces the first occurrence only. If the pattern is missing the test is marked failed and the
// text comes back unchanged, so a change in the recording format cannot quietly turn a forgery
// into an honest run.
std::string with(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The parameter names the kind of database, "sqlite" or "postgres", and each test body runs once
// for each.
class BoardServer : public ::testing::TestWithParam<std::string> {
protected:
    // Returns the place to hand to the server, or an empty string when no PostgreSQL cluster can
    // be had. The skip is left to the test body because GTEST_SKIP returns only from the function
    // it stands in.
    std::string database() {
        if (GetParam() == "sqlite") return "sqlite:" + dir_.file("board.db");
        std::string why;
        auto* cluster = boardtest::PostgresCluster::shared(why);
        if (!cluster) return {};
        // The cluster is shared between tests, so each call asks it for a new database to keep one
        // test's runs off another's board.
        return cluster->fresh_database();
    }
    testkit::ScratchDir dir_;
};

TEST_P(BoardServer, ARunIsShownOnceItsReplayProvesItAndForgedOnesNever) {
    const std::string db = database();
    if (db.empty()) GTEST_SKIP() << "no PostgreSQL here";
    const Recorded run = record(dir_, kOneRun);
    // Stops here if the recording failed, since record() itself does not abort the test.
    ASSERT_EQ(run.digest.size(), 16u);
    Board board(db, {"--verifiers", "2"});
    ASSERT_GT(board.port(), 0);
    httplib::Client c = board.client();

    int status = 0;
    // The name carries outer spaces and a decomposed letter: the last n is followed by U+0303, a
    // combining tilde. The board is later expected to show A, n and the single character U+00F1,
    // so both trimming and composition are exercised.
    const json mine = post(c, submission(run, kOneRunScore, kAlice, "  Ann\xCC\x83 "), status);
    ASSERT_EQ(status, 202) << mine;
    EXPECT_EQ(mine["state"], "pending");

    // A lowered press lands elsewhere: the run ends at another digest than the one sent.
    const Recorded edited{with(run.text, "press 34 100", "press 34 130"), run.digest};
    struct Forgery {
        const char* what;
        json body;
        const char* why;
    };
    // Each forgery is well formed enough to be accepted with 202; it is the replay that has to
    // catch it. The first claims 2 + 1 = 3 for a run that scores 2, and the made-up digest has the
    // proper 16 characters so that it gets past the format check. Each uses its own player key, so
    // a forged run that slipped through would add a row of its own to the board.
    const std::vector<Forgery> forgeries = {
        {"a raised score", submission(run, kOneRunScore + 1, "bob-0123456789abcdef"), "not the claimed 3"},
        {"an edited line", submission(edited, kOneRunScore, "carl-0123456789abcdef"), "another digest"},
        {"another digest", submission({run.text, "0123456789abcdef"}, kOneRunScore, "dora-0123456789abcdef"),
         "another digest"},
        {"a recording the game cannot read",
         submission({with(run.text, "screen 270 480", "screen 0 480"), run.digest}, kOneRunScore,
                    "emil-0123456789abcdef"),
         "cannot replay"},
    };
    // Kept in the order of the forgeries, so ids[i] belongs to forgeries[i] in the checks below.
    std::vector<int64_t> ids;
    for (const Forgery& f : forgeries) {
        const json r = post(c, f.body, status);
        ASSERT_EQ(status, 202) << f.what << ": " << r;
        ids.push_back(r["id"].get<int64_t>());
    }

    const json proven = settled(c, mine["id"].get<int64_t>());
    EXPECT_EQ(proven["state"], "verified") << proven;
    EXPECT_EQ(proven["score"], kOneRunScore);
    for (size_t i = 0; i < forgeries.size(); ++i) {
        const json s = settled(c, ids[i]);
        EXPECT_EQ(s["state"], "refused") << forgeries[i].what << ": " << s;
        EXPECT_NE(s.value("reason", "").find(forgeries[i].why), std::string::npos) << forgeries[i].what << ": " << s;
    }

    // The boards are read only after every run has been settled; earlier, a missing forgery might
    // merely have been one still waiting for its verdict.
    for (const char* period : {"day", "week", "all"}) {
        const json top = get(c, std::string("/v1/top?period=") + period + "&player=" + kAlice, status);
        ASSERT_EQ(status, 200) << top;
        ASSERT_EQ(top["runs"].size(), 1u) << period << ": only the proven run is shown: " << top;
        EXPECT_EQ(top["runs"][0]["name"], "An\xC3\xB1") << "trimmed and composed";
        EXPECT_EQ(top["runs"][0]["score"], kOneRunScore);
        EXPECT_EQ(top["runs"][0]["state"], "verified");
        EXPECT_GT(top["runs"][0]["when"].get<int64_t>(), 1700000000);
        EXPECT_EQ(top["rank"], 1);
    }
    // Without a player in the query there is nobody to rank, and the field is expected to be
    // present as null.
    EXPECT_TRUE(get(c, "/v1/top", status)["rank"].is_null());

    auto rec = c.Get(("/v1/runs/" + std::to_string(mine["id"].get<int64_t>()) + "/recording").c_str());
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->status, 200);
    EXPECT_EQ(rec->body, run.text) << "the recording is served as it was sent";
    rec = c.Get(("/v1/runs/" + std::to_string(ids[0]) + "/recording").c_str());
    EXPECT_EQ(rec->status, 404) << "a refused run's recording is not served";
}

// The parameter doubles as the test name's suffix, so values must stay unique and use only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Places, BoardServer, ::testing::Values("sqlite", "postgres"),
                         [](const auto& place) { return place.param; });

// For behaviour that is tested on one database only: these tests each open a SQLite file in their
// own scratch directory, so they need no PostgreSQL.
class BoardLoopback : public ::testing::Test {
protected:
    testkit::ScratchDir dir_;
};

TEST_F(BoardLoopback, ARunFromALongPlayedStoreIsTakenAndADoctoredStartRefused) {
    // Days of play by the built-in player in a store file of the player's own: whole runs (the
    // tap area's narrowing ends, the slowed zone moves on, balls unlock), a day later a level,
    // the sound switched off; each run ended as a closed app would be.
    const std::string store = dir_.file("player.db");
    std::string days = "wait 1\n";
    for (int run = 1; run <= 6; ++run) {
        days += "click btn_Play\nautoplay on 0.95\nuntil 900 screen == \"over\"\nwait 2\nrestart\nwait 1\n";
        // Only the third of the six rounds gets the extra day, so there is ordinary play both
        // before and after the clock moves and the level is left halfway.
        if (run == 3)
            days += "clock add 1d1h\nrestart\nwait 1\nlevel 1\nwait 1\nautoplay on 1\nwait 30\nrestart\nwait 1\n";
    }
    days += "click btn_Sound\nwait 1\n";
    testkit::Command play = testkit::command(
        RIMSHOT_BINARY, {"--headless", "--no-draw", "--screen", "270x480", "--store", store, "--seed", "5", "--clock",
                         "2026-11-01T10:00:00", "--script", dir_.write("days.txt", days)});
    play.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    ASSERT_EQ(testkit::run(play).code, 0);

    // Then one more run, recorded from that store; its score as the game shows it.
    const Recorded run = record(dir_, std::string(kOneRun) + "print game.score\n", 3, store);
    ASSERT_EQ(run.digest.size(), 16u);
    // Checks that the long play really changed the stored state and that the recording carries it;
    // otherwise the test would pass on what amounts to a fresh store.
    ASSERT_NE(run.text.find("store int \"gameplay.tapZoneUpdateState\" 0\n"), std::string::npos)
        << "the narrowing is over in a long-played store";
    ASSERT_NE(run.text.find("store int \"skins.skin"), std::string::npos);
    // The score depends on the state the store was left in, so it cannot be a constant. The
    // recording is replayed locally and the claim is taken from the end state the game writes.
    testkit::Command again = testkit::command(RIMSHOT_BINARY, {"--replay", dir_.write("again.rec", run.text),
                                                               "--no-draw", "--end-state", dir_.file("end.json")});
    again.env = play.env;
    ASSERT_EQ(testkit::run(again).code, 0);
    const json end = json::parse(read_file(dir_.file("end.json")), nullptr, false);
    ASSERT_TRUE(end.is_object() && end["game"]["score"].is_number_integer()) << end;
    const int64_t score = end["game"]["score"].get<int64_t>();

    Board board("sqlite:" + dir_.file("board.db"), {"--verifiers", "1"});
    httplib::Client c = board.client();
    int status = 0;
    const json mine = post(c, submission(run, score, kAlice), status);
    ASSERT_EQ(status, 202) << mine;
    const json proven = settled(c, mine["id"].get<int64_t>());
    EXPECT_EQ(proven["state"], "verified") << proven;

    // The same run from a doctored start: refused at once, with the reason.
    const std::vector<std::pair<std::string, std::string>> doctored = {
        {with(run.text, "store float \"gameplay.tapRadius\" 1\n", "store float \"gameplay.tapRadius\" 1.5\n"),
         "tap radius"},
        {with(run.text, "store int \"slow_motion\" ", "store int \"slow_motion\" 900"), "slowed zone"},
        {with(run.text, "store int \"best\" ", "store float \"best\" 0.5\nstore int \"best2\" "), "an int"},
    };
    for (const auto& [text, why] : doctored) {
        // The refusal comes in the answer to the submission itself, 422 with the reason, unlike
        // forgeries that need a replay and are first taken with 202.
        const json r = post(c, submission({text, run.digest}, score, "bob-0123456789abcdef"), status);
        EXPECT_EQ(status, 422) << why << ": " << r;
        EXPECT_NE(r.value("error", "").find(why), std::string::npos) << r;
    }
}

// A launch of two runs ends on the second's game over: the score it proves is the second run's
// alone; the first run's score, or both added up, is refused.
TEST_F(BoardLoopback, ALaunchOfTwoRunsIsScoredByItsLastRun) {
    const Recorded run = record(dir_, std::string(kOneRun) + kLaterRun);
    ASSERT_EQ(run.digest.size(), 16u);
    Board board("sqlite:" + dir_.file("board.db"), {"--verifiers", "2"});
    ASSERT_GT(board.port(), 0);
    httplib::Client c = board.client();
    struct Claim {
        const char* what;
        int64_t score;
        const char* state;
        const char* why;
    };
    const std::vector<Claim> claims = {
        {"the last run's score", kLaterRunScore, "verified", ""},
        {"the first run's score", kOneRunScore, "refused", "scores 5, not the claimed 2"},
        {"both runs added up", kOneRunScore + kLaterRunScore, "refused", "scores 5, not the claimed 7"},
    };
    std::vector<int64_t> ids;
    int n = 0;
    for (const Claim& k : claims) {
        int status = 0;
        // A key per claim keeps the three apart on the board, which shows one row per player; with
        // a shared key, a wrongly verified claim could hide behind another.
        const json r = post(c, submission(run, k.score, "player" + std::to_string(++n) + "-0123456789abcdef"), status);
        ASSERT_EQ(status, 202) << k.what << ": " << r;
        ids.push_back(r["id"].get<int64_t>());
    }
    for (size_t i = 0; i < claims.size(); ++i) {
        const json s = settled(c, ids[i]);
        EXPECT_EQ(s["state"], claims[i].state) << claims[i].what << ": " << s;
        // For the verified claim the expected reason is empty, and find("") gives 0, so the check
        // passes whatever the reason holds.
        EXPECT_NE(s.value("reason", "").find(claims[i].why), std::string::npos) << claims[i].what << ": " << s;
    }
    int status = 0;
    const json top = get(c, "/v1/top?period=all", status);
    ASSERT_EQ(top["runs"].size(), 1u) << top;
    EXPECT_EQ(top["runs"][0]["score"], kLaterRunScore);
}

TEST_F(BoardLoopback, AReplayPastItsTimeBoundIsRefused) {
    const Recorded run = record(dir_, kOneRun);
    // The same run, left standing on the game-over screen for most of an hour: its replay
    // takes longer than the bound (set low, so the test is quick).
    std::string frames;
    // 200000 frames of about 1/60 s come to roughly 3333 s of game time, about 55 minutes.
    const int more = 200000;
    for (int i = 0; i < more; ++i) frames += "frame 0.016666668\n";
    // The frames go in before the closing line, so they are still part of the launch being
    // replayed.
    std::string text = with(run.text, "close\n", frames + "close\n");
    // The last line holds a count that has to grow with the added frames: an "end 600" becomes
    // "end 200600". The search runs from the back to find the trailer, and + 4 skips "end ".
    const size_t end = text.rfind("end ");
    const int count = std::atoi(text.c_str() + end + 4);
    text = text.substr(0, end) + "end " + std::to_string(count + more) + "\n";
    Board board("sqlite:" + dir_.file("board.db"), {"--verifiers", "1", "--replay-seconds", "0.05"});
    httplib::Client c = board.client();
    int status = 0;
    const json r = post(c, submission({text, run.digest}, kOneRunScore, kAlice), status);
    ASSERT_EQ(status, 202) << r;
    const json s = settled(c, r["id"].get<int64_t>());
    EXPECT_EQ(s["state"], "refused") << s;
    EXPECT_NE(s.value("reason", "").find("time bound"), std::string::npos) << s;
}

TEST_F(BoardLoopback, SubmissionsArePacedPerPlayerAndPerAddress) {
    const Recorded run = record(dir_, kOneRun);
    // With no verifiers the runs just stay pending; only the answers to the submissions matter
    // here.
    Board board("sqlite:" + dir_.file("board.db"),
                {"--verifiers", "0", "--key-limit", "2/1", "--address-limit", "4/1"});
    httplib::Client c = board.client();
    auto status_of = [&](const std::string& player) {
        int status = 0;
        post(c, submission(run, kOneRunScore, player), status);
        return status;
    };
    EXPECT_EQ(status_of(kAlice), 202);
    EXPECT_EQ(status_of(kAlice), 202);
    // This refused attempt still uses up one of the address's four: two from the first player,
    // this one and the next player's make four, so the fifth request is refused although only
    // three were accepted.
    EXPECT_EQ(status_of(kAlice), 429) << "a third at once from one player";
    EXPECT_EQ(status_of("bob-0123456789abcdef"), 202) << "another player has a bucket of their own";
    EXPECT_EQ(status_of("carl-0123456789abcdef"), 429) << "the address has had its four";
    int status = 0;
    get(c, "/v1/top", status);
    EXPECT_EQ(status, 200) << "reading the board is not paced";
}

TEST_F(BoardLoopback, MalformedRequestsGetAReasonAndTheServerServesOn) {
    const Recorded run = record(dir_, kOneRun);
    // The address limit is raised well above the number of cases, so that none of them is answered
    // with 429 in place of its own error.
    Board board("sqlite:" + dir_.file("board.db"), {"--verifiers", "0", "--address-limit", "1000/1000"});
    httplib::Client c = board.client();
    const json good = submission(run, kOneRunScore, kAlice);
    // Starts from a good submission and changes one field, so the error can only come from that
    // field. A null value removes the key instead of sending a JSON null.
    auto changed = [&](const char* key, const json& value) {
        json b = good;
        if (value.is_null()) b.erase(key);
        else b[key] = value;
        return b.dump();
    };
    // 100000 brackets, never closed. The expected reason is the depth, so the server has to stop
    // on nesting before it gets to the missing end.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "[";
    struct Case {
        const char* what;
        std::string method, path, body;
        int status;
        const char* why;
    };
    // An empty reason means only the status is checked. The oversized body is 9 << 20 = 9437184
    // bytes, and the id with percent escapes decodes to 1' OR 1=1, which must be refused as no
    // number.
    const std::vector<Case> cases = {
        {"not JSON", "POST", "/v1/runs", "recording=x", 400, "not a JSON object"},
        {"a JSON array", "POST", "/v1/runs", "[1,2]", 400, "not a JSON object"},
        {"nested deep", "POST", "/v1/runs", deep, 400, "nests deeper"},
        {"bad UTF-8 in JSON", "POST", "/v1/runs", "{\"name\":\"\xC3\"}", 400, "not a JSON object"},
        {"no recording", "POST", "/v1/runs", changed("recording", nullptr), 400, "recording"},
        {"a number for a recording", "POST", "/v1/runs", changed("recording", 5), 400, "recording"},
        {"no name", "POST", "/v1/runs", changed("name", nullptr), 400, "name"},
        {"a control character in the name", "POST", "/v1/runs", changed("name", "a\x1b[2Jb"), 400, "U+001B"},
        {"a name too long", "POST", "/v1/runs", changed("name", std::string(40, 'n')), 400, "longer than 24"},
        {"no player", "POST", "/v1/runs", changed("player", nullptr), 400, "player"},
        {"a short player key", "POST", "/v1/runs", changed("player", "abc"), 400, "player"},
        {"a quote in the player key", "POST", "/v1/runs", changed("player", "abcdefghij'klmnopq"), 400, "player"},
        {"no score", "POST", "/v1/runs", changed("score", nullptr), 400, "score"},
        {"a negative score", "POST", "/v1/runs", changed("score", -1), 400, "score"},
        {"a fractional score", "POST", "/v1/runs", changed("score", 2.5), 400, "score"},
        {"a huge score", "POST", "/v1/runs", changed("score", 1e15), 400, "score"},
        {"a score as text", "POST", "/v1/runs", changed("score", "2"), 400, "score"},
        {"no digest", "POST", "/v1/runs", changed("digest", nullptr), 400, "digest"},
        {"a short digest", "POST", "/v1/runs", changed("digest", "abc"), 400, "digest"},
        {"a driver command", "POST", "/v1/runs",
         changed("recording", with(run.text, "launch\n", "launch\ncmd \"autoplay on\"\n")), 422, "driver command"},
        {"a recording cut short", "POST", "/v1/runs", changed("recording", run.text.substr(0, run.text.size() / 2)),
         422, "recording"},
        {"a body over the bound", "POST", "/v1/runs", std::string(9 << 20, ' '), 413, "too large"},
        {"an unknown period", "GET", "/v1/top?period=year", "", 400, "period"},
        {"a bad player key on the board", "GET", "/v1/top?player=%00%01", "", 400, "player"},
        {"a run id that is no number", "GET", "/v1/runs/1%27%20OR%201=1", "", 400, "id"},
        {"a run id out of range", "GET", "/v1/runs/99999999999999999999999", "", 400, "id"},
        {"a run id of zero", "GET", "/v1/runs/0/recording", "", 400, "id"},
        {"a run that is not there", "GET", "/v1/runs/12345", "", 404, "no such run"},
        {"an unknown path", "GET", "/v1/../etc/passwd", "", 404, ""},
        {"an unknown method", "DELETE", "/v1/runs", "", 404, "no such endpoint"},
    };
    for (const Case& k : cases) {
        httplib::Result res = k.method == "POST"     ? c.Post(k.path.c_str(), k.body, "application/json")
                              : k.method == "DELETE" ? c.Delete(k.path.c_str())
                                                     : c.Get(k.path.c_str());
        // A dropped connection counts as a failure here: even the worst of these requests has to
        // get an answer.
        ASSERT_TRUE(res) << k.what << ": no answer";
        EXPECT_EQ(res->status, k.status) << k.what << ": " << res->body;
        if (res->status < 400 || res->status >= 500) continue;
        const json body = json::parse(res->body, nullptr, false);
        if (*k.why) {
            ASSERT_TRUE(body.is_object() && body.contains("error")) << k.what << ": " << res->body;
            EXPECT_NE(body["error"].get<std::string>().find(k.why), std::string::npos) << k.what << ": " << body;
        }
    }
    int status = 0;
    const json top = get(c, "/v1/top", status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(top["runs"].empty()) << "nothing malformed was stored";
    EXPECT_TRUE(board.alive());
    // Stopping the server hands back its whole error output. The name case above sent an ESC byte,
    // which must not turn up there raw, where a terminal would act on it.
    const testkit::Outcome end = board.stop();
    EXPECT_EQ(end.err.find("\x1b"), std::string::npos) << "raw input reached the log";
}

TEST_F(BoardLoopback, AFewThousandRandomAndMutatedRequestsDoNotBringItDown) {
    const Recorded run = record(dir_, kOneRun);
    // Both limits are far above the number of requests, so pacing does not turn them away before
    // their contents are looked at.
    Board board("sqlite:" + dir_.file("board.db"),
                {"--verifiers", "0", "--address-limit", "1000000/1000000", "--key-limit", "1000000/1000000"});
    ASSERT_GT(board.port(), 0);
    const std::string good = submission(run, kOneRunScore, kAlice).dump();
    // A fixed seed makes a failure repeatable: the same build sends the same sequence again.
    std::mt19937 rng(20270104);
    // Gives an index from 0 to n - 1. n must be at least 1, since n - 1 would wrap around at zero.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    auto mutate = [&](std::string s) {
        const size_t edits = 1 + pick(8);
        // Erasing or cutting can leave nothing, and pick(0) is not allowed, so the edits stop as
        // soon as the text is empty.
        for (size_t e = 0; e < edits && !s.empty(); ++e) {
            const size_t at = pick(s.size());
            switch (pick(4)) {
                case 0: s[at] = char(pick(256)); break;
                // erase() clamps the length at the end of the string, so a stretch reaching past
                // it is fine.
                case 1: s.erase(at, 1 + pick(16)); break;
                case 2: s.insert(at, std::string(1 + pick(4), char(pick(256)))); break;
                default: s = s.substr(0, at); break;
            }
        }
        return s;
    };
    httplib::Client c = board.client();
    int answered = 0;
    // RIMSHOT_BOARD_FUZZ_REQUESTS sends more, for a longer soak.
    const char* asked = std::getenv("RIMSHOT_BOARD_FUZZ_REQUESTS");
    // Unset, zero, negative or non-numeric values all fall back to 3000.
    const int kRequests = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 3000;
    for (int i = 0; i < kRequests; ++i) {
        auto send = [&]() -> httplib::Result {
            // The four kinds take turns, so 3000 requests make 750 of each: mutated submissions,
            // pure noise, mutated board queries and mutated headers.
            switch (i % 4) {
                case 0: return c.Post("/v1/runs", mutate(good), "application/json");
                case 1: {
                    std::string junk(pick(512), '\0');
                    for (char& ch : junk) ch = char(pick(256));
                    return c.Post("/v1/runs", junk, "application/json");
                }
                case 2: return c.Get(mutate("/v1/top?period=week&player=" + kAlice).c_str());
                default: {
                    // Headers of any bytes, on a connection of their own.
                    httplib::Client raw("127.0.0.1", board.port());
                    // A damaged header block can leave the server waiting for more, so the wait
                    // for an answer is held to two seconds.
                    raw.set_read_timeout(2, 0);
                    httplib::Headers headers = {{mutate("X-Junk"), mutate("v\r\nInjected: 1")}};
                    return raw.Get(mutate("/v1/runs/1/recording").c_str(), headers);
                }
            }
        };
        httplib::Result res = send();
        // No answer is tolerated for a single request, as some are too broken to be sent or
        // replied to; a 5xx is not.
        if (res) {
            ++answered;
            EXPECT_LT(res->status, 500) << "request " << i << ": " << res->body;
        }
    }
    // Guards against an empty success: if most requests got no answer, the absence of 5xx would
    // prove little. For 3000 requests, at least 1501 must be answered.
    EXPECT_GT(answered, kRequests / 2);
    std::printf("%d requests, %d answered, none with a 5xx\n", kRequests, answered);
    ASSERT_TRUE(board.alive());
    int status = 0;
    get(c, "/v1/top?period=all", status);
    EXPECT_EQ(status, 200) << "it still serves";
    // The unmutated submission is still accepted after all the noise, so the server can write as
    // well as read.
    const json ok = post(c, json::parse(good), status);
    EXPECT_EQ(status, 202) << ok;
}

}  // namespace
