// Level files: every kind of broken file gives its one line (file, field, what), the game's
// --check-levels says so and exits 1, and a folder holding a broken level still plays the
// others (the broken level's scene is refused).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "level_fixture.h"
#include "app/options.h"
#include "modes/levels/Level_Controller.h"
#include "modes/levels/level_files.h"
#include "support/process.h"
#include "support/scratch.h"

namespace level_test {
namespace {

namespace fs = std::filesystem;
using rimshot::scenes::Level_Catalog;
using rimshot::scenes::Level_Def;

// A level that plays; each case below breaks one thing of it.
std::string level_text(const std::string& id, const std::string& next, const std::string& extra = "") {
    // `extra` goes in just before the closing brace, so it must bring its own leading comma. The
    // arguments are pasted in unescaped, which lets a case put a raw byte into the id. An empty
    // `next` is accepted and names no successor.
    return "{\"id_level\": \"" + id + "\", \"id_level_next\": \"" + next +
           "\", \"info\": \"Tap the ball 3 times\", \"score_goal\": 3, \"calc\": {\"hit\": true}, "
           "\"balls\": [[0, 4]]" +
           extra + "}";
}

// A folder of the test's own.
using TempDir = testkit::ScratchDir;

// Puts each problem on a line of its own for the failure messages, so a wrong count also shows
// which lines came.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "  " + l + "\n";
    return s;
}

// Each case must yield exactly one line, so a reader that follows one mistake with a second
// complaint fails here too.
TEST(LevelFiles, EachBrokenFileGivesItsOneLineNamingFileAndField) {
    struct Case {
        const char* name;
        std::string text;  // the file's contents; empty: the file is missing
        std::string field;
        std::string what;  // a fragment of the line
    };
    const std::string ok = level_text("lv", "");
    // Inverse mode alone moves the range of ball_maxVelocity to -60..-1, so the 17 in force when
    // the file sets no value is refused. The two huge goals differ: 99999999999999999999 fits no
    // 64-bit integer and is simply out of range, while 18446744073709551615 is 2^64 - 1, fits an
    // unsigned one and must be printed whole, not as -1. In the two-throw case only the left
    // basket turns auto_hide off, so 1 basket stays for a goal of 2.
    const Case cases[] = {
        {"unknown field", level_text("lv", "", ", \"spin\": 4"), "spin", "unknown field"},
        {"wrong type", level_text("lv", "", ", \"generate_baskets\": \"yes\""), "generate_baskets",
         "expected true or false, got text"},
        {"not a number", level_text("lv", "", ", \"physics\": {\"gravity_world\": NaN}"), "(file)", "not valid JSON"},
        {"too big to be a number", level_text("lv", "", ", \"physics\": {\"ball_gravity\": 1e999}"), "(file)",
         "number overflow"},
        {"out of range", level_text("lv", "", ", \"physics\": {\"tap_zone_radius\": 9}"), "physics.tap_zone_radius",
         "must be between 0.1 and 3 (got 9)"},
        {"goal below 1",
         "{\"id_level\": \"lv\", \"info\": \"x\", \"score_goal\": 0, \"calc\": {\"hit\": true}, "
         "\"balls\": [[0, 4]]}",
         "score_goal", "must be between 1 and 999 (got 0)"},
        {"start point outside the field",
         "{\"id_level\": \"lv\", \"info\": \"x\", \"score_goal\": 2, "
         "\"calc\": {\"hit\": true}, \"balls\": [[5, 4]]}",
         "balls[0].x", "must be between"},
        {"basket off the walls", level_text("lv", "", ", \"baskets\": [{\"side\": \"left\", \"y\": 3}]"),
         "baskets[0].y", "must be between"},
        {"basket on no wall", level_text("lv", "", ", \"baskets\": [{\"side\": \"middle\", \"y\": 8}]"),
         "baskets[0].side", "must be \"left\" or \"right\""},
        {"inverse mode with a ceiling", level_text("lv", "", ", \"ball_inverseMode\": true"),
         "physics.ball_maxVelocity", "must be between -60 and -1 (got 17)"},
        {"not JSON", "{\"id_level\": \"lv\",", "(file)", "not valid JSON"},
        {"not an object", "[1, 2]", "(file)", "expected an object of level fields"},
        {"missing file", "", "(file)", "missing"},
        {"goal too large for any integer",
         "{\"id_level\": \"lv\", \"info\": \"x\", \"score_goal\": 99999999999999999999, "
         "\"calc\": {\"hit\": true}, \"balls\": [[0, 4]]}",
         "score_goal", "out of range"},
        {"goal past 64 bits signed",
         "{\"id_level\": \"lv\", \"info\": \"x\", \"score_goal\": 18446744073709551615, "
         "\"calc\": {\"hit\": true}, \"balls\": [[0, 4]]}",
         "score_goal", "must be between 1 and 999 (got 18446744073709551615)"},
        {"a throw level whose baskets all hide with no successor",
         "{\"id_level\": \"lv\", \"info\": \"x\", \"score_goal\": 1, \"calc\": {\"throw\": true}, "
         "\"balls\": [[0, 4]], \"baskets\": [{\"side\": \"left\", \"y\": 8}]}",
         "score_goal", "can lose its last way to score"},
        {"a throw level with one basket that stays and one that hides, for two throws",
         "{\"id_level\": \"lv\", \"info\": \"x\", \"score_goal\": 2, \"calc\": {\"throw\": true}, "
         "\"balls\": [[0, 4]], \"baskets\": [{\"side\": \"left\", \"y\": 8, \"auto_hide\": false}, "
         "{\"side\": \"right\", \"y\": 8}]}",
         "score_goal", "only 1 of the level's baskets stay"},
        {"a byte that is not UTF-8 is escaped, not echoed", level_text("l\xff", ""), "(file)", "l\\xFF"},
    };
    TempDir dir;
    // If the unbroken text had a problem of its own, the count of one below would prove nothing
    // about the cases.
    EXPECT_TRUE(rimshot::scenes::read_level_file(dir.write("ok.json", ok)).valid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty text stands for an absent file: absent.json is never written. A file that exists
        // but is empty therefore cannot be expressed in this table.
        const std::string path = c.text.empty() ? (dir.path / "absent.json").string() : dir.write("case.json", c.text);
        const Level_Def def = rimshot::scenes::read_level_file(path);
        // Ends the test on a wrong count, because problems[0] is read right after and does not
        // exist in an empty list.
        ASSERT_EQ(def.problems.size(), 1u) << joined(def.problems);
        const std::string& line = def.problems[0];
        // rfind with position 0 can match only at the start, so a result of 0 means the line opens
        // with the path and the field, such as the path followed by ": score_goal: ".
        EXPECT_EQ(line.rfind(path + ": " + c.field + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(c.what), std::string::npos) << line;
        // The two 20-digit goals are whole numbers, so their size must not get them reported as
        // fractions.
        EXPECT_EQ(line.find("a fraction"), std::string::npos) << line;
    }
}

// An id clash or a successor that does not exist can only be judged with the whole folder at hand,
// so these cases go through read_level_catalog instead of read_level_file.
TEST(LevelFiles, AFolderChecksItsLevelsAgainstEachOther) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string file, field, what;
    };
    // For the duplicate, b.json gets the line and a.json keeps the id. A name ending in a slash
    // asks the loop below for a directory, and the expected line names it without the slash.
    const Case cases[] = {
        {"duplicate id_level",
         {{"a.json", level_text("same", "")}, {"b.json", level_text("same", "")}},
         "b.json",
         "id_level",
         "\"same\" is already the id of"},
        {"id_level_next naming no level",
         {{"a.json", level_text("first", "nowhere")}},
         "a.json",
         "id_level_next",
         "\"nowhere\" names no level"},
        {"an unreadable file",
         {{"a.json", level_text("first", "")}, {"b.json/", ""}},
         "b.json",
         "(file)",
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const auto& [name, text] : c.files) {
            // A directory named like a level file plays the unreadable file; it must be reported,
            // not passed over.
            if (name.back() == '/') fs::create_directories(dir.path / name);
            else dir.write(name, text);
        }
        const Level_Catalog cat = rimshot::scenes::read_level_catalog(dir.path.string());
        const std::vector<std::string> all = cat.all_problems();
        // One line for the whole folder: a duplicate id must not be reported against both of its
        // files.
        ASSERT_EQ(all.size(), 1u) << joined(all);
        EXPECT_EQ(all[0].rfind((dir.path / c.file).string() + ": " + c.field + ": ", 0), 0u) << all[0];
        EXPECT_NE(all[0].find(c.what), std::string::npos) << all[0];
    }
}

TEST(LevelFiles, TheCommandLineTakesALevelsFolderAndAnOptionalFolderToCheck) {
    struct Case {
        std::vector<std::string> args;
        bool check;
        std::string check_dir, levels_dir;
    };
    // The folder after --check-levels is optional, so the parser has to tell a folder from the
    // next option: with "--check-levels --levels x" the check folder stays empty and x goes to
    // levels_dir.
    const Case cases[] = {
        {{"--check-levels"}, true, "", ""},
        {{"--check-levels", "some/dir"}, true, "some/dir", ""},
        {{"--check-levels=some/dir"}, true, "some/dir", ""},
        {{"--check-levels", "--levels", "x"}, true, "", "x"},
        {{"--headless", "--frames", "1", "--levels=x"}, false, "", "x"},
    };
    for (const Case& c : cases) {
        const auto r = rimshot::parse_options(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.check_levels, c.check) << c.args[0];
        EXPECT_EQ(r.options.check_levels_dir, c.check_dir) << c.args[0];
        EXPECT_EQ(r.options.levels_dir, c.levels_dir) << c.args[0];
    }
    // --levels cannot go without a folder, and an equals sign with nothing after it is an error
    // even for --check-levels, where leaving the folder out is allowed.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--levels"}, {"--levels="}, {"--check-levels="}}) {
        const auto r = rimshot::parse_options(bad);
        EXPECT_FALSE(r.ok()) << bad[0];
        // The error must name the option without its equals sign: "--levels=" is cut at index 8,
        // while for "--levels" find returns npos and substr keeps the whole text.
        EXPECT_NE(r.error.find(bad[0].substr(0, bad[0].find('='))), std::string::npos) << r.error;
    }
}

using testkit::Outcome;

Outcome run_binary(const std::vector<std::string>& args) {
    testkit::Command c = testkit::command(RIMSHOT_BINARY, args);
    // The offscreen video and dummy audio drivers let SDL start on a machine without a screen or a
    // sound device.
    c.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    return testkit::run(c);
}

// The second level here has the unknown field spin, while the first and third are playable; the
// tests below count on exactly this mix.
const std::string kMixed = std::string(RIMSHOT_LEVEL_FIXTURES) + "/mixed";

TEST(LevelFiles, CheckLevelsPrintsEveryProblemAndExitsOneOnlyWhenThereIsOne) {
    TempDir dir;
    const Outcome shipped = run_binary({"--check-levels", RIMSHOT_SHIPPED_LEVELS});
    EXPECT_EQ(shipped.code, 0) << shipped.out;
    EXPECT_NE(shipped.out.find("no problems"), std::string::npos) << shipped.out;

    const Outcome mixed = run_binary({"--check-levels", kMixed});
    EXPECT_EQ(mixed.code, 1);
    EXPECT_NE(mixed.out.find(kMixed + "/level_02.json: spin: unknown field"), std::string::npos) << mixed.out;
    // Counting line ends catches a problem printed twice, which the search above would let
    // through.
    EXPECT_EQ(std::count(mixed.out.begin(), mixed.out.end(), '\n'), 2) << "one problem line and the summary";

    // The scratch folder is new and nothing creates "nowhere" in it. A folder that does not exist
    // must count as a problem, not as a folder without problems.
    const Outcome missing = run_binary({"--check-levels", (dir.path / "nowhere").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.out.find("no such folder"), std::string::npos) << missing.out;
}

TEST(LevelFiles, HeadlessGameWithABrokenLevelPlaysTheOthers) {
    TempDir dir;
    // mixed_c keeps index 3 although level 2 is broken; numbered among the playable levels alone
    // it would be 2. The tap is the level's first touch, which is what makes level.ready true.
    const std::string script = dir.write("play.txt",
                                         "launch\n"
                                         "set tutorial_passed int 1\n"
                                         "wait 1.5\n"
                                         "level 3\n"
                                         "expect level.id == \"mixed_c\"\n"
                                         "expect level.index == 3\n"
                                         "tap 540 960\n"
                                         "expect level.ready == true\n");
    const Outcome run = run_binary({"--headless", "--store", ":memory:", "--levels", kMixed, "--script", script});
    // The broken level is reported on stderr but does not stop the game, whereas --check-levels
    // exits 1 for the same folder.
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("level_02.json: spin: unknown field"), std::string::npos) << run.err;

    // Asking for the broken level itself must end the run with code 2 and a message that gives its
    // number.
    const std::string refused = dir.write("refused.txt", "launch\nwait 1.5\nlevel 2\n");
    const Outcome r = run_binary({"--headless", "--store", ":memory:", "--levels", kMixed, "--script", refused});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("level 2 cannot be played"), std::string::npos) << r.err;
}

TEST(LevelFiles, TheEngineRefusesABrokenLevelsSceneAndTheRegistryLeavesItOut) {
    Levels g(kMixed);
    g.open_levels();
    // Scene indices keep a gap at the broken level, so the levels after it are not renumbered.
    EXPECT_TRUE(g.app->has_scene(1));
    EXPECT_FALSE(g.app->has_scene(2));
    EXPECT_TRUE(g.app->has_scene(3));
    const rimshot::Level_Controller* reg = rimshot::Level_Controller::instance.get();
    ASSERT_TRUE(reg);
    // The registry, unlike the scene indices, keeps no place for the broken level: looking up its
    // id gives null.
    EXPECT_EQ(reg->levels.size(), 2u);
    EXPECT_EQ(reg->Get_Level("mixed_b"), nullptr);

    // Goes straight to the engine, past the open_level call that load() makes, so the refusal seen
    // is the engine's own. The two frames give a wrongly accepted load time to replace the scene.
    g.app->load_scene(2);
    g.frames(2);
    EXPECT_EQ(g.app->scene_index(), 0) << "the main scene stays";
    const auto& log = g.app->log().lines();
    // Both fragments must stand in the same log line, so a refusal of some other scene does not
    // count.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("build index 2") != std::string::npos && l.find("refused") != std::string::npos;
    }));
    // A refused load must leave the app able to open a playable level afterwards.
    g.load(3);
    ASSERT_TRUE(g.in_level());
    EXPECT_EQ(g.level().id_level, "mixed_c");
}

}  // namespace
}  // namespace level_test
