// Where the game finds its own files: beside the program, in an installed prefix or a build
// folder, whichever of them actually holds the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/data_dir.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

TEST(DataDir, CandidatesFollowTheProgramsFolder) {
    EXPECT_EQ(engine::data_dir_candidates("/opt/x/bin", "rimshot"),
              (std::vector<std::string>{"/opt/x/share/rimshot", "/opt/x/bin/share/rimshot"}));
    EXPECT_EQ(engine::data_dir_candidates("/usr/games", "rimshot"),
              (std::vector<std::string>{"/usr/share/rimshot", "/usr/games/share/rimshot"}));
    EXPECT_TRUE(engine::data_dir_candidates("", "rimshot").empty());
}

TEST(DataDir, TheFirstFolderThatHoldsTheEntryWins) {
    struct Case {
        const char* name;
        std::vector<const char*> made;  // folders made under the scratch root
        const char* want;               // the data folder found, relative to the root ("" none)
    };
    const Case cases[] = {
        {"installed prefix", {"prefix/bin", "prefix/share/rimshot/levels"}, "prefix/share/rimshot"},
        {"build folder", {"build/share/rimshot/levels"}, "build/share/rimshot"},
        {"both: the prefix first",
         {"prefix/bin/share/rimshot/levels", "prefix/share/rimshot/levels"},
         "prefix/share/rimshot"},
        {"a data folder without the entry", {"prefix/bin", "prefix/share/rimshot/art"}, ""},
        {"nothing", {"prefix/bin"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::ScratchDir dir;
        for (const char* m : c.made) fs::create_directories(dir.path / m);
        const bool build = std::string(c.want).starts_with("build");
        const fs::path exe_dir = dir.path / (build ? "build" : "prefix/bin");
        fs::create_directories(exe_dir);
        const std::string found = engine::find_data_dir(exe_dir.string(), "rimshot", "levels");
        EXPECT_EQ(found, *c.want ? (dir.path / c.want).lexically_normal().string() : std::string());
    }
}

TEST(DataDir, TheRunningProgramIsFound) {
    const std::string dir = engine::executable_dir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(fs::exists(fs::path(dir) / "engine_tests"));
}

}  // namespace
