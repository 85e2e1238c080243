// The scenario driver: its pieces in-process (paths, comparisons, the command line, script
// lines), then end to end through the real binary with scripts written to temporary files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "app/json_path.h"
#include "app/options.h"
#include "app/script.h"
#include "app/session.h"
#include "app/video_break.h"
#include "engine/platform/clock.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui.h"
#include "support/process.h"
#include "support/scratch.h"
#include "test_support.h"

using nlohmann::json;
using testkit::Outcome;
namespace fs = std::filesystem;

namespace {

// Parses a path that is expected to be valid. The failure is recorded with EXPECT because ASSERT
// cannot be used in a function that returns a value. It does not check that the whole text was
// consumed.
std::vector<rimshot::PathStep> path_of(const std::string& s) {
    std::vector<rimshot::PathStep> p;
    std::string err;
    size_t pos = 0;
    EXPECT_TRUE(rimshot::parse_path(s, pos, p, err)) << s << ": " << err;
    return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Paths and comparisons

TEST(DriverPath, LooksUpNamesIndicesAndQuotedKeys) {
    json state = json::parse(R"({
        "time": {"real": 1.5, "game": 0.75},
        "store": {"best.score": 12, "name": "ann"},
        "popups": [{"name": "pause"}, {"name": "shop"}],
        "top key": true
    })");
    struct Case {
        const char* path;
        json want;
    };
    // A step that cannot be followed gives null and not an error, whether the index is past the
    // end, the name is missing or the value is of the wrong kind. A script can therefore test for
    // absence with == null.
    const Case cases[] = {
        {"time.real", 1.5},
        {"time", json{{"real", 1.5}, {"game", 0.75}}},
        {R"(store["best.score"])", 12},
        {"store.name", "ann"},
        {"popups[1].name", "shop"},
        {R"(["top key"])", true},
        {"popups[2].name", nullptr},  // past the end
        {"time.real.x", nullptr},     // into a number
        {"popups.name", nullptr},     // a name on an array
        {"store[0]", nullptr},        // an index on an object
        {"nothing.at.all", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(rimshot::lookup(state, path_of(c.path)), c.want) << c.path;
}

TEST(DriverPath, StopsAtTheFirstBlankAndRejectsMalformedPaths) {
    std::vector<rimshot::PathStep> p;
    std::string err;
    size_t pos = 0;
    std::string line = R"(store["a b"].c == 3)";
    ASSERT_TRUE(rimshot::parse_path(line, pos, p, err)) << err;
    // parse_path moves pos to the first blank outside quotes and leaves the rest of the line for
    // the operator and the value. The blank inside the quoted key belongs to the key.
    EXPECT_EQ(line.substr(pos), " == 3");
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].key, "store");
    EXPECT_EQ(p[1].key, "a b");
    EXPECT_EQ(p[2].key, "c");

    // A bracket may open a path or follow a name directly, but a name after a closing bracket
    // needs its dot, and a dot must be followed by a name. So a[1]b and a.[0] are both refused.
    for (const char* bad : {"", "a..b", ".a", "a.", "a[", "a[x]", "a[1", "a[\"k]", "a]b", "a[1]b", "a.[0]"}) {
        // pos is both input and output, so it has to go back to 0 before each text.
        pos = 0;
        EXPECT_FALSE(rimshot::parse_path(bad, pos, p, err)) << bad;
        EXPECT_FALSE(err.empty()) << bad;
    }
}

TEST(DriverCompare, OperatorsTable) {
    using rimshot::CompareOp;
    struct Case {
        json a;
        const char* op;
        json b;
        bool want;
    };
    // Numbers are compared by value with a small tolerance: 1.0000001 equals 1, but 1.001 does
    // not. In the signed case, turning -1 into an unsigned number would give the very value it is
    // compared with, and < would be false. Values of different kinds are unequal, and an ordering
    // between them is false.
    const Case cases[] = {
        {3, "==", 3, true},
        {3, "==", 3.0, true},        // an integer and a float of the same value
        {1.0000001, "==", 1, true},  // sums of float frame steps
        {1.001, "==", 1, false},
        {3, "!=", 4, true},
        {3, "<", 4, true},
        {4, "<", 4, false},
        {4, "<=", 4, true},
        {5, ">", 4.5, true},
        {4, ">=", 5, false},
        {-1, "<", 18446744073709551615ull, true},  // signed against unsigned
        {"menu", "==", "menu", true},
        {"a", "<", "b", true},
        {nullptr, "==", nullptr, true},
        {nullptr, "!=", 0, true},
        {true, "==", 1, false},  // a flag is not a number
        {json::array({1, 2.0}), "==", json::array({1.0, 2}), true},
        {json{{"w", 540}, {"h", 960}}, "==", json{{"h", 960}, {"w", 540}}, true},
        {json{{"w", 540}}, "==", json{{"w", 540}, {"h", 960}}, false},
        {"3", "<", 4, false},  // order needs two numbers or two strings
        {nullptr, ">=", 0, false},
    };
    for (const Case& c : cases) {
        CompareOp op;
        ASSERT_TRUE(rimshot::parse_op(c.op, op)) << c.op;
        EXPECT_EQ(rimshot::compare(c.a, op, c.b), c.want) << c.a << " " << c.op << " " << c.b;
    }
    CompareOp op;
    // The spelling must match in full: a valid operator with a character too many or too few is
    // refused, and so is an empty one.
    for (const char* bad : {"=", "===", "<>", "=>", ""}) EXPECT_FALSE(rimshot::parse_op(bad, op)) << bad;
}

// ---------------------------------------------------------------------------------------------
// The command line

TEST(DriverOptions, ReadsEveryOption) {
    auto r = rimshot::parse_options({"--headless", "--script", "a.txt", "--store", ":memory:", "--seed", "42",
                                     "--clock", "2024-03-01T08:00:00", "--screen", "1080x1920", "--device-model",
                                     "Phone 7", "--frames", "10", "--no-videos", "--verbose", "--demo"});
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a.txt");
    // The store and the clock are optional values, so an option that was never given can be told
    // from one given as empty text; the fallback makes a missing one fail the comparison.
    EXPECT_EQ(o.store.value_or(""), ":memory:");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.clock.value_or(""), "2024-03-01T08:00:00");
    EXPECT_EQ(o.screen_w, 1080);
    EXPECT_EQ(o.screen_h, 1920);
    EXPECT_EQ(o.device_model, "Phone 7");
    EXPECT_EQ(o.frames, 10);
    EXPECT_TRUE(o.no_videos);
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.demo);

    // A value may also be joined to its option with an equals sign, and a script named - is
    // accepted as a value, not taken for an option.
    auto eq = rimshot::parse_options({"--headless", "--script=-", "--screen=300x400"});
    ASSERT_TRUE(eq.ok()) << eq.error;
    EXPECT_EQ(eq.options.script, "-");
    EXPECT_EQ(eq.options.screen_w, 300);

    // No arguments at all is a valid command line: a window of 540x960.
    auto plain = rimshot::parse_options({});
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(plain.options.headless);
    EXPECT_EQ(plain.options.screen_w, 540);
    EXPECT_EQ(plain.options.screen_h, 960);
}

TEST(DriverOptions, BadOptionsNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Some cases are wrong only in combination. --script needs --headless, and --headless needs a
    // script or a frame count, so the message has to name the missing partner. A safe area is
    // refused together with recording or replaying.
    const Case cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"stray"}, "stray"},
        {{"--screen", "540"}, "--screen"},
        {{"--screen", "0x960"}, "--screen"},
        {{"--screen", "-5x960"}, "--screen"},
        {{"--screen"}, "--screen"},
        {{"--seed", "x1"}, "--seed"},
        {{"--seed", "-3"}, "--seed"},
        {{"--frames", "1.5"}, "--frames"},
        {{"--script", "a.txt"}, "--headless"},
        {{"--headless"}, "--script"},
        {{"--headless", "--frames", "1", "--fullscreen"}, "--fullscreen"},
        {{"--help=yes"}, "--help"},
        {{"--safe-area", "1,2,3"}, "--safe-area"},
        {{"--safe-area", "1,2,3,4,5"}, "--safe-area"},
        {{"--safe-area", "a,0,0,0"}, "--safe-area"},
        {{"--safe-area", "-1,0,0,0"}, "--safe-area"},
        {{"--safe-area", "1.5,0,0,0"}, "--safe-area"},
        {{"--safe-area", ",0,0,0"}, "--safe-area"},
        {{"--safe-area"}, "--safe-area"},
        {{"--headless", "--frames", "1", "--safe-area", "600,0,400,0"}, "--safe-area"},
        {{"--headless", "--frames", "1", "--screen", "400x800", "--safe-area", "0,150,0,60"}, "--safe-area"},
        {{"--record", "a.rec", "--safe-area", "10,0,10,0"}, "--safe-area"},
        {{"--replay", "a.rec", "--safe-area", "10,0,10,0"}, "--safe-area"},
    };
    for (const Case& c : cases) {
        auto r = rimshot::parse_options(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        // The message must name the option at fault and stay on one line, which keeps it readable
        // in a terminal and in a log.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
    }
}

TEST(DriverScript, SkipsBlanksAndCommentsAndCountsLines) {
    std::istringstream in("# heading\n\nframes 3   # three\n  expect x == \"#1\"\r\nset k text a#b\n#\n");
    int n = 0;
    std::string text;
    bool too_long = false;
    ASSERT_TRUE(rimshot::next_script_line(in, n, text, too_long));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(text, "frames 3");
    ASSERT_TRUE(rimshot::next_script_line(in, n, text, too_long));
    EXPECT_EQ(n, 4);
    // The # follows a quote mark and not a blank, so it does not start a comment.
    EXPECT_EQ(text, "expect x == \"#1\"");
    ASSERT_TRUE(rimshot::next_script_line(in, n, text, too_long));
    EXPECT_EQ(n, 5);
    EXPECT_EQ(text, "set k text a#b");  // a # inside a word is text, not a comment
    EXPECT_FALSE(rimshot::next_script_line(in, n, text, too_long));

    rimshot::Words w("set  name   text  two words ");
    EXPECT_EQ(w.next(), "set");
    EXPECT_EQ(w.next(), "name");
    EXPECT_EQ(w.next(), "text");
    // rest drops the blanks before and after the remaining text, while next takes one word at a
    // time whatever the gap between words.
    EXPECT_EQ(w.rest(), "two words");
}

// ---------------------------------------------------------------------------------------------
// End to end: the real binary runs scripts written to temporary files.

namespace {

// Runs the real binary as a child process and looks at its exit code and output. In these tests 0
// means the run went through, 1 that an expect or until did not hold, 2 a bad script line or
// option, and 3 that no window could be opened. Each test gets its own fixture and so its own
// scratch directory.
class DriverRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing here needs a display or a sound card.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The last argument of 0 keeps a driver that the environment already names; the cache
        // directory above is set with 1 and replaces what is there. The child processes inherit
        // these values.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Windowed runs here keep no painted art: the user's cache is not the tests' business.
        setenv("RIMSHOT_CACHE_DIR", "", 1);
    }

    /// Runs the binary with these arguments (its environment this process's, then `env`'s
    /// NAME=VALUE words, without the names in `unset`).
    Outcome exec(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                 const std::vector<std::string>& unset = {}) {
        // The environment changes are applied to the child only, so one test's settings do not
        // leak into the next.
        testkit::Command c = testkit::command(RIMSHOT_BINARY, args);
        c.env = env;
        c.unset_env = unset;
        return testkit::run(c);
    }

    /// Writes the script to a file and runs it headless (by default with an in-memory store).
    Outcome script(const std::string& text, std::vector<std::string> extra = {"--store", ":memory:"}) {
        extra.push_back("--demo");  // the scene these tests drive, whichever game the binary runs
        // The counter gives each script of a test its own file, so a later run does not overwrite
        // an earlier one.
        fs::path f = dir_ / ("script" + std::to_string(++scripts_) + ".txt");
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // the binary starts to read it.
        std::ofstream(f) << text;
        std::vector<std::string> args = {"--headless", "--script", f.string()};
        // Extra arguments replace the default ones. A test that passes its own has to name a store
        // again if it wants the in-memory one.
        args.insert(args.end(), extra.begin(), extra.end());
        return exec(args);
    }

    /// The one JSON value a script printed on line `i` of its output.
    static json line_json(const Outcome& r, size_t i) {
        auto l = r.lines();
        if (i >= l.size()) {
            ADD_FAILURE() << "no output line " << i << " in:\n" << r.out << r.err;
            return nullptr;
        }
        // With exceptions off, text that is not JSON gives a discarded value, so the failure can
        // be reported together with the offending line.
        json j = json::parse(l[i], nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not JSON: " << l[i];
        return j;
    }

    // scratch_ must stay declared before dir_, since members are initialised in that order and
    // dir_ copies its path.
    const testkit::ScratchDir scratch_;
    const fs::path dir_ = scratch_.path;
    int scripts_ = 0;
};

}  // namespace

TEST_F(DriverRun, StateIsOneLineOfJsonWithTheDocumentedFields) {
    // state is the first command that needs a running game. The script has no launch line, so the
    // driver starts the game for it.
    Outcome r = script("use demo\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines().size(), 1u) << r.out;
    json s = line_json(r, 0);
    for (const char* f :
         {"frame", "time", "scene", "screen", "screen_size", "ui_input", "popups", "store", "audio", "urls_opened",
          "videos_pending", "renderer", "clock", "device", "autoplay", "game_name", "version"})
        EXPECT_TRUE(s.contains(f)) << f;
    EXPECT_TRUE(s["frame"].is_number_integer());
    for (const char* f : {"real", "game", "scale"}) EXPECT_TRUE(s["time"][f].is_number()) << f;
    EXPECT_EQ(s["scene"], 0);
    // No --screen is given, and this headless run reports 1080x1920, unlike the 540x960 of the
    // plain windowed options. Pixel positions in these scripts depend on that size.
    EXPECT_EQ(s["screen_size"], (json{{"w", 1080}, {"h", 1920}}));
    EXPECT_EQ(s["ui_input"], true);
    EXPECT_TRUE(s["popups"].is_array());
    for (const char* f : {"started", "dropped", "busy", "master"}) EXPECT_TRUE(s["audio"][f].is_number()) << f;
    EXPECT_TRUE(s["urls_opened"].is_array());
    EXPECT_EQ(s["videos_pending"], 0);
    EXPECT_FALSE(s["renderer"].get<std::string>().empty());
}

TEST_F(DriverRun, FramesWaitAndTheFingerCountFrames) {
    // press and release take one frame each, tap two; wait rounds S·60 up.
    Outcome r = script(
        "frames 0\nprint frame\n"
        "frames 3\nprint frame\n"
        "wait 1.1\nprint frame\n"   // 66 frames, not 67
        "wait 0.01\nprint frame\n"  // ceil(0.6) = 1
        "press 10 10\nmove 20 20\nrelease\nprint frame\n"
        "tap 100 100\nprint frame\n"
        "expect time.real == 1.25\n"
        "expect time.scale == 1\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // The count goes from 70 to 73 over press, move and release, so a move takes a frame too. Then
    // 75 frames at 1/60 s make the 1.25 s that the script compares exactly with ==.
    std::vector<std::string> want = {"0", "3", "69", "70", "73", "75"};  // 75 frames: 1.25 s
    EXPECT_EQ(r.lines(), want);
}

TEST_F(DriverRun, TapClickFindAndScreenshotReachTheScene) {
    fs::path png = dir_ / "shot.png";
    Outcome r = script(
        "demo_ball 0 -4 0 -2\n"
        "frames 1\n"
        "find Ball\n"
        "tapw 0 -4.05\n"  // through the camera onto the ball: a knock
        "expect demo.knocks == 1\n"
        "expect demo.ball.vy > 5\n"
        "click btn_Demo\n"
        "expect demo.clicks == 1\n"
        "expect audio.started == 2\n"
        "find btn_Demo\n"
        "find No_Such_Object\n"
        "screenshot " +
        png.string() + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // An expect that holds prints nothing, so the output has one line for each find: the ball, the
    // button and the unknown name.
    json ball = line_json(r, 0);
    EXPECT_EQ(ball["name"], "Ball");
    EXPECT_NEAR(ball["position"]["x"].get<double>(), 0, 1e-3);
    EXPECT_EQ(ball["ui"], false);
    // The ball is drawn about where the camera puts (0, -4): a 1080x1920 screen, 120 px a unit.
    json rect = ball["screen"];
    // The centre of the rectangle is its left edge plus half its width, and world x = 0 falls on
    // 540, half of the 1080 pixels.
    EXPECT_NEAR(rect["x"].get<double>() + rect["w"].get<double>() / 2, 540, 2);
    EXPECT_GT(rect["w"].get<double>(), 100);
    json button = line_json(r, 1);
    EXPECT_EQ(button["ui"], true);
    EXPECT_NEAR(button["screen"]["x"].get<double>() + button["screen"]["w"].get<double>() / 2, 540, 1);
    // find answers null for a name that does not exist and the script goes on, whereas click on an
    // unknown button stops it.
    EXPECT_EQ(r.lines().at(2), "null");
    std::string bytes = read_file(png);
    ASSERT_GT(bytes.size(), 8u);
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST_F(DriverRun, PressOnTheUiDoesNotReachTheWorld) {
    // The ball rests on the ground just above the button; a press on the button is within the
    // ball's reach, but the button takes it. The same distance above the ball knocks it.
    Outcome r = script(
        "demo_ball 0 -5.45\nframes 1\n"
        "click btn_Demo\n"
        "expect demo.clicks == 1\n"
        "expect demo.knocks == 0\n"
        "demo_ball 0 -5.45\nframes 1\n"
        "tapw 0 -3.95\n"
        "expect demo.knocks == 1\n");
    // The checks are made by the script's own expects; one that fails changes the exit code and
    // puts its text on standard error. In the second half, the press at -3.95 is 1.5 above the
    // ball's centre at -5.45.
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(DriverRun, ClockSetAddAndRunningWithFrames) {
    Outcome r = script(
        "clock set 2024-02-28T23:59:30\n"
        "launch\n"
        "print clock\n"
        "wait 30\n"
        "print clock\n"
        "clock add 1h30m\n"
        "print clock\n"
        "clock add -2d\n"
        "print clock\n",
        {"--store", ":memory:", "--clock", "2020-01-01T00:00:00", "--screen", "270x480"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The clock set before launch wins over --clock. Starting half a minute before midnight, 30 s
    // of frames carry it into leap day, then 1h30m is added and two days are taken off. print
    // writes JSON, which is why the expected texts include their quotes.
    std::vector<std::string> want = {"\"2024-02-28T23:59:30\"", "\"2024-02-29T00:00:00\"", "\"2024-02-29T01:30:00\"",
                                     "\"2024-02-27T01:30:00\""};
    EXPECT_EQ(r.lines(), want);
}

TEST_F(DriverRun, VideoAnswersTheOldestRequest) {
    Outcome r = script(
        "click btn_DemoVideo\n"
        "expect videos_pending == 1\n"
        "video finished\n"
        "expect videos_pending == 0\n"
        "expect demo.rewards == 1\n"
        "click btn_DemoVideo\n"
        "video skipped\n"
        "expect demo.video == \"skipped\"\n"
        "click btn_DemoVideo\n"
        "video failed\n"
        "expect demo.video == \"failed\"\n"
        "expect demo.rewards == 1\n");
    // Each answer empties the queue, and only a finished video adds to the rewards, so the count
    // is still 1 after the skipped and the failed one.
    EXPECT_EQ(r.code, 0) << r.err;

    // Switched off, a request fails in the frame it is made (the click's last), with no answer
    // from the script, and no answer of the script counts.
    Outcome off = script("click btn_DemoVideo\nexpect videos_pending == 0\nexpect demo.video == \"failed\"\n",
                         {"--store", ":memory:", "--no-videos"});
    EXPECT_EQ(off.code, 0) << off.err;
    for (const char* answer : {"finished", "skipped", "failed"}) {
        SCOPED_TRACE(answer);
        Outcome late =
            script(std::string("click btn_DemoVideo\nvideo ") + answer + "\n", {"--store", ":memory:", "--no-videos"});
        EXPECT_EQ(late.code, 2);
        EXPECT_NE(late.err.find("script:2: video: videos are switched off (--no-videos)"), std::string::npos)
            << late.err;
    }
}

TEST_F(DriverRun, LinksAreRecordedNotOpened) {
    Outcome r = script("click btn_DemoLink\nprint urls_opened\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // The whole list is compared, so a link recorded twice for one click would fail as well.
    EXPECT_EQ(line_json(r, 0), json::array({"https://example.com/rimshot"}));
}

TEST_F(DriverRun, SetBeforeLaunchIsVisibleAfterItWithItsType) {
    Outcome r = script(
        "set a int 3\n"
        "set b float 0.7\n"
        "set c text two words  # not part of the text\n"
        "set d text \"quoted # kept\"\n"
        "set gone int 1\n"
        "unset gone\n"
        "launch\n"
        "set e int -5\n"
        "print store\n"
        "expect store.a == 3\n"
        "expect store.b == 0.7\n"
        "expect store.c == \"two words\"\n"
        "expect store.gone == null\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // The keys set before launch and the one set while the game runs end up in the same store,
    // each with the type it was given.
    json store = line_json(r, 0);
    EXPECT_TRUE(store["a"].is_number_integer());
    EXPECT_TRUE(store["b"].is_number_float());
    EXPECT_EQ(store["b"].dump(), "0.7");  // what was written, not 0.699999988
    EXPECT_EQ(store["c"], "two words");
    EXPECT_EQ(store["d"], "quoted # kept");
    EXPECT_EQ(store["e"], -5);
    // The script's == null would also hold for a key that exists with a null value, so the key
    // itself is looked for here.
    EXPECT_FALSE(store.contains("gone"));
}

TEST_F(DriverRun, RestartKeepsTheStoreAndStartsAFreshGame) {
    // The same script runs against both kinds of store. A restart sets the frame count and the
    // demo's clicks back to 0, while the store keeps what was set before the launch and during
    // play.
    const std::string body =
        "set kept int 7\n"
        "launch\n"
        "click btn_Demo\n"
        "set during text yes\n"
        "frames 10\n"
        "restart\n"
        "expect frame == 0\n"
        "expect demo.clicks == 0\n"
        "expect store.kept == 7\n"
        "expect store.during == \"yes\"\n"
        "quit\n"
        "expect store.kept == 7\n";  // a command after quit launches again
    // Even the in-memory store survives restart and quit, because it lasts for the whole run of
    // the binary and not for one game.
    Outcome mem = script(body);
    EXPECT_EQ(mem.code, 0) << mem.err;

    // After the same script, a second process opens the file and must find both values, which
    // shows that they reached the disk.
    fs::path db = dir_ / "settings.db";
    Outcome file = script(body, {"--store", db.string()});
    EXPECT_EQ(file.code, 0) << file.err;
    // A later process sees what the first one wrote.
    Outcome again = script("expect store.kept == 7\nexpect store.during == \"yes\"\n", {"--store", db.string()});
    EXPECT_EQ(again.code, 0) << again.err;
}

TEST_F(DriverRun, AutoplayKeepsTheBallUpAndIsDeterministic) {
    const std::string body = "autoplay on 0.7\nwait 20\nprint demo.knocks\nstate\n";
    // Every frame is drawn: a small screen of the same shape keeps twenty seconds cheap.
    const std::vector<std::string> args{"--store",  ":memory:", "--seed", "5", "--clock", "2024-01-01T00:00:00",
                                        "--screen", "270x480"};
    // Seed, clock, screen and script are the same for both runs, so nothing is left that may
    // differ between them. The full output is compared as text, including the state line.
    Outcome a = script(body, args);
    Outcome b = script(body, args);
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    // More than three knocks in twenty seconds shows that the autoplay really plays; two idle runs
    // would be equal too.
    EXPECT_GT(std::stoi(a.lines().at(0)), 3);
    EXPECT_EQ(a.out, b.out);

    Outcome off = script("autoplay on\nframes 60\nautoplay off\nframes 1\nexpect autoplay.on == false\n");
    EXPECT_EQ(off.code, 0) << off.err;
}

TEST_F(DriverRun, UntilRunsFramesUntilTheConditionHoldsOrFailsLikeExpect) {
    // The first until stops at frame 30. The second already holds, so it runs no frame and the
    // count stays at 30.
    Outcome r = script("until 5 frame >= 30\nprint frame\nuntil 5 frame >= 10\nprint frame\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"30", "30"})) << "checked before each frame";

    // Half a second is 30 frames, so the wait gives up at frame 30 and reports that value as the
    // actual one.
    Outcome late = script("until 0.5 frame >= 1000\nprint frame\n");
    EXPECT_EQ(late.code, 1);
    EXPECT_NE(late.err.find("script:1: until 0.5 frame >= 1000 failed: expected >= 1000 within 0.5 s, actual 30"),
              std::string::npos)
        << late.err;

    // A malformed until ends with 2, so it can be told from a condition that was never met, which
    // ends with 1.
    for (const char* bad : {"until frame >= 3\n", "until -1 frame >= 3\n", "until 5 frame\n", "until 5 frame >= \n"}) {
        Outcome b = script(bad);
        EXPECT_EQ(b.code, 2) << bad << b.err;
    }
}

TEST_F(DriverRun, ExpectFailureShowsExpectedAndActual) {
    Outcome r = script("frames 3\n# a comment\n\nexpect frame == 99\nframes 1\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("script:4:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("expected == 99"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("actual 3"), std::string::npos) << r.err;

    Outcome order = script("expect time.game >= 5\n");
    EXPECT_EQ(order.code, 1);
    EXPECT_NE(order.err.find("script:1: expect time.game >= 5 failed"), std::string::npos) << order.err;
}

TEST_F(DriverRun, BadLinesStopWithTheirLineNumber) {
    struct Case {
        const char* script;
        int line;
        const char* says;
    };
    // Where the mistake is not on the first line, the lines before it are valid or skipped, so the
    // number has to come from the script file and not from a count of commands. The value
    // 3000000000 is refused because it does not fit a signed 32-bit integer.
    const Case cases[] = {
        {"frames 2\njump 3\n", 2, "unknown command 'jump'"},
        {"frames x\n", 1, "bad frame count"},
        {"frames -1\n", 1, "bad frame count"},
        {"frames 3 4\n", 1, "unexpected"},
        {"wait soon\n", 1, "bad number"},
        {"wait -1\n", 1, "out of range"},
        {"press 10\n", 1, "missing coordinate"},
        {"tap a b\n", 1, "bad coordinate 'a'"},
        {"release\n", 1, "release without a press"},
        {"click btn_Nope\n", 1, "no button named 'btn_Nope'"},
        {"find\n", 1, "missing object name"},
        {"# header\n\nclick\n", 3, "missing button name"},
        {"expect frame ~ 3\n", 1, "unknown operator"},
        {"expect frame == menu\n", 1, "not a JSON value"},
        {"expect frame ==\n", 1, "missing value"},
        {"print a..b\n", 1, "empty name"},
        {"video finished\n", 1, "no rewarded-video request is waiting"},
        {"video maybe\n", 1, "unknown video answer"},
        {"clock set 2024-13-01T00:00:00\n", 1, "not a date and time"},
        {"clock add 5x\n", 1, "not a duration"},
        {"clock stop\n", 1, "unknown clock action"},
        {"set k int 1.5\n", 1, "not an int"},
        {"set k int 3000000000\n", 1, "not an int"},
        {"set k float abc\n", 1, "not a float"},
        {"set k bool 1\n", 1, "unknown type"},
        {"set k int\n", 1, "missing argument"},
        {"autoplay maybe\n", 1, "neither on nor off"},
        {"autoplay on 2\n", 1, "bad skill"},
        {"launch\nlaunch\n", 2, "already running"},
        {"quit\n", 1, "not running"},
        {"demo_ball 1\n", 1, "usage: demo_ball"},
        {"screenshot /nonexistent-dir/x.png\n", 1, "cannot write the screenshot"},
        {"use nothing\n", 1, "unknown game"},
        {"launch\nuse demo\n", 2, "the game is running"},
    };
    for (const Case& c : cases) {
        Outcome r = script(c.script);
        EXPECT_EQ(r.code, 2) << c.script << r.err;
        std::string where = "script:" + std::to_string(c.line) + ":";
        // rfind from position 0 succeeds only at the very start, so the message must begin with
        // the place of the error.
        EXPECT_EQ(r.err.rfind(where, 0), 0u) << c.script << " -> " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.script << " -> " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
}

// A line past 1 MiB is refused as it is read (from a file, from standard input, a recording's
// too), without reading on to its end, and a message quotes only a short part of a bad word.
TEST_F(DriverRun, ALineTooLongIsRefusedAsItIsReadAndMessagesQuoteAShortPart) {
    // One byte past the limit, the shortest line that must be refused.
    const std::string huge(rimshot::kMaxScriptLine + 1, 'x');
    struct Case {
        const char* why;
        std::vector<std::string> args;
        std::string input;  // standard input
        int code;
        std::string says;
    };
    // /dev/zero never gives a line end or an end of file, so a reader without a limit would not
    // return from it. In the case at the bound, the 4 bytes of "tap ", the word of the limit minus
    // 6 and the 2 bytes of " 1" add up to exactly the limit, so the line is read and only its
    // coordinate is refused.
    const Case cases[] = {
        {"a script of endless zero bytes",
         {"--headless", "--script", "/dev/zero"},
         "",
         2,
         "script:1: a line longer than 1048576 bytes (1 MiB): refused as it is read"},
        {"a long line on standard input",
         {"--headless", "--script", "-"},
         "frames 1\n" + huge + "\nframes 1\n",
         2,
         "script:2: a line longer than 1048576 bytes"},
        {"a line just at the bound is read, its bad word quoted short",
         {"--headless", "--script", "-"},
         "tap " + std::string(rimshot::kMaxScriptLine - 6, 'y') + " 1\n",
         2,
         "script:1: bad coordinate '" + std::string(60, 'y') + "... (" + std::to_string(rimshot::kMaxScriptLine - 6) +
             " bytes)'"},
        {"an unknown command of a long word",
         {"--headless", "--script", "-"},
         std::string(5000, 'z') + "\n",
         2,
         "unknown command '" + std::string(60, 'z') + "... (5000 bytes)'"},
        {"a recording of endless zero bytes",
         {"--replay", "/dev/zero"},
         "",
         2,
         "rimshot: /dev/zero:1: longer than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = c.args;
        // Only the script cases take these arguments; the replay case is passed on as it stands.
        if (args[0] == "--headless") args.insert(args.end(), {"--store", ":memory:", "--demo", "--no-draw"});
        testkit::Command cmd = testkit::command(RIMSHOT_BINARY, args);
        cmd.input = c.input;
        const Outcome r = testkit::run(cmd);
        // The output is cut to 300 characters, so a failure here does not print a megabyte of
        // text.
        EXPECT_EQ(r.code, c.code) << r.err.substr(0, 300);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err.substr(0, 300);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 300u) << "the message repeats what it refuses";
    }
}

TEST_F(DriverRun, ScriptFromStandardInputAndFramesAfterIt) {
    testkit::Command piped =
        testkit::command(RIMSHOT_BINARY, {"--headless", "--demo", "--script", "-", "--store", ":memory:"});
    // The text goes to the child's standard input, and the script named - reads it from there.
    piped.input = "frames 2\nprint frame\n";
    const Outcome from_stdin = testkit::run(piped);
    ASSERT_EQ(from_stdin.code, 0) << from_stdin.err;
    EXPECT_EQ(from_stdin.out, "2\n");

    // --frames runs after the script (or alone), then the game closes cleanly.
    Outcome after = script("frames 2\n", {"--store", (dir_ / "f.db").string(), "--frames", "5"});
    // The exit code of 0 shows that extra frames are accepted after a script; the next run shows
    // that a frame count is enough without one.
    EXPECT_EQ(after.code, 0) << after.err;
    Outcome frames_only = exec({"--headless", "--frames", "30", "--store", ":memory:", "--demo"});
    EXPECT_EQ(frames_only.code, 0) << frames_only.err;
}

TEST_F(DriverRun, CommandLineAndStartUpProblems) {
    Outcome help = exec({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);

    // The version is the project's own, in --version and in the state alike.
    Outcome version = exec({"--version"});
    EXPECT_EQ(version.code, 0);
    // Only the beginning is compared, because what follows the version in brackets depends on the
    // build.
    EXPECT_EQ(version.out.rfind(std::string("rimshot ") + RIMSHOT_PROJECT_VERSION + " (", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("renderer: "), std::string::npos) << version.out;
    Outcome state_version = script("print version\n");
    EXPECT_EQ(state_version.code, 0) << state_version.err;
    EXPECT_EQ(state_version.out, std::string("\"") + RIMSHOT_PROJECT_VERSION + "\"\n");

    Outcome bad = exec({"--screen", "huge"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--screen"), std::string::npos);
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;

    Outcome missing = exec({"--headless", "--script", (dir_ / "nope.txt").string()});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("nope.txt"), std::string::npos);

    Outcome bad_clock = script("frames 1\n", {"--store", ":memory:", "--clock", "yesterday"});
    EXPECT_EQ(bad_clock.code, 2);
    EXPECT_NE(bad_clock.err.find("--clock"), std::string::npos);

    // A store that cannot be used: one line naming it, and no game.
    fs::path blocker = dir_ / "file";
    std::ofstream(blocker) << "x";
    Outcome unusable = script("frames 1\n", {"--store", (blocker / "settings.db").string()});
    EXPECT_NE(unusable.code, 0);
    EXPECT_NE(unusable.err.find("settings.db"), std::string::npos) << unusable.err;
    EXPECT_EQ(std::count(unusable.err.begin(), unusable.err.end(), '\n'), 1) << unusable.err;

    // A damaged store: one line, and the game goes on with a fresh one.
    fs::path damaged = dir_ / "damaged.db";
    // 4096 bytes of one letter are not a database. Unlike the unusable path, this is not fatal:
    // the run ends with 0, a value can be set and read back, and a single warning line is left.
    std::ofstream(damaged) << std::string(4096, 'z');
    Outcome fresh = script("set k int 1\nexpect store.k == 1\n", {"--store", damaged.string()});
    EXPECT_EQ(fresh.code, 0) << fresh.err;
    EXPECT_EQ(std::count(fresh.err.begin(), fresh.err.end(), '\n'), 1) << fresh.err;
}

TEST_F(DriverRun, WindowWithoutADisplaySaysSoAndPointsToHeadless) {
    // The child is told to use X11 in place of the offscreen driver chosen in SetUp, and the names
    // of both kinds of display are removed, so opening a window has to fail on any machine.
    Outcome r = exec({"--frames", "1"}, {"SDL_VIDEODRIVER=x11"}, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Nothing paces headless drawing but the renderer: frames handed to a software rasteriser
// faster than it draws them must not pile up in memory. The menu drawn at full size for 600 and
// for 2,400 frames: the longer run stays under a generous bound and hardly above the shorter.
TEST_F(DriverRun, DrawnHeadlessFramesDoNotPileUpInMemory) {
    auto peak_mib = [&](int frames) {
        const Outcome r =
            exec({"--headless", "--screen", "1080x1920", "--store", ":memory:", "--frames", std::to_string(frames)});
        // EXPECT is used because the lambda returns a number, which ASSERT does not allow. A
        // missing measurement is reported, as a peak of 0 would otherwise pass both limits below.
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_GT(r.peak_kb, 0) << "no peak memory for the run";
        return double(r.peak_kb) / 1024.0;
    };
    const double short_run = peak_mib(600);
    const double long_run = peak_mib(2400);
    EXPECT_LT(long_run, 400.0) << "2,400 drawn 1080x1920 frames peaked at " << long_run << " MiB";
    // A 1080x1920 frame at 4 bytes a pixel is about 7.9 MiB, so holding on to some nine of the
    // 1,800 additional frames would already break this limit. The difference leaves out what the
    // program needs in any case.
    EXPECT_LT(long_run - short_run, 64.0) << "600 frames: " << short_run << " MiB, 2,400: " << long_run << " MiB";
}

TEST_F(DriverRun, WindowedLoopRunsAndClosesCleanly) {
    // The offscreen driver stands in for a display: the windowed loop runs its frames and ends.
    fs::path db = dir_ / "w.db";
    Outcome r = exec({"--frames", "20", "--store", db.string(), "--demo"},
                     {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The store file is there after the run, so the windowed path opened the store it was given.
    EXPECT_TRUE(fs::exists(db));
}

// ---------------------------------------------------------------------------------------------
// In-process: the session's two ways of ending, and the window's video break.

namespace {

// Writes a key when destroyed, as a game that saves on the way out would.
class SavesOnExit : public engine::Component {
public:
    // Runs while the application is being taken down, when its store can still be reached. Whether
    // this write survives is what tells kill from close below.
    void on_destroy() override { app().store().set_int("saved_on_exit", 1); }
};

rimshot::GameHooks saving_hooks() {
    rimshot::GameHooks h;
    h.name = "test";
    // Scene 0 is the one a launch starts on, so the saver exists from the start without any
    // script.
    h.setup = [](engine::App& app) {
        app.register_scene(0, [](engine::App& a) { a.create_object("Saver")->add_component<SavesOnExit>(); });
    };
    return h;
}

// The options are filled in by hand and not parsed, so the flag that a screen size was given has
// to be set along with the size. The small screen keeps these runs cheap.
rimshot::Options headless_options() {
    rimshot::Options o;
    o.headless = true;
    o.store = ":memory:";
    o.screen_w = 270;
    o.screen_h = 480;
    o.screen_given = true;
    return o;
}

}  // namespace

TEST(DriverSession, KillDropsWhatTheShutdownWritesAndCloseKeepsIt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    rimshot::Session s(headless_options(), saving_hooks());
    std::string err;
    int code = 0;
    // A session is used in a fixed order: open prepares the store, launch starts a game in it,
    // step runs frames, and kill or close ends the game.
    ASSERT_TRUE(s.open(err, code)) << err;
    ASSERT_TRUE(s.launch(err)) << err;
    s.step(1.f / 60, false);
    s.kill();
    EXPECT_FALSE(s.store().has_key("saved_on_exit"));  // a killed process writes nothing more

    // The session itself survives kill and can launch again on the same store. The key is still
    // missing at this point, so the value read after close comes from the second game.
    ASSERT_TRUE(s.launch(err)) << err;
    s.step(1.f / 60, false);
    s.close();
    EXPECT_EQ(s.store().get_int("saved_on_exit"), 1);
}

TEST(DriverSession, ManualClockRunsWithTheFrames) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    rimshot::Options o = headless_options();
    o.clock = "2024-05-01T10:00:00";
    rimshot::Session s(o, saving_hooks());
    std::string err;
    int code = 0;
    ASSERT_TRUE(s.open(err, code)) << err;
    ASSERT_TRUE(s.launch(err)) << err;
    // 90 frames of 1/60 s are 1.5 s. The formatted time shows whole seconds, so it reads one
    // second past the start and is not rounded up.
    for (int i = 0; i < 90; ++i) s.step(1.f / 60, false);
    EXPECT_EQ(engine::format_date_time(s.clock().now()), "2024-05-01 10:00:01");
    s.close();
}

namespace {

// An application with a video service, the break that shows its requests and a list of the
// answers. The request callback keeps a pointer to the rig, so a rig must stay where it was made.
struct BreakRig {
    engine::App app;
    rimshot::VideoBreak* brk = nullptr;
    engine::InGameVideoService* service = nullptr;
    std::vector<engine::VideoResult> results;

    explicit BreakRig(bool disabled) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string err;
        EXPECT_TRUE(app.module<engine::Renderer>().init_headless(540, 960, err)) << err;
        auto v = std::make_unique<engine::InGameVideoService>();
        v->set_disabled(disabled);
        // Platform takes ownership in the next step. The raw pointer is kept for making requests
        // and stays good as long as the service lives in the application.
        service = v.get();
        app.module<engine::Platform>().set_video_service(std::move(v));
        brk = rimshot::build_video_break(app);
        // One frame runs before the test starts, so the break has been through a frame before the
        // first request arrives.
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.frame(1.f / 60, true);
    }
    void request() {
        // The answer comes later, from within a frame, and is appended to the list; its length
        // therefore shows how often a request was answered.
        service->request([this](engine::VideoResult r) { results.push_back(r); });
    }
    // Press and release each get a frame of their own, since a button needs to see the finger go
    // down before it sees it lift.
    void tap(engine::Vec2 px) {
        app.input().feed_press(px);
        frames(1);
        app.input().feed_release(px);
        frames(1);
    }
};

}  // namespace

TEST(DriverVideoBreak, RunningOutFinishesClosingSkips) {
    BreakRig rig(false);
    EXPECT_FALSE(rig.brk->showing());
    rig.request();
    rig.frames(1);
    ASSERT_TRUE(rig.brk->showing());
    // The countdown runs on real time: a frozen game does not stretch it.
    rig.app.set_time_scale(0);
    // The break ends duration * 60 frames after it appears. The test stops two frames short, where
    // there must be no answer yet, and then goes three further, which allows one frame of
    // rounding.
    rig.frames(int(rig.brk->duration * 60) - 2);
    EXPECT_TRUE(rig.results.empty());
    rig.frames(3);
    ASSERT_EQ(rig.results.size(), 1u);
    EXPECT_EQ(rig.results[0], engine::VideoResult::Finished);
    EXPECT_FALSE(rig.brk->showing());

    // The time scale is still 0, so the second break also opens and reacts to its close button
    // while the game is frozen.
    rig.request();
    rig.frames(30);
    auto& ui = rig.app.module<engine::UiSystem>();
    engine::Button* close = ui.find_button("btn_VideoClose");
    ASSERT_NE(close, nullptr);
    // The button must be active half a second into the break; a tap on an inactive one would give
    // no answer.
    ASSERT_TRUE(ui.is_active(*close));
    rig.tap(ui.screen_center(*close));
    ASSERT_EQ(rig.results.size(), 2u);
    EXPECT_EQ(rig.results[1], engine::VideoResult::Skipped);
    EXPECT_FALSE(rig.brk->showing());
    // With two requests and two answers, nothing may be left waiting for a later answer.
    EXPECT_EQ(rig.service->pending(), 0u);
}

TEST(DriverVideoBreak, SwitchedOffFailsAtOnceWithoutShowing) {
    BreakRig rig(true);
    // One frame is enough for the refusal to arrive, and the request still gets exactly one
    // answer, so a caller is not left waiting.
    rig.request();
    rig.frames(1);
    ASSERT_EQ(rig.results.size(), 1u);
    EXPECT_EQ(rig.results[0], engine::VideoResult::Failed);
    EXPECT_FALSE(rig.brk->showing());
}

// ---------------------------------------------------------------------------------------------
// In-process: `click NAME` with several shown buttons of that name takes the one a finger
// would hit, whichever was made first.

namespace {

// Two same-named buttons over one another, and one elsewhere; each press is stored.
rimshot::GameHooks same_name_hooks(bool upper_first) {
    rimshot::GameHooks h;
    h.name = "test";
    h.setup = [upper_first](engine::App& app) {
        app.register_scene(0, [upper_first](engine::App& a) {
            // Each button gets a canvas of its own, so the canvas order alone decides which one is
            // on top. The reference size of 1080x1920 on a 270x480 screen scales by 1/4, which
            // turns the 300 units of a button into 75 pixels.
            auto make = [&a](const char* canvas_name, int order, const char* key, engine::Vec2 pos) {
                engine::Object* c = a.create_object(canvas_name);
                c->add_component<engine::Canvas>()->sort_order = order;
                c->add_component<engine::CanvasScaler>()->reference_resolution = {1080, 1920};
                engine::Object* o = a.create_object("Same", c);
                auto* rt = o->add_component<engine::RectTransform>();
                rt->set_anchored_position(pos);
                rt->set_size_delta({300, 300});
                o->add_component<engine::Image>();
                auto* b = o->add_component<engine::Button>();
                engine::App* app_ptr = &a;
                // The key is copied into a string that the handler holds, so the handler does not
                // depend on the pointer passed in.
                std::string k = key;
                b->on_click.add([app_ptr, k] { app_ptr->store().set_int(k, app_ptr->store().get_int(k) + 1); }, b);
            };
            // The positions and orders stay the same and only the order of creation changes. A
            // search that took the first or the last button made would fail in one of the two
            // runs.
            if (upper_first) make("Upper", 5, "upper", {0, 0});
            make("Lower", 1, "lower", {0, 0});
            if (!upper_first) make("Upper", 5, "upper", {0, 0});
        });
    };
    return h;
}

}  // namespace

TEST(DriverClick, OfSeveralShownButtonsOfOneNameTheTopmostIsClicked) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (bool upper_first : {true, false}) {
        SCOPED_TRACE(upper_first ? "the upper one made first" : "the lower one made first");
        rimshot::Session session(headless_options(), same_name_hooks(upper_first));
        std::string err;
        int code = 0;
        ASSERT_TRUE(session.open(err, code)) << err;
        std::ostringstream out, errs;
        // The driver runs here without a child process, on a session that is open but not
        // launched; the script's first command starts the game. Output and errors go to the two
        // string streams.
        rimshot::ScenarioDriver driver(session, out, errs);
        // The upper button must be pressed exactly once. The lower one's key must be missing
        // altogether, since its handler writes the key on the first press.
        std::istringstream in("frames 1\nclick Same\nexpect store.upper == 1\nexpect store.lower == null\n");
        EXPECT_EQ(driver.run(in), 0) << errs.str();
    }
}
