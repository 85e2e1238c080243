// The developer console through the real game: scripts run in-process against a headless
// session of the main game whose store is a file (the history lives beside it), typing and keys
// going through the console's real text line frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "script_fixture.h"
#include "support/scratch.h"
#include "test_support.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code = 0;
    std::string out, err;
    std::vector<json> printed;  // every output line, as JSON
};

// A folder with the settings store and the console's history beside it.
class GameFolder : public testkit::ScratchDir {
public:
    std::string store() const { return (path / "store.db").string(); }
    fs::path history() const { return path / "console_history.txt"; }

    // Runs a script against a fresh session of the main game on this folder's store, as one
    // launch of the game would.
    Outcome run(const std::string& script) const {
        const script_test::ScriptRun run = script_test::run_game_script(script, store());
        Outcome r{run.code, run.out, run.err, {}};
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) r.printed.push_back(json::parse(line, nullptr, false));
        return r;
    }
};

// What a typed line answered: the console's lines after its "> LINE" echo.
std::vector<std::string> answer(const json& lines, const std::string& typed) {
    std::vector<std::string> all = lines.get<std::vector<std::string>>();
    auto echo = std::find(all.rbegin(), all.rend(), "> " + typed);
    if (echo == all.rend()) return {"(no echo of '" + typed + "')"};
    return {echo.base(), all.end()};
}

bool has_line_starting(const json& lines, const std::string& start) {
    for (const json& l : lines)
        if (l.get<std::string>().rfind(start, 0) == 0) return true;
    return false;
}

// Types a line and enters it.
std::string enter(const std::string& line) { return "console type " + line + "\nconsole key enter\n"; }

}  // namespace

TEST(Console, OpensAndClosesAndHelpListsTheDriversAndTheGamesCommands) {
    GameFolder dir;
    Outcome r = dir.run(
        "frames 2\n"
        "print console\n"
        "console open\n"
        "print console.open\n" +
        enter("help") +
        "print console.lines\n"
        "console key escape\n"
        "print console.open\n"
        "console open\n"
        "print console.open\n"
        "console close\n"
        "print console.open\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.printed.size(), 6u) << r.out;
    EXPECT_EQ(r.printed[0],
              (json{{"open", false}, {"input", ""}, {"lines", r.printed[0]["lines"]}, {"newest_shown", true}}));
    EXPECT_EQ(r.printed[1], true);
    EXPECT_EQ(r.printed[3], false);  // Escape closes it
    EXPECT_EQ(r.printed[4], true);
    EXPECT_EQ(r.printed[5], false);
    json help = answer(r.printed[2], "help");
    // The driver's live vocabulary, the game's commands and the console's own, each with its help.
    for (const char* name : {"state", "print", "set", "unset", "clock", "autoplay", "screenshot", "find", "click",
                             "tap", "event", "effect", "look", "level", "physics", "help", "clear"})
        EXPECT_TRUE(has_line_starting(help, std::string(name) + " ") ||
                    has_line_starting(help, std::string(name) + ":"))
            << name << " missing from help: " << help;
    // Script-only commands are not offered.
    for (const char* name : {"frames", "wait", "expect", "until", "quit", "restart", "console"})
        EXPECT_FALSE(has_line_starting(help, std::string(name) + " ")) << name;
}

TEST(Console, EveryLineIsEchoedThenAnsweredAndAFailureOnlyPrintsItsError) {
    struct Case {
        std::string typed;
        // Exactly these lines; {"error: "}: one error line; {}: no error (the game may log lines).
        std::vector<std::string> answer;
    };
    const std::vector<Case> cases = {
        {"set probe int 7", {}},
        {"print store.probe", {"7"}},
        {"help state", {"state: the whole game state as one JSON line"}},
        {"bogus 1 2", {"error: unknown command 'bogus' (help lists them)"}},
        {"set probe int seven", {"error: set: 'seven' is not an int"}},
        {"print store.probe", {"7"}},
        {"event wall middle", {"error: "}},
        {"look sideways", {"error: "}},
        {"autoplay on 0.5", {}},
        {"clock add 1h", {}},
        {"clear", {}},
    };
    std::string script = "frames 2\nconsole open\n";
    for (const Case& c : cases) script += enter(c.typed) + "print console.lines\n";
    script += "print autoplay\nprint console.open\nprint frame\n";
    GameFolder dir;
    Outcome r = dir.run(script);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.printed.size(), cases.size() + 3) << r.out;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        if (c.typed == "clear") {
            EXPECT_EQ(r.printed[i], json::array()) << "clear leaves an empty view";
            continue;
        }
        std::vector<std::string> got = answer(r.printed[i], c.typed);
        if (c.answer.size() == 1 && c.answer[0] == "error: ") {
            ASSERT_EQ(got.size(), 1u) << c.typed << ": " << json(got);
            EXPECT_EQ(got[0].rfind("error: ", 0), 0u) << c.typed << ": " << got[0];
        } else if (c.answer.empty()) {
            EXPECT_FALSE(has_line_starting(json(got), "error: ")) << c.typed << ": " << json(got);
        } else {
            EXPECT_EQ(got, c.answer) << c.typed;
        }
    }
    // The commands had their script meaning, and the game ran on after every failure.
    EXPECT_EQ(r.printed[cases.size()], (json{{"on", true}, {"skill", 0.5}}));
    EXPECT_EQ(r.printed[cases.size() + 1], true);
    EXPECT_GT(r.printed[cases.size() + 2].get<int>(), 2);
}

TEST(Console, UpAndDownWalkTheHistoryWhichOutlivesARestartAndALaunch) {
    GameFolder dir;
    const std::string walk =
        "console open\n"
        "console type dra\n"
        "console key up\nprint console.input\n"
        "console key up\nprint console.input\n"
        "console key up\nprint console.input\n"
        "console key down\nprint console.input\n"
        "console key down\nprint console.input\n";
    Outcome r = dir.run("console open\n" + enter("print frame") + enter("state") + enter("state") + "restart\n" + walk);
    ASSERT_EQ(r.code, 0) << r.err;
    // What the typed commands printed went to the console, not to the script's output.
    ASSERT_EQ(r.printed.size(), 5u) << r.out;
    // The same line twice in a row is kept once; down past the newest gives back the line being written.
    const std::vector<std::string> want = {"state", "print frame", "print frame", "state", "dra"};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(r.printed[i], want[i]) << i;
    EXPECT_EQ(read_file(dir.history()), "print frame\nstate\n");

    Outcome again = dir.run(walk);
    ASSERT_EQ(again.code, 0) << again.err;
    ASSERT_EQ(again.printed.size(), 5u);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(again.printed[i], want[i]) << i;
}

TEST(Console, TheHistoryKeepsItsLastHundredLines) {
    GameFolder dir;
    std::string lines;
    for (int i = 0; i < 150; ++i) lines += "print frame " + std::to_string(i) + "\n";
    dir.write("console_history.txt", lines);
    Outcome r =
        dir.run("console open\nconsole key up\nprint console.input\nconsole key down\n" + enter("print screen_size"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.printed.at(0), "print frame 149");
    std::string want;
    for (int i = 51; i < 150; ++i) want += "print frame " + std::to_string(i) + "\n";
    EXPECT_EQ(read_file(dir.history()), want + "print screen_size\n");
}

TEST(Console, AnUnusableHistoryFileMeansOneLineAndAnEmptyHistory) {
    struct Case {
        const char* what;
        std::string bytes;  // empty: a folder stands where the file goes
        bool writable;
    };
    const std::vector<Case> cases = {
        {"a NUL byte", std::string("state\n\0\x01garbage\n", 16), true},
        {"bytes that are not UTF-8", "state\n\xff\xfe\xfd\n", true},
        {"a line far too long", "state\n" + std::string(5000, 'x') + "\n", true},
        {"a folder", "", false},
    };
    for (const Case& c : cases) {
        GameFolder dir;
        if (c.bytes.empty()) fs::create_directories(dir.history() / "inside");
        else dir.write("console_history.txt", c.bytes);
        Outcome r = dir.run("console open\nconsole key up\nprint console.input\n" + enter("print frame") +
                            "print console.lines\nprint console.open\n");
        ASSERT_EQ(r.code, 0) << c.what << ": " << r.err;
        ASSERT_EQ(r.printed.size(), 3u) << c.what << ": " << r.out;
        EXPECT_EQ(r.printed[0], "") << c.what;
        int notes = 0;
        for (const json& l : r.printed[1]) notes += l.get<std::string>().find("history file") != std::string::npos;
        EXPECT_EQ(notes, c.writable ? 1 : 2) << c.what << ": " << r.printed[1];  // a folder cannot be written either
        EXPECT_TRUE(has_line_starting(r.printed[1], "console: the history file")) << c.what;
        EXPECT_EQ(r.printed[2], true) << c.what;
        if (c.writable) EXPECT_EQ(read_file(dir.history()), "print frame\n") << c.what;
        else EXPECT_TRUE(fs::is_directory(dir.history())) << c.what;
    }
}

TEST(Console, TabCompletesCommandNames) {
    struct Case {
        std::string typed;
        std::string input;  // the command line after Tab
        std::string line;   // the line Tab printed, if any
    };
    const std::vector<Case> cases = {
        {"hel", "help ", ""},       {"sc", "screenshot ", ""},
        {"aut", "autoplay ", ""},   {"cl", "cl", "clear  click  clock"},
        {"un", "unset ", ""},       {"zz", "zz", "no command starts with 'zz'"},
        {"set pro", "set pro", ""},  // past the name, Tab leaves the line alone
    };
    std::string script = "frames 2\n";
    for (const Case& c : cases)
        script += "console open\nconsole type " + c.typed + "\nconsole key tab\nprint console\nconsole key escape\n";
    GameFolder dir;
    Outcome r = dir.run(script);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.printed.size(), cases.size()) << r.out;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(r.printed[i]["input"], c.input) << c.typed;
        const std::string last = r.printed[i]["lines"].back().get<std::string>();
        if (!c.line.empty()) EXPECT_EQ(last, c.line) << c.typed;
        else EXPECT_NE(last.find("console: open"), std::string::npos) << c.typed << " printed " << last;
    }
}

TEST(Console, PressesOnTheOpenConsoleReachNeitherTheBallNorTheButtonUnderIt) {
    // The run's first ball, held still just under the lower edge of the console, where the tap
    // area reaches up into it; then the menu's sound button, near the top. Each is pressed with
    // the console open, then with it closed.
    GameFolder dir;
    Outcome r = dir.run(
        "wait 1.5\n"
        "click btn_Play\n"
        "frames 2\n"
        "physics pause\n"
        "wait 1\n"
        "console open\n"
        "tapw 0 6\n"
        "print console\n"
        "console close\n"
        "tapw 0 6\n"
        "print console.lines\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.printed.size(), 2u) << r.out;
    EXPECT_EQ(r.printed[0]["open"], true);
    EXPECT_FALSE(has_line_starting(r.printed[0]["lines"], "tap:"))
        << "the press on the console reached the field: " << r.printed[0]["lines"];
    EXPECT_EQ(r.printed[1].back(), "tap: 1 ball knocked") << "the same press with the console closed knocked nothing";

    // The sound button's centre, pressed by hand with the console open (a scripted click there
    // is refused: see below).
    Outcome where = dir.run("wait 1.5\nfind btn_Sound\n");
    ASSERT_EQ(where.code, 0) << where.err;
    const json& rect = where.printed.at(0)["screen"];
    const std::string at = std::to_string(rect["x"].get<double>() + rect["w"].get<double>() / 2) + " " +
                           std::to_string(rect["y"].get<double>() + rect["h"].get<double>() / 2);
    Outcome menu = dir.run(
        "wait 1.5\n"
        "print store.mute_audio\n"
        "console open\n"
        "tap " +
        at +
        "\n"
        "print store.mute_audio\n"
        "console close\n"
        "tap " +
        at +
        "\n"
        "print store.mute_audio\n");
    ASSERT_EQ(menu.code, 0) << menu.err;
    ASSERT_EQ(menu.printed.size(), 3u) << menu.out;
    EXPECT_EQ(menu.printed[1], menu.printed[0]) << "the press on the console reached the button";
    EXPECT_NE(menu.printed[2], menu.printed[0]) << "the button did not take the press with the console closed";
}

// A scripted click on a button that something lies on top of fails, as for an inactive button,
// and names what covers it; the press is not made. The same click with nothing on top works.
TEST(Console, AClickOnAButtonUnderTheOpenConsoleFailsNamingTheConsole) {
    struct Case {
        const char* why;
        const char* before;  // lines before the click
        int code;
        const char* message;  // a fragment of the error; "" when the click goes through
    };
    const Case cases[] = {
        {"the console open over the menu's sound button", "console open\n", 2,
         "click: button 'btn_Sound' is covered by the developer console"},
        {"typed on the open console itself", "console open\n", 0, ""},
        {"the console opened and closed again", "console open\nconsole close\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GameFolder dir;
        const bool typed = std::string(c.why).rfind("typed", 0) == 0;
        Outcome r = dir.run(
            std::string("wait 1.5\nprint store.mute_audio\n") + c.before +
            (typed ? enter("click btn_Sound") + "frames 2\nprint console.lines\n" : std::string("click btn_Sound\n")) +
            "print store.mute_audio\n");
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code != 0) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("\n"), r.err.size() - 1) << "one line: " << r.err;
            continue;
        }
        if (typed) {
            // Typed on the console, the click is refused there too, its error in the log.
            ASSERT_EQ(r.printed.size(), 3u) << r.out;
            EXPECT_EQ(answer(r.printed[1], "click btn_Sound"),
                      std::vector<std::string>{"error: click: button 'btn_Sound' is covered by the developer console"});
            EXPECT_EQ(r.printed[2], r.printed[0]) << "the button took a press through the console";
            continue;
        }
        ASSERT_EQ(r.printed.size(), 2u) << r.out;
        EXPECT_NE(r.printed[1], r.printed[0]) << "the uncovered button did not take the click";
    }
}

// A reply to a line that wraps taller than the log's view comes into sight at once: the view
// follows the newest line whatever its height; a line scrolled away from by hand stays put.
TEST(Console, TheLogFollowsTheNewestLineHoweverTallTheLineBeforeItWraps) {
    struct Case {
        const char* why;
        size_t length;  // of the typed word
    };
    const Case cases[] = {{"a short line", 10}, {"a line that wraps taller than the view", 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GameFolder dir;
        Outcome r = dir.run("console open\n" + enter("print " + std::string(c.length, 'x')) +
                            "frames 300\nprint console.newest_shown\n" + enter("print frame") +
                            "frames 2\nprint console.newest_shown\n");
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.printed.size(), 2u) << r.out;
        EXPECT_EQ(r.printed[0], true) << "the reply under the long line is out of sight";
        EXPECT_EQ(r.printed[1], true);
    }
}

// A line longer than a history line may be is kept cut to that length (at a character's edge),
// and the log says so; it is what Up brings back.
TEST(Console, ALineLongerThanTheHistoryKeepsIsKeptCutAndTheLogSaysSo) {
    GameFolder dir;
    const size_t limit = 4096;
    // Two-byte characters straddle the limit: the cut never splits one.
    const std::string word = std::string(limit - 6 - 1, 'x') + "\xc3\xa9\xc3\xa9";
    const std::string line = "print " + word;
    ASSERT_GT(line.size(), limit);
    Outcome r = dir.run("console open\n" + enter(line) + "frames 2\nconsole key up\nprint console.input\n" +
                        "print console.lines\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.printed.size(), 2u) << r.out;
    const std::string kept = r.printed[0].get<std::string>();
    EXPECT_EQ(kept.size(), limit - 1) << "cut before the character the limit would split";
    EXPECT_EQ(kept, line.substr(0, limit - 1));
    EXPECT_TRUE(has_line_starting(r.printed[1], "console: the line is " + std::to_string(line.size()) +
                                                    " bytes long: the history keeps its first " +
                                                    std::to_string(limit - 1)))
        << r.printed[1];
    EXPECT_EQ(read_file(dir.history()), kept + "\n");
}
