// Recorded sessions through the real binary: sessions recorded headless replay to the digest
// their recording printed, a changed press lands elsewhere, what the developer console and the
// wheel do is replayed, a session killed on the way replays to where it stopped, and every damaged file is
// refused with one line naming where it breaks. (A window recording is replayed in tests/window/.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/scratch.h"
#include "test_support.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testkit::Outcome;

namespace {

/// The HEX of a run's last stdout line `digest HEX`, or "".
std::string digest_of(const Outcome& r) {
    auto l = r.lines();
    if (l.empty() || l.back().rfind("digest ", 0) != 0) return {};
    return l.back().substr(7);
}

// The newlines are dropped, and a last line without one still counts as a line, so a cut-off
// ending can't be seen in the result; tests that care about it look at the raw text.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// The last line gets its newline too, so splitting and joining a file of whole lines gives back
// the same text. Cases that need a cut line append the fragment after the join.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    Outcome exec(const std::vector<std::string>& args) { return testkit::run(testkit::command(RIMSHOT_BINARY, args)); }

    fs::path write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // Binary mode keeps the bytes exactly as given, which the damaged files depend on. The
        // unnamed stream closes at the end of this statement, so the file is complete before a
        // child process opens it; an earlier file of the same name is replaced.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    /// The options that run the script headless at the tests' quarter size, recording it to
    /// `recording`; `drawn` draws every frame offscreen, as a window would (the console shows).
    std::vector<std::string> record_args(const std::string& script, const fs::path& recording,
                                         std::vector<std::string> extra, bool drawn = false) {
        std::vector<std::string> args = {
            "--headless", "--screen",        "270x480", "--script", write("script.txt", script).string(),
            "--record",   recording.string()};
        if (!drawn) args.push_back("--no-draw");
        if (extra.empty()) extra = {"--store", ":memory:"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    Outcome record(const std::string& script, const fs::path& recording, std::vector<std::string> extra = {},
                   bool drawn = false) {
        return exec(record_args(script, recording, std::move(extra), drawn));
    }

    Outcome replay(const fs::path& recording, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--replay", recording.string(), "--no-draw"};
        args.insert(args.end(), extra.begin(), extra.end());
        return exec(args);
    }

    const testkit::ScratchDir scratch_;
    const fs::path dir_ = scratch_.path;
};

// A run started by the script's own click, then played to its end by the built-in player: a
// booster brings a second ball, perfect mode comes, the run ends on the game-over screen.
const char* const kAutoplayRun =
    "wait 1\n"
    "click btn_Play\n"
    "autoplay on 0.9\n"
    "until 300 balls[1] != null\n"
    "until 900 screen == \"over\"\n"
    "expect stats.perfect_count > 0\n"
    "expect game.session_end == true\n";
// Both tests that use the script above pass this seed, since its limits and expectations hold for
// one particular run; after a change to the game's play another seed may be needed.
const char* const kAutoplaySeed = "4";

}  // namespace

TEST_F(Replay, RecordedSessionsReplayToTheDigestTheirRecordingPrinted) {
    struct Case {
        const char* name;
        const char* prepare;  // run first on the file store the session starts from ("" : none)
        const char* script;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"autoplay run with a booster, perfect mode and a game over", "", kAutoplayRun, {"--seed", kAutoplaySeed}},
        {"store writes, a clock jump, a game command, kills and relaunches",
         "",
         "set Sound int 0\nwait 1\nclick btn_Play\nwait 2\ntap 100 250\nmove 120 260\nclock add 1d\n"
         "set note text \"a # b\"\nrestart\nwait 1\nunset Sound\nevent wrongtap\nquit\nlaunch\nwait 0.5\n",
         {"--seed", "7", "--clock", "2026-03-01T23:59:30"}},
        {"a start from a store of odd texts, floats and keys",
         "set k\"e\\y\xc3\xa9 text \"\\u0001\\\\x\\\"\\u00e9 # \"\nset f float 0.7\nset big int -2147483648\n"
         "launch\nwait 0.2\n",
         "wait 1\nclick btn_Play\nwait 1\n",
         {"--seed", "1"}},
        {"the demo scene with its built-in player", "", "autoplay on 1\nwait 3\n", {"--demo", "--seed", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = c.options;
        if (*c.prepare) {
            const fs::path store = dir_ / "store.db";
            fs::remove(store);
            Outcome p = exec({"--headless", "--screen", "270x480", "--no-draw", "--store", store.string(), "--script",
                              write("prepare.txt", c.prepare).string()});
            ASSERT_EQ(p.code, 0) << p.err;
            options.insert(options.end(), {"--store", store.string()});
        } else {
            options.insert(options.end(), {"--store", ":memory:"});
        }
        const fs::path rec = dir_ / "session.rec";
        Outcome r = record(c.script, rec, options);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string recorded = digest_of(r);
        ASSERT_EQ(recorded.size(), 16u) << r.out;

        Outcome p = replay(rec, {"--expect-digest", recorded});
        EXPECT_EQ(p.code, 0) << p.err;
        EXPECT_EQ(digest_of(p), recorded);
        EXPECT_EQ(p.lines().size(), 1u) << "the digest is all a replay prints:\n" << p.out;
    }
}

// Particles wait for a drawn frame to move, and draw from random streams of their own: a run
// drawn frame by frame and the same run undrawn are the same game, to the digest, and each
// replays to it (perfect mode's sparks and the taps' sparks play all through this one).
TEST_F(Replay, ADrawnAndAnUndrawnRunOfTheSameSeedAndScriptAreTheSameGame) {
    std::string digests[2];
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "undrawn");
        const fs::path rec = dir_ / (drawn ? "drawn.rec" : "undrawn.rec");
        // One clock for both: the day the game sees is part of the game.
        Outcome r = record(kAutoplayRun, rec,
                           {"--store", ":memory:", "--seed", kAutoplaySeed, "--clock", "2026-03-01T12:00:00"}, drawn);
        ASSERT_EQ(r.code, 0) << r.err;
        digests[drawn] = digest_of(r);
        ASSERT_EQ(digests[drawn].size(), 16u) << r.out;
        Outcome p = replay(rec, {"--expect-digest", digests[drawn]});
        EXPECT_EQ(p.code, 0) << p.err;
    }
    EXPECT_EQ(digests[1], digests[0]);
}

TEST_F(Replay, AChangedByteInAPressLineEndsElsewhere) {
    const fs::path rec = dir_ / "run.rec";
    Outcome r = record(kAutoplayRun, rec, {"--store", ":memory:", "--seed", kAutoplaySeed});
    ASSERT_EQ(r.code, 0) << r.err;
    // The script's click on Play is the one press recorded: the built-in player's presses are
    // its own doing, made again by the replay.
    std::vector<std::string> lines = split_lines(read_file(rec));
    auto is_press = [](const std::string& l) { return l.rfind("press ", 0) == 0; };
    const auto press = std::find_if(lines.begin(), lines.end(), is_press);
    ASSERT_NE(press, lines.end());
    EXPECT_EQ(std::count_if(press + 1, lines.end(), is_press), 0);
    ASSERT_EQ(press->rfind("press 135 ", 0), 0u) << *press;
    (*press)[6] = '2';  // x 135 -> 235: beside the button, so the built-in player starts the run later
    const fs::path changed = write("changed.rec", join_lines(lines));

    Outcome p = replay(changed);
    ASSERT_EQ(p.code, 0) << p.err;
    ASSERT_EQ(digest_of(p).size(), 16u) << p.out;
    EXPECT_NE(digest_of(p), digest_of(r));

    Outcome expect = replay(changed, {"--expect-digest", digest_of(r)});
    EXPECT_EQ(expect.code, 1);
    EXPECT_EQ(digest_of(expect), digest_of(p)) << "the digest reached is printed all the same";
    EXPECT_NE(expect.err.find("not the expected " + digest_of(r)), std::string::npos) << expect.err;
}

TEST_F(Replay, DamagedFilesGiveOneLineNamingWhereAndExitTwo) {
    const fs::path rec = dir_ / "good.rec", db = dir_ / "store.db";
    Outcome made = exec({"--headless", "--store", db.string(), "--script", write("a.txt", "set a int 1\n").string()});
    ASSERT_EQ(made.code, 0) << made.err;
    Outcome r = record("set b int 2\nwait 0.5\ntap 100 200\nwait 0.5\n", rec, {"--store", db.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> good = split_lines(read_file(rec));
    ASSERT_GE(good.size(), 20u);
    auto find = [&](const std::string& prefix) {
        for (size_t i = 0; i < good.size(); ++i)
            if (good[i].rfind(prefix, 0) == 0) return i;
        ADD_FAILURE() << "no line " << prefix;
        return size_t(0);
    };
    const size_t seed = find("seed "), frame = find("frame "), store = find("store "), end = good.size() - 1;
    auto with = [&](size_t i, std::string line) {
        auto v = good;
        v[i] = std::move(line);
        return join_lines(v);
    };
    auto without = [&](size_t i) {
        auto v = good;
        v.erase(v.begin() + long(i));
        return join_lines(v);
    };
    auto inserted = [&](size_t i, std::string line) {
        auto v = good;
        v.insert(v.begin() + long(i), std::move(line));
        return join_lines(v);
    };
    // The game killed just before its clean end, then a line after it.
    auto after_kill = [&](std::string line) {
        auto v = good;
        v.insert(v.begin() + long(end) - 1, {"kill", std::move(line)});
        return join_lines(v);
    };
    auto n = [](size_t i) { return ":" + std::to_string(i + 1) + ": "; };
    struct Case {
        const char* name;
        std::string text;
        std::string says;  // what the one line holds
    };
    const Case cases[] = {
        {"empty file", "", ":1: an empty file"},
        {"bad version line", with(0, "rimshot-replay one"), ":1: not a recording"},
        {"another program's file", with(0, "P3 270 480"), ":1: not a recording"},
        {"newer version", with(0, "rimshot-replay 3"), ":1: a recording of version 3, newer than this game reads (2)"},
        // Its particles drew from the game's random numbers: it would not play as it was made.
        {"older version", with(0, "rimshot-replay 1"), ":1: a recording of version 1, made under older rules"},
        {"stops without its end (played, then refused)", join_lines({good.begin(), good.begin() + long(frame) + 3}),
         n(frame + 2) + "the recording stops without its end (the session did not end cleanly)"},
        {"stops in its header", join_lines({good.begin(), good.begin() + long(seed) + 1}),
         "the header line 'clock' is missing"},
        {"cut inside a line", join_lines({good.begin(), good.begin() + long(frame) + 3}) + good[frame + 3].substr(0, 7),
         n(frame + 3) + "the recording is cut inside this line"},
        {"cut inside its first line", "rimshot-replay 2", ":1: the recording is cut inside this line"},
        {"truncated in the last line", read_file(rec).substr(0, read_file(rec).size() - 2), n(end) + "end: "},
        {"a lost frame line", without(frame), n(end - 1) + "end: "},
        {"bad number", with(frame, "frame 0.01x"), n(frame) + "frame: a step"},
        {"a step out of range", with(frame, "frame 5"), n(frame) + "frame: a step"},
        {"a point that is no number", inserted(frame, "press nan 3"), n(frame) + "press: a screen point"},
        {"a wheel turned by nothing", inserted(frame, "wheel 0"), n(frame) + "wheel: the notches turned expected"},
        {"unknown kind", inserted(frame, "jump 1 2"), n(frame) + "unknown line kind \"jump\""},
        {"binary bytes", inserted(frame, "\x89PNG\r"), n(frame) + "unknown line kind \"\\x89PNG\\x0d\""},
        {"missing header", without(seed), "the header line 'seed' is missing"},
        {"a header line twice", inserted(seed, good[seed]), n(seed + 1) + "the header line 'seed' comes twice"},
        {"a splash held longer than the game holds it", inserted(seed, "splash 0.75"),
         n(seed) + "splash: the splash's hold in seconds expected (0..0.5)"},
        {"a splash held for less than nothing", inserted(seed, "splash -0.1"), n(seed) + "splash: the splash's hold"},
        {"a splash held for no number", inserted(seed, "splash soon"), n(seed) + "splash: the splash's hold"},
        {"a bad store type", with(store, "store blob \"a\" 1"), n(store) + "store: unknown type 'blob'"},
        {"a bad escape", with(store, "store text \"a\\q\" \"b\""),
         n(store) + "store: the key: a quoted text has a bad escape"},
        {"an int out of range", with(store, "store int \"a\" 2147483648"), n(store) + "store: an int value"},
        {"text after a line", with(frame, good[frame] + " 1"), n(frame) + "unexpected text after the frame line"},
        {"a line after the end", join_lines(good) + "frame 0.1\n", n(end + 1) + "a line after the end line"},
        {"an empty line", inserted(frame, ""), n(frame) + "an empty line"},
        {"a line that starts with a blank", inserted(frame, " frame 0.1"),
         n(frame) + "an empty line, or one that starts"},
        {"a line too long", inserted(frame, "cmd \"" + std::string(2 << 20, 'x') + "\""), n(frame) + "longer than"},
        {"a command a recording never keeps", inserted(frame, "cmd \"screenshot x.png\""),
         n(frame) + "cmd: 'screenshot' is not a command a recording keeps as itself"},
        {"the console's keys as a command", inserted(frame, "cmd \"console type screenshot x.png\""),
         n(frame) + "cmd: 'console' is not a command a recording keeps as itself"},
        {"the console neither opening nor closing", inserted(frame, "console ajar"),
         n(frame) + "console: 'open' or 'close' expected"},
        {"a launch while running", inserted(frame, "launch"),
         n(frame) + "the recording does not fit: a launch while the game runs"},
        {"a command on the game after a kill, with no launch", after_kill("cmd \"event wrongtap\""),
         n(end) + "the recording does not fit: a command on the game while it is not running"},
        {"the built-in player switched on after a kill, with no launch", after_kill("cmd \"autoplay on 0.5\""),
         n(end) + "the recording does not fit: a command on the game while it is not running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = write("damaged.rec", c.text);
        Outcome p = replay(f);
        EXPECT_EQ(p.code, 2);
        EXPECT_EQ(p.out, "") << "no digest for a file that does not replay";
        EXPECT_EQ(split_lines(p.err).size(), 1u) << p.err.substr(0, 400);
        EXPECT_EQ(p.err.rfind("rimshot: " + f.string(), 0), 0u) << p.err.substr(0, 400);
        EXPECT_NE(p.err.find(c.says), std::string::npos) << "wanted '" << c.says << "' in: " << p.err.substr(0, 400);
    }
}

// One rule for the driver and the replay: a screen point the driver takes records and replays
// to the same end; one the replay could not read is refused by the driver in one line.
TEST_F(Replay, WhatTheDriverTakesRecordsAndReplaysAndWhatItRefusesItSaysInOneLine) {
    struct Case {
        const char* line;
        bool taken;
    };
    const Case cases[] = {
        {"tap 1000000 -1000000", true}, {"press -1000000 1000000", true}, {"tap 2000000 100", false},
        {"tap 1e308 1e308", false},     {"press 100 -1e7", false},        {"move 1000001 0", false},
        {"drag 0 0 5e6 0", false},      {"drag 5e6 0 0 0 0.1", false},    {"release 1e300 1", false},
        {"tapw 1e30 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const fs::path rec = dir_ / "points.rec";
        fs::remove(rec);
        Outcome r = record(std::string("wait 0.5\npress 10 10\n") + c.line + "\nwait 0.2\n", rec);
        if (!c.taken) {
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
            EXPECT_NE(r.err.find("script:3: "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("out of range"), std::string::npos) << r.err;
            EXPECT_LT(r.err.size(), 200u) << r.err;
        } else {
            EXPECT_EQ(r.code, 0) << r.err;
        }
        // Whatever the script did, its recording replays to the end it printed.
        const std::string recorded = digest_of(r);
        ASSERT_EQ(recorded.size(), 16u) << r.out;
        Outcome p = replay(rec, {"--expect-digest", recorded});
        EXPECT_EQ(p.code, 0) << p.err;
    }
}

// What the board's verifier reads of a replayed run: the state the digest was taken of, as the
// game had it when the run ended, written whole to the file --end-state names.
// The browser's page hands the splash over to the menu at the first frame, so a finger may press
// Play long before the desktop's splash would let it: the page's recordings say so (`splash 0`)
// and replay with that hold; a recording without the line keeps the game's own.
TEST_F(Replay, ARecordingOfAnEarlyHandOverReplaysWithItsSplashHold) {
    Outcome where = exec({"--headless", "--no-draw", "--screen", "270x480", "--store", ":memory:", "--script",
                          write("find.txt", "wait 1\nfind btn_Play\n").string()});
    ASSERT_EQ(where.code, 0) << where.err;
    const json play = json::parse(where.lines().at(0), nullptr, false)["screen"];
    ASSERT_TRUE(play.is_object()) << where.out;
    const int x = int(play["x"].get<double>() + play["w"].get<double>() / 2);
    const int y = int(play["y"].get<double>() + play["h"].get<double>() / 2);

    // Played on the desktop, the press lands on the splash.
    const fs::path rec = dir_ / "early.rec";
    Outcome r = record("wait 0.05\ntap " + std::to_string(x) + " " + std::to_string(y) + "\nwait 1\n", rec, {});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = read_file(rec);
    EXPECT_EQ(text.find("\nsplash "), std::string::npos) << "the game's own hold is not written";
    const size_t levels = text.find("\nlevels ");
    ASSERT_NE(levels, std::string::npos);
    const fs::path page_rec = write("page.rec", text.substr(0, text.find('\n', levels + 1) + 1) + "splash 0\n" +
                                                    text.substr(text.find('\n', levels + 1) + 1));

    struct Case {
        const char* name;
        fs::path recording;
        int runs;  // the press started one, or it landed on the splash
    };
    for (const Case& c : {Case{"the game's own hold", rec, 0}, Case{"the page's hold of none", page_rec, 1}}) {
        SCOPED_TRACE(c.name);
        const fs::path end = dir_ / "end.json";
        Outcome p = replay(c.recording, {"--end-state", end.string()});
        ASSERT_EQ(p.code, 0) << p.err;
        const json state = json::parse(read_file(end), nullptr, false);
        EXPECT_EQ(state["settings"]["session_count"], c.runs) << state["screen"];
        if (c.runs == 0) { EXPECT_EQ(digest_of(p), digest_of(r)) << "replayed as it was played"; }
    }
}

TEST_F(Replay, TheEndStateIsWrittenAsTheDigestTookIt) {
    const fs::path rec = dir_ / "run.rec";
    Outcome r = record("wait 1\nclick btn_Play\nwait 1\ntap 34 100\nwait 8\nprint game\n", rec, {"--seed", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    const json printed = json::parse(r.lines().at(0));
    ASSERT_EQ(printed["session_end"], true) << "the run is over when the script ends";

    const fs::path end = dir_ / "end.json";
    Outcome p = replay(rec, {"--expect-digest", digest_of(r), "--end-state", end.string()});
    ASSERT_EQ(p.code, 0) << p.err;
    const json state = json::parse(read_file(end), nullptr, false);
    ASSERT_TRUE(state.is_object()) << read_file(end);
    EXPECT_EQ(state["game"], printed) << "the run's end as the recording saw it";
    EXPECT_EQ(state["settings"]["session_count"], 1);
    EXPECT_FALSE(state.contains("version")) << "what belongs to the machine is left out, as for the digest";
    EXPECT_FALSE(fs::exists(end.string() + ".part"));

    // A place it cannot be written: said in one line, nothing half written left there.
    const fs::path folder = dir_ / "a-folder";
    fs::create_directory(folder);
    p = replay(rec, {"--end-state", folder.string()});
    EXPECT_EQ(p.code, 3);
    EXPECT_NE(p.err.find("cannot write the end state"), std::string::npos) << p.err;
    EXPECT_FALSE(fs::exists(folder.string() + ".part"));
}

TEST_F(Replay, TheCommandLineAroundRecordingsIsChecked) {
    const fs::path rec = dir_ / "r.rec";
    ASSERT_EQ(record("wait 0.2\n", rec).code, 0);
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {{"--replay", (dir_ / "none.rec").string()}, 2, "cannot read the recording"},
        {{"--replay", rec.string(), "--seed", "2"}, 2, "option --seed cannot be used with --replay"},
        {{"--replay", rec.string(), "--store", ":memory:"}, 2, "option --store cannot be used with --replay"},
        {{"--replay", rec.string(), "--headless"}, 2, "option --headless cannot be used with --replay"},
        {{"--replay", rec.string(), "--record", "x.rec"}, 2, "option --record cannot be used with --replay"},
        {{"--replay", rec.string(), "--expect-digest", "xyz"}, 2, "is not a digest of 16 hex digits"},
        {{"--window"}, 2, "option --window needs --replay"},
        {{"--headless", "--frames", "1", "--expect-digest", "0123456789abcdef"}, 2, "needs --replay"},
        {{"--headless", "--frames", "1", "--end-state", "end.json"}, 2, "option --end-state needs --replay"},
        {{"--replay", rec.string(), "--end-state"}, 2, "option --end-state needs a file name"},
        {{"--headless", "--frames", "1", "--store", ":memory:", "--record", dir_.string()},
         2,
         "cannot write the recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 2 ? c.args[2] : ""));
        Outcome p = exec(c.args);
        EXPECT_EQ(p.code, c.code) << p.err;
        EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
        EXPECT_EQ(p.out, "");
    }
}

TEST_F(Replay, ARecordingWhoseLevelsFolderIsGoneReplaysWithTheGamesOwnLevels) {
    const fs::path copy = dir_ / "levels";
    fs::copy(RIMSHOT_SHIPPED_LEVELS, copy);
    const fs::path rec = dir_ / "levels.rec";
    Outcome r = record("wait 1\nlevel 1\nwait 1\ntap 135 240\nwait 2\n", rec,
                       {"--store", ":memory:", "--levels", copy.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    fs::remove_all(copy);

    Outcome p = replay(rec, {"--expect-digest", digest_of(r)});
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(p.err, "rimshot: the recording's levels folder " + copy.string() +
                         " is not here; the game's own levels are read\n");
}

// Sessions as a window would have them, each recorded with the lines that stand for what the
// window did and replayed without a window to the same end; without those lines the replay
// ends elsewhere, so they are what carried it.
TEST_F(Replay, WhatTheConsoleAndTheWheelDidIsReplayedWithoutAWindow) {
    struct Case {
        const char* name;
        const char* script;
        std::vector<std::string> holds;  // these lines, in this order, and no other cmd line
        const char* carried_by;          // the kind of the lines without which the end differs
    };
    const Case cases[] = {
        {"the console opens over the falling ball and takes the press on it; a line typed there "
         "writes a stored value; once it is closed, a press knocks the ball",
         "wait 1\n"
         "click btn_Play\n"
         "wait 1.6\n"  // the tutorial's slow motion holds the ball under the console's edge
         "console open\n"
         "tapw 0 5.95\n"
         "expect stats.hitBall_count == 0\n"
         "console type set note text over the console\n"
         "console key enter\n"
         "console close\n"
         "expect store.note == \"over the console\"\n"
         "tapw 0 5.6\n"
         "expect stats.hitBall_count == 1\n"
         "wait 1\n",
         {"console open", "cmd \"set note text over the console\"", "console close"},
         "console "},
        {"the wheel over the skins list scrolls it, so a tap where the first ball was opens a locked "
         "ball's challenge",
         "wait 1\n"
         "click btn_Skins\n"
         "wait 0.7\n"
         "move 135 300\n"
         "wheel -3\n"
         "wait 0.5\n"
         "tap 65 98\n"
         "wait 0.4\n"
         "expect popups == [\"PopUp_SkinChallange\"]\n",
         {"move 135 300", "wheel -3"},
         "wheel "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path rec = dir_ / "session.rec";
        Outcome r = record(c.script, rec, {}, true);
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(digest_of(r).size(), 16u) << r.out;

        const std::vector<std::string> lines = split_lines(read_file(rec));
        auto from = lines.begin();
        for (const std::string& want : c.holds) {
            from = std::find(from, lines.end(), want);
            ASSERT_NE(from, lines.end()) << "no line '" << want << "' (in order)";
        }
        for (const std::string& l : lines) {
            if (l.rfind("cmd ", 0) != 0) continue;
            EXPECT_NE(std::find(c.holds.begin(), c.holds.end(), l), c.holds.end())
                << l << ": what the window's input did is recorded, not the driver's command for it";
        }

        Outcome p = replay(rec, {"--expect-digest", digest_of(r)});
        EXPECT_EQ(p.code, 0) << p.err;
        EXPECT_EQ(digest_of(p), digest_of(r));

        std::vector<std::string> without = lines;
        std::erase_if(without, [&](const std::string& l) { return l.rfind(c.carried_by, 0) == 0; });
        Outcome q = replay(write("without.rec", join_lines(without)));
        EXPECT_EQ(q.code, 0) << q.err;
        ASSERT_EQ(digest_of(q).size(), 16u) << q.out;
        EXPECT_NE(digest_of(q), digest_of(r)) << "the same end without the '" << c.carried_by << "' lines";
    }
}

// A session killed while it plays (as a crash would end it) leaves a recording of whole lines
// up to the moment it died; it plays to its last line and says it has no end, and the same
// lines with an end are a whole recording.
TEST_F(Replay, ASessionKilledOnTheWayReplaysToWhereItStopped) {
    const fs::path rec = dir_ / "killed.rec";
    const std::vector<std::string> args =
        record_args("wait 1\nclick btn_Play\nset a int 3\nautoplay on 0.9\nwait 100000\n", rec,
                    {"--store", ":memory:", "--seed", "3"});
    testkit::Process game(testkit::command(RIMSHOT_BINARY, args));
    ASSERT_TRUE(game.started()) << game.wait().err;
    // Killed once it has played a few seconds under the built-in player.
    auto frames_recorded = [&] {
        const std::string text = read_file(rec);
        size_t count = 0;
        for (size_t i = text.find("\nframe "); i != std::string::npos; i = text.find("\nframe ", i + 1)) ++count;
        return count;
    };
    bool exited = false;
    while (frames_recorded() < 400 && !exited) {
        usleep(20'000);
        exited = !game.running();
    }
    ASSERT_FALSE(exited) << "the recorded session ended by itself (exit code " << game.wait().code << "):\n"
                         << game.wait().err << read_file(rec).substr(0, 400);
    game.kill(SIGKILL);
    game.wait();

    const std::string text = read_file(rec);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the recording ends on a whole line";
    const std::vector<std::string> lines = split_lines(text);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "end"), lines.end());
    const size_t frames = frames_recorded();
    auto n = [](size_t line) { return ":" + std::to_string(line) + ": "; };

    struct Case {
        const char* name;
        std::string tail;  // written after what the killed session left
        int code;
        std::string says;  // the one line on stderr ("": none, and a digest on stdout)
    };
    const Case cases[] = {
        {"as it was left", "", 2,
         n(lines.size()) + "the recording stops without its end (the session did not end cleanly)"},
        {"played to its last line, which does not fit", "launch\n", 2,
         n(lines.size() + 1) + "the recording does not fit: a launch while the game runs"},
        {"with an end", "kill\nend " + std::to_string(frames) + "\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = c.tail.empty() ? rec : write("tailed.rec", text + c.tail);
        Outcome p = replay(f);
        EXPECT_EQ(p.code, c.code) << p.err;
        if (c.says.empty()) {
            EXPECT_EQ(p.err, "");
            EXPECT_EQ(digest_of(p).size(), 16u) << p.out;
        } else {
            EXPECT_EQ(p.out, "") << "no digest for a session that did not end";
            EXPECT_EQ(p.err, "rimshot: " + f.string() + c.says + "\n");
        }
    }
}
