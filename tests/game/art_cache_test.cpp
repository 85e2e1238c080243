// The painted art's copies: a picture an application has made its texture of is kept by the
// process only while later applications may ask for it; otherwise the texture is its one copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/workers.h"
#include "engine/gfx/gfx.h"
#include "game/art/field_art.h"

namespace {

namespace art = rimshot::scenes::art;

// Sets whether the process keeps pictures, and puts the default back.
struct KeepPictures {
    explicit KeepPictures(bool keep) { art::keep_pictures_for_later_apps(keep); }
    ~KeepPictures() { art::keep_pictures_for_later_apps(true); }
};

// An application drawing into a small offscreen picture.
struct Drawn {
    engine::App app;
    bool open = false;
    Drawn() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string err;
        open = app.module<engine::Renderer>().init_headless(16, 16, err);
    }
    ~Drawn() { app.shutdown(); }
    // The sprite drawn over the whole screen: the colour of its middle.
    uint32_t draw(const engine::Sprite& s) {
        auto& r = app.module<engine::Renderer>();
        r.set_overlay_pass([&](engine::Renderer& rr) {
            rr.draw_rect(s.texture, {0, 0, 16, 16}, {0, 0, 1, 1}, engine::Color(1, 1, 1));
        });
        r.draw();
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        if (!r.read_pixels(px, w, h) || w <= 8 || h <= 8) return 0;
        return px[size_t(8 * w + 8)];
    }
};

}  // namespace

TEST(ArtPictures, ATextureIsThePicturesOnlyCopyUnlessLaterAppsMayAskForIt) {
    struct Case {
        bool keep;
        const char* key;
        int paints_for_two_apps;
    };
    const Case cases[] = {
        {true, "test.art.kept", 1},          // the tests' way: the second application uploads the kept one
        {false, "test.art.handed_over", 2},  // the game's: the texture holds it, a relaunch paints again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        KeepPictures keep(c.keep);
        int painted = 0;
        auto paint = [&painted] {
            ++painted;
            engine::Bitmap b(4, 4);
            for (uint32_t& p : b.pixels) p = engine::pack_rgba(0, 200, 0, 255);
            return b;
        };
        for (int launch = 0; launch < 2; ++launch) {
            Drawn d;
            if (!d.open) GTEST_SKIP() << "no offscreen renderer";
            art::Art_Cache& cache = art::cache(d.app);
            const engine::Sprite& s = cache.get(c.key, 4, 4, 4, paint);
            EXPECT_FALSE(cache.uploaded(c.key));
            ASSERT_TRUE(d.app.module<engine::Renderer>().prepare_texture(s.texture));
            EXPECT_TRUE(cache.uploaded(c.key));
            EXPECT_EQ(art::picture_ready(c.key), c.keep) << "the process keeps a copy only when asked to";
            // Uploaded, it counts as ready however the process keeps it, and asking for it to be
            // painted ahead paints nothing more.
            EXPECT_TRUE(cache.upload_if_painted(c.key));
            art::paint_soon(d.app, c.key, paint);
            d.app.module<engine::Workers>().shutdown();
            const uint32_t px = d.draw(s);
            EXPECT_GT((px >> 16) & 0xffu, 190u) << std::hex << px;
            EXPECT_LT((px >> 24) & 0xffu, 10u) << std::hex << px;
        }
        EXPECT_EQ(painted, c.paints_for_two_apps);
    }
}
