// Painted pictures kept on disk: a sound file comes back as it was stored; a damaged, cut,
// foreign or stale one is refused with one line (the caller paints again and the file is
// replaced); a folder that cannot be written costs one line and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/picture_cache.h"
#include "support/scratch.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A folder not there yet, in a scratch folder of the test's own.
struct TempDir {
    testkit::ScratchDir scratch;
    fs::path path = scratch.path / "pictures";
};

// Neighbouring pixels differ, so a shifted copy would not compare equal. The product is cut to 32
// bits and its low byte set to 255: pixel 0 is 0x000000ff, pixel 1 is 0x9e3779ff.
Bitmap sample() {
    Bitmap b(7, 5);
    for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = uint32_t(i * 2654435761u) | 0xffu;
    return b;
}

}  // namespace

TEST(PictureCache, StoredPicturesComeBackAndBadFilesAreRefusedWithOneLine) {
    const TempDir tmp;
    std::vector<std::string> lines;
    auto note = [&lines](const std::string& l) { lines.push_back(l); };
    const Bitmap img = sample();
    {
        PictureCache c(tmp.path.string(), "1.0 build-a", note);
        Bitmap out;
        EXPECT_FALSE(c.load("pic", out)) << "nothing stored yet";
        EXPECT_TRUE(lines.empty()) << "a missing file is no problem";
        ASSERT_TRUE(c.store("pic", img));
        ASSERT_TRUE(c.load("pic", out));
        EXPECT_EQ(out.w, img.w);
        EXPECT_EQ(out.h, img.h);
        EXPECT_EQ(out.pixels, img.pixels);
        EXPECT_FALSE(c.load("other", out));
    }
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> spoil;
        const char* painter;
    };
    auto flip = [](const std::string& file, std::streamoff at) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(at);
        const char c = char(f.get() ^ 0x10);
        f.seekp(at);
        f.put(c);
    };
    const Case cases[] = {
        {"a pixel flipped", [&](const std::string& f) { flip(f, 40 + 9); }, "1.0 build-a"},
        {"the header's size spoiled", [&](const std::string& f) { flip(f, 12); }, "1.0 build-a"},
        {"the magic spoiled", [&](const std::string& f) { flip(f, 0); }, "1.0 build-a"},
        {"cut short", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) - 3); }, "1.0 build-a"},
        {"grown", [](const std::string& f) { std::ofstream(f, std::ios::app | std::ios::binary) << "xx"; },
         "1.0 build-a"},
        {"emptied", [](const std::string& f) { fs::resize_file(f, 0); }, "1.0 build-a"},
        {"made by another build", [](const std::string&) {}, "1.0 build-b"},
        {"made by another version", [](const std::string&) {}, "1.1 build-a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureCache good(tmp.path.string(), "1.0 build-a", note);
        ASSERT_TRUE(good.store("pic", img));
        c.spoil(good.path_of("pic"));
        lines.clear();
        PictureCache cache(tmp.path.string(), c.painter, note);
        Bitmap out;
        EXPECT_FALSE(cache.load("pic", out));
        EXPECT_EQ(lines.size(), 1u);
        // Painted again and stored, it is good from then on.
        ASSERT_TRUE(cache.store("pic", img));
        ASSERT_TRUE(cache.load("pic", out));
        EXPECT_EQ(out.pixels, img.pixels);
    }
    // After an update every picture is of another build: one line for them all.
    PictureCache before(tmp.path.string(), "1.0 build-a", note);
    ASSERT_TRUE(before.store("one", img));
    ASSERT_TRUE(before.store("two", img));
    lines.clear();
    PictureCache after(tmp.path.string(), "1.1 build-a", note);
    Bitmap out;
    EXPECT_FALSE(after.load("one", out));
    EXPECT_FALSE(after.load("two", out));
    EXPECT_EQ(lines.size(), 1u);
}

TEST(PictureCache, AFolderThatCannotBeWrittenCostsOneLineAndNoCrash) {
    const TempDir tmp;
    fs::create_directories(tmp.path);
    // With a regular file as its parent, the folder cannot be made whatever rights the user has.
    std::ofstream(tmp.path / "file") << "a file where the folder should be";
    std::vector<std::string> lines;
    PictureCache c((tmp.path / "file" / "art").string(), "1.0", [&lines](const std::string& l) { lines.push_back(l); });
    const Bitmap img = sample();
    EXPECT_FALSE(c.store("a", img));
    EXPECT_FALSE(c.store("b", img));
    Bitmap out;
    EXPECT_FALSE(c.load("a", out));
    EXPECT_EQ(lines.size(), 1u) << "one line, not one per picture";

    PictureCache off;
    EXPECT_FALSE(off.enabled());
    EXPECT_FALSE(off.store("a", img));
    EXPECT_FALSE(off.load("a", out));
}

TEST(PictureCache, TheProgramHasABuildIdAndTheUserCacheFolderFollowsXdg) {
    EXPECT_FALSE(program_build_id().empty());
    EXPECT_EQ(program_build_id(), program_build_id());
    const char* old_xdg = std::getenv("XDG_CACHE_HOME");
    // Copied because setenv may invalidate the text getenv returned; afterwards old_xdg only tells
    // whether the variable was set.
    const std::string keep = old_xdg ? old_xdg : "";
    setenv("XDG_CACHE_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(user_cache_dir("rimshot"), "/tmp/xdg-here/rimshot");
    setenv("XDG_CACHE_HOME", "relative", 1);  // not absolute: ignored, such a value means nothing
    EXPECT_NE(user_cache_dir("rimshot"), "relative/rimshot");
    if (old_xdg) setenv("XDG_CACHE_HOME", keep.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
}
