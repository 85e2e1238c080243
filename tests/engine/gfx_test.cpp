// The drawing layer: camera conversions, draw order and tints read back from a headless
// window, procedural images, particles, the text cache and shattering.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/procedural.h"
#include "engine/gfx/shatter.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "support/scratch.h"

using namespace engine;

namespace {

// Every app.frame in this file advances by this step, and run() turns seconds into frames with it:
// 0.5 s is 30 frames.
constexpr float kDt = 1.f / 60.f;

// Pixels are packed with red in the top byte and alpha in the lowest, so 0x2040c0ff reads as red
// 0x20, green 0x40 and blue 0xc0. Values from read_pixels, Bitmap::at and the literals passed to
// create_texture all use this layout.
uint8_t red(uint32_t p) { return uint8_t(p >> 24); }
uint8_t green(uint32_t p) { return uint8_t(p >> 16); }
uint8_t blue(uint32_t p) { return uint8_t(p >> 8); }

// A small headless world: a renderer (skipped when no video system at all), a camera at the
// origin showing 2 × 2 world units on a 64 × 64 screen (32 px per unit).
struct Scene {
    // Declared first because members are initialised in declaration order and `r` is taken from
    // it.
    App app{7};
    Renderer& r = app.module<Renderer>();
    Camera* cam = nullptr;
    bool ok = false;
    std::string err;

    // With `open` false no renderer is opened and only the logical screen size is set. That is
    // enough for camera arithmetic, so those tests also run on a machine without video. `ok` then
    // stays false, and REQUIRE_RENDERER would skip such a test.
    explicit Scene(int w = 64, int h = 64, bool open = true) {
        if (open) ok = r.init_headless(w, h, err);
        else app.set_screen_size(w, h);
        Object* co = app.create_object("Main Camera");
        co->set_tag("MainCamera");
        co->set_position({0, 0, -10});
        cam = co->add_component<Camera>();
        // This is half the visible height: 1 shows two units from top to bottom, which on 64
        // pixels makes 32 pixels per unit.
        cam->orthographic_size = 1;
        cam->background = Color::hex(0x000000);
    }

    TextureId white() {
        std::vector<uint32_t> px(16, 0xffffffffu);
        return r.create_texture(4, 4, px.data());
    }

    // `tex` has to be 4 pixels wide and high for the sprite to measure one unit. On the default
    // screen that is 32 pixels, so a sprite at the origin covers 16 to 48 both ways, and one at x
    // = -0.5 covers columns 0 to 32.
    SpriteRenderer* sprite(const char* name, Vec2 pos, Color c, int order, TextureId tex) {
        Object* o = app.create_object(name);
        o->set_position(Vec3(pos, 0));
        auto* s = o->add_component<SpriteRenderer>();
        s->sprite = Sprite::from_texture(r, tex, 4);  // 1 × 1 world unit
        s->color = c;
        s->sorting_order = order;
        return s;
    }

    // Reads the whole picture back for each call, with y counted from the top row. A failed read
    // or a point past the right or bottom edge gives 0, so a check for a bright channel fails on
    // it. Neither coordinate may be negative.
    uint32_t pixel(int x, int y) {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        if (!r.read_pixels(px, w, h) || x >= w || y >= h) return 0;
        return px[size_t(y) * size_t(w) + size_t(x)];
    }

    // Runs two frames and presents only the first, so the second is still waiting when pixel()
    // reads it. Whatever a test counts per frame is therefore counted twice for each call.
    void draw() {
        app.frame(kDt, true);
        r.present();
        app.frame(kDt, true);  // read back the frame that is waiting, as a screenshot does
    }
};

// The viewport is where it should be and a window point maps to the expected screen point.
void expect_letterbox(const Renderer& r, Rect v, Rect want, Vec2 window_pt, Vec2 screen_pt) {
    EXPECT_NEAR(v.x, want.x, 0.5f);
    EXPECT_NEAR(v.y, want.y, 0.5f);
    EXPECT_NEAR(v.w, want.w, 0.5f);
    EXPECT_NEAR(v.h, want.h, 0.5f);
    const Vec2 p = r.window_to_screen(window_pt);
    EXPECT_NEAR(p.x, screen_pt.x, 0.5f);
    EXPECT_NEAR(p.y, screen_pt.y, 0.5f);
}

#define REQUIRE_RENDERER(s) \
    if (!(s).ok) GTEST_SKIP() << "no video system here: " << (s).err

}  // namespace

// ------------------------------------------------------------------ camera

TEST(GfxCamera, WorldScreenRoundTripOnTallAndVeryTallScreens) {
    struct Case {
        int w, h;
        float ortho;
        Vec3 cam;
    };
    const Case cases[] = {
        {1080, 1920, 5.f, {0, 0, -10}},
        {1080, 1920, 9.6f, {1.5f, -3.f, -10}},
        {1080, 2160, 7.3f, {0, 0, -10}},
        {1080, 2160, 6.f, {-2.f, 4.f, -5}},
    };
    for (const Case& c : cases) {
        Scene s(c.w, c.h, false);
        s.cam->orthographic_size = c.ortho;
        s.cam->object().set_position(c.cam);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " ortho " + std::to_string(c.ortho));

        // The camera's own position sits in the screen centre; the top edge is ortho above it.
        const Vec3 mid = s.cam->world_to_screen({c.cam.x, c.cam.y, 0});
        EXPECT_NEAR(mid.x, c.w / 2.f, 1e-3f);
        EXPECT_NEAR(mid.y, c.h / 2.f, 1e-3f);
        EXPECT_NEAR(mid.z, -c.cam.z, 1e-5f);
        const Vec3 top_left = s.cam->screen_to_world({0, 0, 10});
        EXPECT_NEAR(top_left.y, c.cam.y + c.ortho, 1e-4f);
        EXPECT_NEAR(top_left.x, c.cam.x - c.ortho * float(c.w) / float(c.h), 1e-4f);
        EXPECT_NEAR(top_left.z, c.cam.z + 10, 1e-5f);

        for (Vec3 sp : {Vec3{0, 0, 10}, Vec3{540, 960, 10}, Vec3{1079, 2000, 3}, Vec3{17.5f, 333.25f, 0}}) {
            const Vec3 w = s.cam->screen_to_world(sp);
            const Vec3 back = s.cam->world_to_screen(w);
            EXPECT_NEAR(back.x, sp.x, 1e-2f);
            EXPECT_NEAR(back.y, sp.y, 1e-2f);
            EXPECT_NEAR(back.z, sp.z, 1e-4f);
        }
    }
}

TEST(GfxCamera, MainPrefersTaggedCameraAndForgetsDisabledOnes) {
    Scene s(64, 64, false);
    Object* other = s.app.create_object("Other");
    auto* plain = other->add_component<Camera>();
    // Both cameras are live here and only the tag tells them apart. The steps below then take them
    // away by the two different routes, disabling the component and deactivating its object, and
    // with none left the answer is null.
    EXPECT_EQ(Camera::main(s.app), s.cam);
    s.cam->set_enabled(false);
    EXPECT_EQ(Camera::main(s.app), plain);
    other->set_active(false);
    EXPECT_EQ(Camera::main(s.app), nullptr);
}

// ------------------------------------------------------------------ draw order and colours

TEST(GfxRenderer, HeadlessOpensAndReportsItsRenderer) {
    Scene s;
    REQUIRE_RENDERER(s);
    EXPECT_FALSE(s.r.renderer_name().empty());
    EXPECT_EQ(s.app.screen_width(), 64);
    EXPECT_EQ(s.app.screen_height(), 64);
    // The window opens at the logical size, so there are no bars, the scale is 1 and a window
    // point maps to itself.
    const Vec2 p = s.r.window_to_screen({10, 20});
    EXPECT_NEAR(p.x, 10, 1e-3f);
    EXPECT_NEAR(p.y, 20, 1e-3f);
}

TEST(GfxRenderer, LetterboxCentresTheLogicalScreenInAWindowOfAnotherShape) {
    Scene s(100, 200);
    REQUIRE_RENDERER(s);
    struct Case {
        int ww, wh;
        Rect view;
        Vec2 window_pt, screen_pt;
    };
    const Case cases[] = {
        {300, 200, {100, 0, 100, 200}, {150, 100}, {50, 100}},  // wider: bars left and right
        {100, 400, {0, 100, 100, 200}, {50, 100}, {50, 0}},     // taller: bars above and below
        {200, 400, {0, 0, 200, 400}, {200, 400}, {100, 200}},   // same shape, twice the size
    };
    for (const Case& c : cases) {
        s.r.set_window_size(c.ww, c.wh);
        const Rect v = s.r.viewport();
        if (v.x == 0 && v.y == 0 && v.w == 100 && v.h == 200)
            GTEST_SKIP() << "this video driver cannot resize its window";
        SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh));
        expect_letterbox(s.r, v, c.view, c.window_pt, c.screen_pt);
        EXPECT_EQ(s.app.screen_width(), 100);  // the game keeps its logical size
    }
}

// A page's insets are measured from the window's edges: where the letterbox's bars already keep
// that much clear, the screen needs no more; the rest is scaled to screen pixels.
TEST(GfxRenderer, WindowInsetsBecomeScreenInsetsPastTheBars) {
    Scene s(100, 200);
    REQUIRE_RENDERER(s);
    struct Case {
        int ww, wh;
        Insets window, screen;
    };
    const Case cases[] = {
        {300, 200, {30, 120, 10, 90}, {30, 20, 10, 0}},  // bars of 100 at the sides
        {200, 400, {40, 0, 20, 6}, {20, 0, 10, 3}},      // twice the size, no bars
        {100, 400, {120, 0, 90, 0}, {20, 0, 0, 0}},      // bars of 100 above and below
    };
    for (const Case& c : cases) {
        s.r.set_window_size(c.ww, c.wh);
        const Rect v = s.r.viewport();
        if (v.x == 0 && v.y == 0 && v.w == 100 && v.h == 200)
            GTEST_SKIP() << "this video driver cannot resize its window";
        SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh));
        const Insets got = s.r.window_insets_to_screen(c.window);
        EXPECT_NEAR(got.top, c.screen.top, 0.01f);
        EXPECT_NEAR(got.right, c.screen.right, 0.01f);
        EXPECT_NEAR(got.bottom, c.screen.bottom, 0.01f);
        EXPECT_NEAR(got.left, c.screen.left, 0.01f);
    }
}

// A window is laid out at its own shape from 9:21 to 4:3; past them at the nearest of the two.
TEST(GfxRenderer, WindowShapesBeyondTheGamesRangeKeepTheNearestShape) {
    struct Case {
        int w, h, fit_w, fit_h;
    };
    const Case cases[] = {
        {1080, 1920, 1080, 1920}, {900, 2100, 900, 2100},   {1920, 1440, 1920, 1440},  // inside: as they are
        {1920, 1080, 1440, 1080}, {3000, 1000, 1333, 1000},                            // wider than 4:3
        {900, 2400, 900, 2100},   {100, 1000, 100, 233},                               // taller than 9:21
        {0, 100, 0, 100},                                                              // not a size: left alone
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        Renderer::fit_screen_shape(w, h);
        EXPECT_EQ(w, c.fit_w) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.fit_h) << c.w << "x" << c.h;
    }
}

TEST(GfxRenderer, LeavingFullScreenGivesTheWindowedLetterboxBack) {
    Scene s(100, 200);
    REQUIRE_RENDERER(s);
    s.r.set_window_size(300, 200);
    if (s.r.viewport().x < 50) GTEST_SKIP() << "this video driver cannot resize its window";
    s.r.set_fullscreen(true);
    EXPECT_TRUE(s.r.fullscreen());
    // SDL takes the display's size for the window in desktop full screen, and where nothing
    // reports the restored size, it kept that size after leaving.
    s.r.set_fullscreen(false);
    EXPECT_FALSE(s.r.fullscreen());
    struct Case {
        int ww, wh;
        bool asked_in_fullscreen;
        Rect view;
        Vec2 window_pt, screen_pt;
    };
    const Case cases[] = {
        {300, 200, false, {100, 0, 100, 200}, {150, 100}, {50, 100}},  // the size it had before
        {100, 400, true, {0, 100, 100, 200}, {50, 100}, {50, 0}},      // asked for while in full screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh));
        if (c.asked_in_fullscreen) {
            s.r.set_fullscreen(true);
            s.r.set_window_size(c.ww, c.wh);
            s.r.set_fullscreen(false);
        }
        const Rect v = s.r.viewport();
        expect_letterbox(s.r, v, c.view, c.window_pt, c.screen_pt);
    }
    EXPECT_EQ(s.app.screen_width(), 100);
}

TEST(GfxRenderer, SortingOrderDecidesWhichSpriteIsOnTop) {
    struct Case {
        int order_red, order_green;
        bool red_on_top;
    };
    // Equal orders draw in creation order: the green one, made second, lands on top.
    const Case cases[] = {{1, 0, true}, {0, 1, false}, {-5, -5, false}, {3, 2, true}};
    for (const Case& c : cases) {
        Scene s;
        REQUIRE_RENDERER(s);
        const TextureId tex = s.white();
        s.sprite("red", {-0.2f, 0}, Color(1, 0, 0), c.order_red, tex);
        s.sprite("green", {0.2f, 0}, Color(0, 1, 0), c.order_green, tex);
        s.draw();
        const uint32_t mid = s.pixel(32, 32);  // inside both sprites
        SCOPED_TRACE(std::to_string(c.order_red) + " vs " + std::to_string(c.order_green));
        EXPECT_EQ(red(mid) > 200, c.red_on_top);
        EXPECT_EQ(green(mid) > 200, !c.red_on_top);
        // Outside both: the camera background.
        EXPECT_LT(red(s.pixel(2, 2)) + green(s.pixel(2, 2)), 10);
    }
}

TEST(GfxRenderer, SortingOrderChangedAtRunTimeReordersTheNextFrame) {
    Scene s;
    REQUIRE_RENDERER(s);
    const TextureId tex = s.white();
    auto* a = s.sprite("red", {0, 0}, Color(1, 0, 0), 5, tex);
    s.sprite("blue", {0, 0}, Color(0, 0, 1), 0, tex);
    s.draw();
    EXPECT_GT(red(s.pixel(32, 32)), 200);
    // A plain field write with no call to tell the renderer, so the order has to be worked out
    // again from the field's current value.
    a->sorting_order = -1;
    s.draw();
    EXPECT_GT(blue(s.pixel(32, 32)), 200);
}

// Drawables switched off and on again, many at once or one by one, drawn in between or not
// (a run that draws nothing still lets the renderer's list close up), come back in their place:
// the one on top is the enabled one with the highest sorting order, ties in creation order, and
// the renderer lists exactly the enabled ones.
TEST(GfxRenderer, DrawablesSwitchedOffAndOnKeepTheirPlaceInTheDrawOrder) {
    struct Step {
        std::vector<int> off, on;  // which sprites are switched off, then on
        bool drawn;                // a drawn frame follows (else a few frames that draw nothing)
    };
    struct Case {
        const char* name;
        std::vector<int> orders;  // each sprite's sorting order, in creation order
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"all on one order, the top one off and back", {0, 0, 0, 0, 0, 0}, {{{5}, {}, true}, {{}, {5}, true}}},
        {"most off in one go, back in reverse",
         {0, 0, 0, 0, 0, 0, 0, 0},
         {{{0, 1, 2, 3, 4, 5, 6}, {}, false}, {{}, {6, 5, 4, 3, 2, 1, 0}, true}, {{7}, {}, true}}},
        {"orders apart, the highest off while nothing draws",
         {3, -1, 7, 0, 7, 2},
         {{{4, 2}, {}, false}, {{0}, {4}, false}, {{}, {0, 2}, true}, {{4, 2, 0}, {}, true}}},
        {"off and on in the same frame, many times",
         {1, 1, 0, 0, 1, 0},
         {{{1, 0, 4}, {0, 4, 1}, true}, {{4, 1, 0, 3}, {3}, false}, {{}, {1}, true}, {{}, {0, 4}, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        REQUIRE_RENDERER(s);
        const TextureId tex = s.white();
        const size_t before = s.r.drawable_count();
        std::vector<SpriteRenderer*> sprites;
        for (size_t i = 0; i < c.orders.size(); ++i)
            sprites.push_back(s.sprite(("s" + std::to_string(i)).c_str(), {0, 0},
                                       Color(float(i + 1) * 30.f / 255.f, 0, 0), c.orders[i], tex));
        for (const Step& st : c.steps) {
            for (int i : st.off) sprites[size_t(i)]->set_enabled(false);
            for (int i : st.on) sprites[size_t(i)]->set_enabled(true);
            size_t on = 0;
            int top = -1;
            for (size_t i = 0; i < sprites.size(); ++i) {
                if (!sprites[i]->enabled()) continue;
                ++on;
                if (top < 0 || c.orders[i] >= c.orders[size_t(top)]) top = int(i);
            }
            EXPECT_EQ(s.r.drawable_count(), before + on);
            if (!st.drawn) {
                for (int f = 0; f < 3; ++f) s.app.frame(kDt);
                continue;
            }
            s.draw();
            const int want = top < 0 ? 0 : (top + 1) * 30;
            EXPECT_NEAR(int(red(s.pixel(32, 32))), want, 2) << "the sprite on top";
        }
    }
}

// The leading run of steady drawables is shown from a cached picture once it repeats, and
// every change to it (a tint, new pixels, a move, the background, a drawable slipped in
// below) is drawn directly that frame: the window always shows what drawing it all shows.
TEST(GfxRenderer, SteadyLayersLookTheSameCachedOrDrawnAndNeverGoStale) {
    Scene s(64, 96);
    REQUIRE_RENDERER(s);
    std::vector<uint32_t> grey(16, 0x808080ffu);
    const TextureId back_tex = s.r.create_texture(4, 4, grey.data());
    auto* back = s.sprite("backdrop", {0, 0}, Color(1, 1, 1), -100, back_tex);
    back->object().set_local_scale({3, 4, 1});
    auto* tint = s.sprite("tint", {0.3f, 0.2f}, Color(0.2f, 0.4f, 1, 0.4f), -90, s.white());
    auto* ball = s.sprite("ball", {-0.4f, -0.3f}, Color(1, 0.5f, 0), 0, s.white());
    back->steady = tint->steady = true;

    // One frame as the window shows it, and how many steady drawables came from the cache.
    auto frame = [&](std::vector<uint32_t>& px) {
        s.app.frame(kDt, true);
        const int cached = s.r.stats().steady_from_cache;
        int w = 0, h = 0;
        EXPECT_TRUE(s.r.read_pixels(px, w, h));
        s.r.present();
        return cached;
    };
    // The same frame drawn with the cache off.
    auto uncached = [&] {
        std::vector<uint32_t> px;
        s.r.set_layer_cache(false);
        EXPECT_EQ(frame(px), 0);
        s.r.set_layer_cache(true);
        return px;
    };

    struct Step {
        const char* what;
        std::function<void()> change;
        int run;           // steady drawables in the run after the change
        bool run_changes;  // whether the run draws differently (then it cannot come from the cache)
    };
    std::vector<uint32_t> blue(16, 0x2040c0ffu);
    const Step steps[] = {
        {"first frames", [] {}, 2, true},
        {"the tint fades", [&] { tint->color.a = 0.7f; }, 2, true},
        {"the backdrop gets new pixels", [&] { s.r.update_texture(back_tex, blue.data()); }, 2, true},
        {"the tint moves",
         [&] {
             tint->object().set_position({-0.2f, 0.1f, 0});
         },
         2, true},
        {"the background changes", [&] { s.cam->background = Color::hex(0x102030); }, 2, true},
        {"the ball moves (not in the run)",
         [&] {
             ball->object().set_position({0.4f, 0.5f, 0});
         },
         2, false},
        {"a drawable that is not steady goes below the tint", [&] { ball->sorting_order = -95; }, 1, true},
        {"it fades out to nothing: the run goes on past it", [&] { ball->color.a = 0; }, 2, true},
        {"it shows again: the run ends at it", [&] { ball->color.a = 1; }, 1, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.change();
        std::vector<uint32_t> first, second, third;
        // A changed run is drawn directly; the frame after is drawn into the cache and copied.
        EXPECT_EQ(frame(first), st.run_changes ? 0 : st.run);
        EXPECT_EQ(frame(second), st.run);
        EXPECT_EQ(frame(third), st.run);
        const std::vector<uint32_t> want = uncached();
        EXPECT_TRUE(first == want && second == want && third == want);
    }
}

TEST(GfxRenderer, MaterialTintRecoloursEverySpriteSharingIt) {
    Scene s;
    REQUIRE_RENDERER(s);
    const TextureId tex = s.white();
    auto mat = make_material(Color(1, 1, 1));
    auto* left = s.sprite("left", {-0.5f, 0}, Color(1, 1, 1), 0, tex);
    auto* right = s.sprite("right", {0.5f, 0}, Color(1, 1, 1), 0, tex);
    left->material = mat;
    right->material = mat;
    // Set after both sprites were given the material, so it shows only if they share the object
    // and do not keep a copy of the tint. Their own colour is white, which leaves the tint alone
    // to decide what is drawn.
    mat->tint = Color(0, 0, 1);
    s.draw();
    for (int x : {16, 48}) {
        const uint32_t p = s.pixel(x, 32);
        EXPECT_LT(red(p), 10);
        EXPECT_GT(blue(p), 245);
    }
}

TEST(GfxRenderer, AdditiveMaterialAddsOntoWhatIsBelow) {
    Scene s;
    REQUIRE_RENDERER(s);
    s.cam->background = Color(0.5f, 0, 0);
    auto* glow = s.sprite("glow", {0, 0}, Color(0, 0.5f, 1.f, 0.5f), 0, s.white());
    // What reaches the screen is colour times alpha, added to the background: green 0.5 * 0.5 =
    // 0.25, or 64, and blue 1 * 0.5, or 128. Ordinary blending would also have halved the red
    // below to 64, which is how the two modes are told apart.
    glow->material = make_material(Color(1, 1, 1), Blend::Add);
    s.draw();
    const uint32_t p = s.pixel(32, 32);
    EXPECT_NEAR(red(p), 128, 3);   // kept, not covered
    EXPECT_NEAR(green(p), 64, 3);  // added, weighted by alpha
    EXPECT_NEAR(blue(p), 128, 3);
}

TEST(GfxRenderer, HiddenAndDestroyedRenderersAreNotDrawn) {
    Scene s;
    REQUIRE_RENDERER(s);
    const TextureId tex = s.white();
    auto* a = s.sprite("a", {-0.5f, 0}, Color(1, 1, 1), 0, tex);
    auto* b = s.sprite("b", {0.5f, 0}, Color(1, 1, 1), 0, tex);
    a->set_enabled(false);
    // Destroyed before any frame has run, while `a` stays alive but disabled. The pixels come from
    // the second frame of draw(), and the points read are the centres of the two sprites.
    s.app.destroy(&b->object());
    s.draw();
    EXPECT_LT(red(s.pixel(16, 32)), 10);
    EXPECT_LT(red(s.pixel(48, 32)), 10);
}

TEST(GfxRenderer, ScaledTintedEdgesHaveNoDarkFringe) {
    // Opaque white texels surrounded by transparent black ones, magnified 8×: with straight
    // alpha and no colour bleed, the filtered rim would go dark against the background.
    Scene s;
    REQUIRE_RENDERER(s);
    s.cam->background = Color(0, 1, 0);
    std::vector<uint32_t> px(64, 0u);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) px[size_t(y * 8 + x)] = 0xffffffffu;
    // Handed over whole (no copy made), the pixels bleed the same; a wrong count makes nothing.
    EXPECT_EQ(s.r.create_texture(8, 8, std::vector<uint32_t>(63, 0xffffffffu)), 0u);
    const TextureId tex = s.r.create_texture(8, 8, std::vector<uint32_t>(px));
    Object* o = s.app.create_object("dot");
    auto* sr = o->add_component<SpriteRenderer>();
    sr->sprite = Sprite::from_texture(s.r, tex, 4);  // 2 × 2 units: the whole screen
    sr->color = Color(1, 0, 0);
    s.draw();
    std::vector<uint32_t> out;
    int w = 0, h = 0;
    ASSERT_TRUE(s.r.read_pixels(out, w, h));
    for (int x = 0; x < w; ++x) {
        const uint32_t p = out[size_t(32 * w + x)];
        EXPECT_GE(int(red(p)) + int(green(p)), 245) << "x " << x;
    }
}

TEST(GfxRenderer, ClipRectangleMasksTheOverlay) {
    Scene s;
    REQUIRE_RENDERER(s);
    s.r.set_overlay_pass([](Renderer& r) {
        r.push_clip({0, 0, 32, 64});
        r.push_clip({16, 0, 100, 64});  // nested: only 16..32 remains
        r.fill_rect({0, 0, 64, 64}, Color(1, 1, 0));
        r.pop_clip();
        // The pops must match the pushes: with a clip still in force the blue strip could not
        // reach column 50.
        r.pop_clip();
        r.fill_rect({0, 60, 64, 4}, Color(0, 0, 1));  // unclipped again
    });
    s.draw();
    // Column 8 is inside the first rectangle only and column 40 inside the second only, so both
    // stay dark only if nested clips intersect and the inner one does not simply replace the
    // outer.
    EXPECT_LT(red(s.pixel(8, 20)), 10);
    EXPECT_GT(red(s.pixel(24, 20)), 245);
    EXPECT_LT(red(s.pixel(40, 20)), 10);
    EXPECT_GT(blue(s.pixel(50, 62)), 245);
}

TEST(GfxRenderer, ScreenshotWritesAPng) {
    Scene s;
    REQUIRE_RENDERER(s);
    s.sprite("a", {0, 0}, Color(1, 1, 1), 0, s.white());
    s.app.frame(kDt, true);
    const testkit::ScratchDir dir;
    const auto path = dir.path / "shot.png";
    ASSERT_TRUE(s.r.screenshot(path.string()));
    std::ifstream f(path, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

// A renderer's first frame starts at its topmost opaque cover over the whole screen (a launch's
// splash), so what lies under it is neither painted nor drawn then; from the next frame on
// everything is drawn. Whatever lets the layer below show through is no cover.
TEST(GfxRenderer, TheFirstFrameStartsAtAnOpaqueCoverOverTheWholeScreen) {
    struct Case {
        const char* what;
        bool opaque;
        float alpha, scale, turn;
        bool enabled;
        bool hides;  // the layer under it waits for the second frame
    };
    const Case cases[] = {
        {"an opaque cover over the screen", true, 1, 3, 0, true, true},
        {"the same cover at the screen's own size", true, 1, 2, 0, true, true},
        {"a picture not said to be opaque", false, 1, 3, 0, true, false},
        {"a cover fading", true, 0.99f, 3, 0, true, false},
        {"a cover short of the screen's edges", true, 1, 1.9f, 0, true, false},
        {"a turned cover", true, 1, 3, 10, true, false},
        {"a cover switched off", true, 1, 3, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        REQUIRE_RENDERER(s);
        int painted = 0;
        const TextureId under_tex = s.r.create_texture_on_use(2, 2, [&painted] {
            ++painted;
            return std::vector<uint32_t>(4, pack_rgba(255, 0, 0, 255));
        });
        s.sprite("under", {0, 0}, Color(1, 1, 1), 0, under_tex);
        SpriteRenderer* cover = s.sprite("cover", {0, 0}, Color(0, 0, 1, c.alpha), 10, s.white());
        cover->opaque = c.opaque;
        cover->object().set_local_scale({c.scale, c.scale, 1});
        cover->object().set_rotation(c.turn);
        cover->set_enabled(c.enabled);
        SpriteRenderer* above = s.sprite("above", {0, 0}, Color(0, 1, 0), 20, s.white());
        above->object().set_local_scale({0.25f, 0.25f, 1});

        s.app.frame(kDt, true);
        s.r.present();
        const int shown = 1 + (c.enabled ? 1 : 0);  // what stands above the layer under the cover
        EXPECT_EQ(painted, c.hides ? 0 : 1);
        EXPECT_EQ(s.r.stats().drawables, c.hides ? shown : shown + 1);

        s.app.frame(kDt, true);
        s.r.present();
        EXPECT_EQ(painted, 1) << "the second frame draws the layer under the cover";
        EXPECT_EQ(s.r.stats().drawables, shown + 1);
        EXPECT_GT(green(s.pixel(32, 32)), 200) << "what is above the cover is drawn on every frame";
        if (c.hides) { EXPECT_GT(blue(s.pixel(2, 2)), 200) << "the cover still covers the layer under it"; }
    }
}

TEST(GfxRenderer, TexturesMadeBeforeTheWindowOpensAreUploadedWithIt) {
    App app;
    Renderer& r = app.module<Renderer>();
    std::vector<uint32_t> px(4, pack_rgba(255, 0, 0, 255));
    const TextureId tex = r.create_texture(2, 2, px.data());
    // The size is known as soon as the texture is created, before there is anything to upload it
    // to.
    EXPECT_EQ(r.texture_size(tex).x, 2);
    std::string err;
    if (!r.init_headless(16, 16, err)) GTEST_SKIP() << err;
    r.set_overlay_pass([&](Renderer& rr) { rr.draw_rect(tex, {0, 0, 16, 16}, {0, 0, 1, 1}, Color(1, 1, 1)); });
    std::vector<uint32_t> out;
    int w = 0, h = 0;
    // No app.frame has run, so the read itself has to produce the picture, overlay pass included.
    ASSERT_TRUE(r.read_pixels(out, w, h));
    EXPECT_GT(red(out[8 * 16 + 8]), 245);
}

TEST(GfxRenderer, PicturesMadeOnUseArePaintedOnceWhenFirstDrawn) {
    Scene s(16, 16);
    REQUIRE_RENDERER(s);
    int painted = 0;
    auto green_picture = [&painted] {
        ++painted;
        return std::vector<uint32_t>(4, pack_rgba(0, 255, 0, 255));
    };
    // All three textures share one painter and one counter, so the count below tells how many were
    // painted in total: `shown` is drawn, `hidden` never is, and `replaced` gets its pixels before
    // its first draw and needs no painter.
    const TextureId shown = s.r.create_texture_on_use(2, 2, green_picture);
    const TextureId hidden = s.r.create_texture_on_use(2, 2, green_picture);
    const TextureId replaced = s.r.create_texture_on_use(2, 2, green_picture);
    EXPECT_EQ(s.r.texture_size(shown), Vec2(2, 2));
    std::vector<uint32_t> blue_px(4, pack_rgba(0, 0, 255, 255));
    s.r.update_texture(replaced, blue_px.data());
    s.draw();
    EXPECT_EQ(painted, 0) << "nothing drew them yet";

    s.r.set_overlay_pass([&](Renderer& rr) {
        rr.draw_rect(shown, {0, 0, 8, 16}, {0, 0, 1, 1}, Color(1, 1, 1));
        rr.draw_rect(replaced, {8, 0, 8, 16}, {0, 0, 1, 1}, Color(1, 1, 1));
    });
    s.draw();
    s.draw();
    EXPECT_EQ(painted, 1) << "only the drawn one, and only once";
    EXPECT_GT(green(s.pixel(4, 8)), 245);
    EXPECT_GT(blue(s.pixel(12, 8)), 245) << "pixels given before the first draw win";
    (void)hidden;

    // A painter that gets the size wrong leaves the texture transparent, not garbage.
    const TextureId wrong = s.r.create_texture_on_use(2, 2, [] { return std::vector<uint32_t>(3, 0xffffffffu); });
    s.r.set_overlay_pass([&](Renderer& rr) { rr.draw_rect(wrong, {0, 0, 16, 16}, {0, 0, 1, 1}, Color(1, 1, 1)); });
    s.draw();
    EXPECT_LT(red(s.pixel(8, 8)), 10);
}

TEST(GfxRenderer, APictureMadeOnUseCanBeUploadedAheadOfItsFirstDraw) {
    int painted = 0;
    auto green_picture = [&painted] {
        ++painted;
        return std::vector<uint32_t>(4, pack_rgba(0, 255, 0, 255));
    };
    {
        // Before the renderer is open there is nowhere to upload to: nothing is painted.
        App app;
        Renderer& r = app.module<Renderer>();
        const TextureId early = r.create_texture_on_use(2, 2, green_picture);
        EXPECT_FALSE(r.prepare_texture(early));
        EXPECT_EQ(painted, 0);
    }
    Scene s(16, 16);
    REQUIRE_RENDERER(s);
    const TextureId tex = s.r.create_texture_on_use(2, 2, green_picture);
    EXPECT_FALSE(s.r.prepare_texture(0));
    EXPECT_FALSE(s.r.prepare_texture(tex + 100));
    EXPECT_FALSE(s.r.texture_uploaded(tex)) << "asking whether it is made paints nothing";
    EXPECT_EQ(painted, 0);
    EXPECT_TRUE(s.r.prepare_texture(tex));
    EXPECT_TRUE(s.r.prepare_texture(tex));
    EXPECT_EQ(painted, 1);
    EXPECT_TRUE(s.r.texture_uploaded(tex));
    EXPECT_FALSE(s.r.texture_uploaded(0));
    EXPECT_FALSE(s.r.texture_uploaded(tex + 100));
    // Its first draw finds it made.
    s.r.set_overlay_pass([&](Renderer& rr) { rr.draw_rect(tex, {0, 0, 16, 16}, {0, 0, 1, 1}, Color(1, 1, 1)); });
    s.draw();
    EXPECT_EQ(painted, 1);
    EXPECT_GT(green(s.pixel(8, 8)), 245);
}

// ------------------------------------------------------------------ procedural images

TEST(GfxProcedural, CircleIsOpaqueInsideHalfOnTheRimClearOutside) {
    // An odd size puts a pixel centre exactly in the middle: pixel 50 is centred at 50.5, which is
    // also the radius.
    const Bitmap img = procedural::circle(101);
    EXPECT_FLOAT_EQ(img.alpha_at(50, 50), 1.f);
    EXPECT_FLOAT_EQ(img.alpha_at(0, 0), 0.f);
    EXPECT_FLOAT_EQ(img.alpha_at(100, 100), 0.f);
    // A pixel whose centre lies on the rim is half covered; its neighbours in and out step by ~1.
    // The rim along the horizontal axis passes x = 0 exactly (edge of the image).
    const float r = 50.5f;
    const int y = 50;
    for (int x = 0; x < 50; ++x) {
        // `d` is the signed distance to the rim, negative inside, and cover falls from 1 to 0 as
        // it goes from -0.5 to 0.5. At x = 0 the centre is 50 away, so d = -0.5 and the pixel is
        // still fully opaque. The tolerance is one step of 8-bit alpha plus rounding.
        const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) - r;
        EXPECT_NEAR(img.alpha_at(x, y), std::clamp(0.5f - d, 0.f, 1.f), 1.f / 255.f + 1e-4f);
    }
    // Every pixel carries the shape's colour, so no dark rims when filtered.
    EXPECT_EQ(img.at(0, 0) >> 8, 0xffffffu);
}

TEST(GfxProcedural, RingIsHollowAndGradientsRunEndToEnd) {
    const Bitmap ring = procedural::ring(64, 6);
    EXPECT_FLOAT_EQ(ring.alpha_at(32, 32), 0.f);
    EXPECT_FLOAT_EQ(ring.alpha_at(32, 2), 1.f);
    const Bitmap g = procedural::vertical_gradient(4, 32, Color(1, 0, 0), Color(0, 0, 1));
    // The first and last rows must hold the end colours exactly, so the blend spans rows 0 to 31
    // with no half-pixel offset. The linear gradient below is checked only for getting brighter
    // from left to right at angle 0.
    EXPECT_EQ(red(g.at(0, 0)), 255);
    EXPECT_EQ(blue(g.at(0, 31)), 255);
    const Bitmap lg = procedural::linear_gradient(32, 4, Color(0, 0, 0), Color(1, 1, 1), 0);
    EXPECT_LT(red(lg.at(0, 2)), red(lg.at(16, 2)));
    EXPECT_LT(red(lg.at(16, 2)), red(lg.at(31, 2)));
    const Bitmap glow = procedural::radial_glow(64);
    EXPECT_GT(glow.alpha_at(32, 32), 0.9f);
    EXPECT_FLOAT_EQ(glow.alpha_at(0, 0), 0.f);
}

// ------------------------------------------------------------------ particles

namespace {

// A fixed life of 1 s and a cycle of 2 s let the tests work out exactly who is alive at a given
// time. Starting is left to the test, so time 0 is its own call to play().
ParticleEmitter* make_emitter(App& app, const char* name, Object* parent = nullptr) {
    Object* o = app.create_object(name, parent);
    auto* e = o->add_component<ParticleEmitter>();
    e->play_on_start = false;
    e->lifetime_min = e->lifetime_max = 1.f;
    e->duration = 2.f;
    return e;
}

void run(App& app, float seconds) {
    // Rounded, not truncated: the float quotient can fall just short of a whole number, and a
    // frame would be lost.
    const int n = int(std::lround(seconds / kDt));
    for (int i = 0; i < n; ++i) app.frame(kDt);
}

}  // namespace

TEST(GfxParticles, BurstsFireAtTheirTimesAndParticlesExpire) {
    App app;
    auto* e = make_emitter(app, "fx");
    // Listed out of time order on purpose: the later burst comes first, and each must still fire
    // at its own time.
    e->bursts = {{0.5f, 5}, {0.f, 10}};
    app.frame(kDt);  // first frame: start
    e->play();
    EXPECT_EQ(e->particle_count(), 10);  // the burst at 0 shows at once
    // The clock reads 0.4 s here, 0.6 s after the next run and 1.1 s after the third. The burst at
    // 0.5 falls in the second, and its five particles live until 1.5 s.
    run(app, 0.4f);
    EXPECT_EQ(e->particle_count(), 10);
    run(app, 0.2f);
    EXPECT_EQ(e->particle_count(), 15);
    run(app, 0.5f);  // 1.1 s: the first ten are gone
    EXPECT_EQ(e->particle_count(), 5);
    EXPECT_TRUE(e->is_playing());
    // At 2.1 s the last five are long gone. The emitter stops reporting itself as playing once its
    // 2 s cycle is over and nothing is left alive, which is checked half a second later.
    run(app, 1.f);
    EXPECT_EQ(e->particle_count(), 0);
    run(app, 0.5f);
    EXPECT_FALSE(e->is_playing());
}

TEST(GfxParticles, ContinuousRateLoopingAndMaximum) {
    struct Case {
        float rate;
        bool looping;
        int max;
        float run_s;
        int expect_min, expect_max;
    };
    const Case cases[] = {
        {30, false, 500, 0.5f, 14, 16},  // 0.5 s at 30/s
        {30, false, 500, 3.1f, 0, 0},    // a 2 s cycle, then 1 s life: all gone
        {30, true, 500, 3.f, 29, 31},    // looping keeps the last second's particles
        {300, true, 50, 1.f, 50, 50},    // capped
    };
    for (const Case& c : cases) {
        App app;
        auto* e = make_emitter(app, "fx");
        e->rate = c.rate;
        e->looping = c.looping;
        e->max_particles = c.max;
        app.frame(kDt);
        e->play();
        run(app, c.run_s);
        SCOPED_TRACE(std::to_string(c.rate) + (c.looping ? " looping" : ""));
        EXPECT_GE(e->particle_count(), c.expect_min);
        EXPECT_LE(e->particle_count(), c.expect_max);
    }
}

TEST(GfxParticles, PlayStartsChildEmittersAndStopLetsParticlesDie) {
    App app;
    auto* parent = make_emitter(app, "parent");
    auto* child = make_emitter(app, "child", &parent->object());
    parent->bursts = {{0, 3}};
    child->bursts = {{0, 4}};
    app.frame(kDt);
    parent->play();
    EXPECT_EQ(parent->particle_count(), 3);
    EXPECT_EQ(child->particle_count(), 4);
    // Raised only after the start, so without a stop the child would emit some 50 particles in the
    // half second that follows. The count of 4 therefore shows that stopping the parent reaches
    // its children.
    child->rate = 100;
    parent->stop();
    run(app, 0.5f);
    EXPECT_EQ(child->particle_count(), 4);  // stopped: no more emission, the four live on
    run(app, 0.6f);
    // 1.1 s after the start the child's 2 s cycle is not over, so it is the stop, together with
    // the death of the last particle, that ends playing.
    EXPECT_FALSE(child->is_playing());
}

TEST(GfxParticles, SameSeedGivesTheSameParticles) {
    auto positions = [] {
        // A whole new app with the same seed for each call, so nothing carries over from the first
        // run to the second.
        App app(42);
        auto* e = make_emitter(app, "fx");
        e->speed_min = 1;
        e->speed_max = 4;
        e->gravity = 9.81f;
        e->shape = ParticleEmitter::Shape::Circle;
        e->bursts = {{0, 20}};
        app.frame(kDt);
        e->play();
        run(app, 0.3f);
        std::vector<float> out;
        for (auto& p : e->particles()) out.insert(out.end(), {p.pos.x, p.pos.y});
        return out;
    };
    const auto a = positions(), b = positions();
    // Twenty particles with two coordinates each. Checked first, because two empty lists would
    // also compare equal.
    ASSERT_EQ(a.size(), 40u);
    EXPECT_EQ(a, b);
}

// Undrawn frames only note what happens to an emitter; the first look plays the notes through.
// Whatever the frames and the controls between them, an emitter looked at after undrawn frames
// holds exactly what one stepped in drawn frames holds, and its draws leave the game's random
// numbers alone.
TEST(GfxParticles, UndrawnFramesCatchUpToTheDrawnParticlesAndLeaveTheGameRandomAlone) {
    struct Step {
        enum Kind { Frames, Play, Stop, StopClear, Emit, Scale } kind;
        float value;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a looping spray", {{Step::Play, 0}, {Step::Frames, 150}}},
        {"bursts, a stop and a play again",
         {{Step::Play, 0}, {Step::Frames, 20}, {Step::Stop, 0}, {Step::Frames, 7}, {Step::Play, 0}, {Step::Frames, 9}}},
        {"emitted by hand, cleared, slowed time",
         {{Step::Emit, 12},
          {Step::Frames, 5},
          {Step::Scale, 0.25f},
          {Step::Frames, 11},
          {Step::Play, 0},
          {Step::Scale, 1},
          {Step::Frames, 3},
          {Step::StopClear, 0},
          {Step::Emit, 3},
          {Step::Frames, 4}}},
    };
    struct Seen {
        std::vector<float> particles;
        uint64_t game_draw;
        size_t notes;
    };
    auto play = [](const Case& c, bool drawn) {
        App app(9);
        auto* e = make_emitter(app, "fx");
        e->rate = 40;
        e->looping = true;
        e->duration = 0.7f;
        e->bursts = {{0, 6}, {0.3f, 4}};
        e->lifetime_min = 0.2f;
        e->lifetime_max = 0.9f;
        e->speed_min = 0.5f;
        e->speed_max = 3;
        e->gravity = 4;
        e->rotation_speed_max = 90;
        e->shape = ParticleEmitter::Shape::Circle;
        auto* child = make_emitter(app, "child", &e->object());
        child->rate = 25;
        app.frame(kDt, drawn);
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::Frames:
                    for (int i = 0; i < int(s.value); ++i) app.frame(kDt, drawn);
                    break;
                case Step::Play: e->play(); break;
                case Step::Stop: e->stop(); break;
                case Step::StopClear: e->stop(true, true); break;
                case Step::Emit: e->emit(int(s.value)); break;
                case Step::Scale: app.set_time_scale(s.value); break;
            }
        }
        Seen out{{}, app.random().next(), e->pending_notes() + child->pending_notes()};
        for (const ParticleEmitter* x : {e, child})
            for (const auto& p : x->particles())
                out.particles.insert(out.particles.end(), {p.pos.x, p.pos.y, p.age, p.size, p.rotation});
        return out;
    };
    const uint64_t untouched = App(9).random().next();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen drawn = play(c, true), undrawn = play(c, false);
        EXPECT_EQ(drawn.notes, 0u);    // drawn frames step at once
        EXPECT_GT(undrawn.notes, 0u);  // undrawn ones waited for the look
        ASSERT_FALSE(drawn.particles.empty());
        EXPECT_EQ(undrawn.particles, drawn.particles);
        EXPECT_EQ(drawn.game_draw, untouched);
        EXPECT_EQ(undrawn.game_draw, untouched);
    }
}

TEST(GfxParticles, GravityPullsAndPlayOnStartPlays) {
    App app;
    Object* o = app.create_object("fx");
    auto* e = o->add_component<ParticleEmitter>();
    e->bursts = {{0, 1}};
    // With no launch speed gravity alone moves the particle: after 0.5 s it has fallen about 10 *
    // 0.25 / 2 = 1.25 units, past the limit of 1.
    e->speed_min = e->speed_max = 0;
    e->gravity = 10;
    app.frame(kDt);  // play on start
    ASSERT_EQ(e->particle_count(), 1);
    run(app, 0.5f);
    ASSERT_EQ(e->particle_count(), 1);
    EXPECT_LT(e->particles()[0].pos.y, -1.f);
}

// A frame's particles share one budget, by count and by the area they cover; particles off the
// screen are left out and cost none of it. The emitters keep simulating every particle.
TEST(GfxParticles, AFramesParticlesStayWithinTheBudgetAndOffScreenOnesAreLeftOut) {
    struct Case {
        const char* what;
        int count;      // the budget's count
        float screens;  // the budget's area
        float size;     // world units across (the screen is 2 units, 64 px)
        Vec2 at;        // where the burst sits
        int drawn, dropped;
    };
    const Case cases[] = {
        {"all fit", 100, 2.f, 0.1f, {0, 0}, 40, 0},
        {"count bound", 25, 2.f, 0.1f, {0, 0}, 25, 15},
        // 0.5 units = 16 px: 256 px² each; a quarter screen (1024 px²) holds four.
        {"area bound", 100, 0.25f, 0.5f, {0, 0}, 4, 36},
        {"off the screen", 100, 2.f, 0.1f, {5, 5}, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        if (!s.ok) GTEST_SKIP() << s.err;
        s.r.set_particle_budget({c.count, c.screens});
        auto* e = make_emitter(s.app, "fx");
        e->object().set_position(Vec3(c.at, 0));
        e->speed_min = e->speed_max = 0;
        e->size_min = e->size_max = c.size;
        e->bursts = {{0, 40}};
        s.app.frame(kDt);
        e->play();
        s.app.frame(kDt, true);
        EXPECT_EQ(e->particle_count(), 40);
        EXPECT_EQ(s.r.stats().particles, c.drawn);
        EXPECT_EQ(s.r.stats().particles_dropped, c.dropped);
        // The next frame has its whole budget again.
        s.app.frame(kDt, true);
        EXPECT_EQ(s.r.stats().particles, c.drawn);
    }
}

// ------------------------------------------------------------------ text

TEST(GfxText, RenderedTextIsCachedAndEvictedWhenUnused) {
    App app;
    Renderer& r = app.module<Renderer>();
    if (r.font_path(false).empty()) GTEST_SKIP() << "no font on this machine";
    TextCache& cache = r.text_cache();
    TextStyle st;
    st.size_px = 40;
    const TextImage& a = r.text_image("Best 120", st);
    ASSERT_NE(a.texture, 0u);
    // The id is copied out because it is used again at the end, when the cache entry it came from
    // has been evicted.
    const TextureId first = a.texture;
    const uint64_t misses = cache.misses();
    EXPECT_EQ(r.text_image("Best 120", st).texture, first);
    EXPECT_EQ(cache.misses(), misses);
    EXPECT_EQ(cache.hits(), 1u);

    st.bold = true;
    EXPECT_NE(r.text_image("Best 120", st).texture, first);
    EXPECT_EQ(cache.misses(), misses + 1);
    st.bold = false;

    cache.max_idle_frames = 3;
    // Ends frames on the cache directly, without running the app. Two idle frames are within the
    // limit of three, and the lookup that follows starts the count again; five more exceed it, for
    // the bold entry as well, so the cache ends up empty.
    for (int i = 0; i < 2; ++i) cache.end_frame();
    EXPECT_EQ(r.text_image("Best 120", st).texture, first);  // still there, touched again
    for (int i = 0; i < 5; ++i) cache.end_frame();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(r.texture_size(first).x, 0.f);  // its texture went with it
}

// Measures are kept by raster size, so a size drawn from the same raster as one measured before
// still comes back scaled to itself; a change of font forgets them.
TEST(GfxText, AMeasureAgainIsTheSameScaledToItsSizeAndAFontChangeMeasuresAnew) {
    App app;
    Renderer& r = app.module<Renderer>();
    const std::string regular = r.font_path(false), bold = r.font_path(true);
    if (regular.empty()) GTEST_SKIP() << "no font on this machine";
    TextStyle st;
    st.size_px = 100.f;
    const Vec2 first = r.measure_text("1234", st);
    ASSERT_GT(first.x, 0.f);
    EXPECT_EQ(r.measure_text("1234", st), first);
    for (const float px : {100.2f, 100.5f, 99.8f}) {
        ASSERT_EQ(TextCache::raster_size(px), TextCache::raster_size(100.f)) << px;
        st.size_px = px;
        const Vec2 m = r.measure_text("1234", st);
        EXPECT_NEAR(m.x, first.x * px / 100.f, 1e-3f) << px;
        EXPECT_NEAR(m.y, first.y * px / 100.f, 1e-3f) << px;
    }
    st.size_px = 100.f;
    if (bold.empty() || bold == regular) GTEST_SKIP() << "one font only: no change of font to measure";
    st.bold = true;
    const Vec2 bold_seen = r.measure_text("1234", st);
    st.bold = false;
    r.text_cache().set_font_paths(bold, bold);
    EXPECT_EQ(r.measure_text("1234", st), bold_seen) << "the regular text is now measured in the bold font";
}

TEST(GfxText, MeasureFollowsLengthSizeAndLines) {
    App app;
    Renderer& r = app.module<Renderer>();
    if (r.font_path(false).empty()) GTEST_SKIP() << "no font on this machine";
    TextStyle st;
    st.size_px = 30;
    const Vec2 one = r.measure_text("Score", st);
    const Vec2 longer = r.measure_text("Score Score", st);
    EXPECT_GT(one.x, 0);
    EXPECT_GT(longer.x, one.x * 1.8f);
    const Vec2 two = r.measure_text("Score\nScore", st);
    // The width of several lines is that of the widest, so the same word twice is no wider than
    // once.
    EXPECT_NEAR(two.x, one.x, 1.f);
    EXPECT_GT(two.y, one.y * 1.8f);
    st.size_px = 90;  // drawn from a snapped raster size, scaled back to 90
    const Vec2 big = r.measure_text("Score", st);
    EXPECT_NEAR(big.x / one.x, 3.f, 0.15f);
    st.size_px = 30;
    // Wide enough for one word but not for two, so three words wrap onto three lines.
    st.wrap_width = one.x * 1.3f;
    EXPECT_GT(r.measure_text("Score Score Score", st).y, one.y * 2.5f);
    // Small sizes are exact; a large size growing in an animation reuses a few raster sizes,
    // each within 2% of what is asked.
    EXPECT_EQ(TextCache::raster_size(20.f), 20);
    std::vector<int> seen;
    // 241 requested sizes, each a little larger than the last, so comparing with the latest entry
    // is enough to count the distinct raster sizes.
    for (float px = 60; px <= 120; px += 0.25f) {
        const int rs = TextCache::raster_size(px);
        EXPECT_NEAR(float(rs) / px, 1.f, 0.02f) << px;
        if (seen.empty() || seen.back() != rs) seen.push_back(rs);
    }
    EXPECT_LT(seen.size(), 40u);
}

TEST(GfxText, WorldTextDrawsInItsColour) {
    Scene s(128, 128);
    REQUIRE_RENDERER(s);
    if (s.r.font_path(true).empty() && s.r.font_path(false).empty()) GTEST_SKIP() << "no font";
    Object* o = s.app.create_object("label");
    auto* t = o->add_component<WorldText>();
    t->text = "IIIII";
    t->bold = true;
    t->font_size = 1.f;
    t->color = Color(1, 0, 0);
    s.draw();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(s.r.read_pixels(px, w, h));
    int lit = 0, other = 0;
    for (uint32_t p : px) {
        // Smoothed glyph edges fade from red to the black background and count for neither total,
        // so `other` rises only if a different colour is drawn.
        lit += red(p) > 200;
        other += green(p) > 30 || blue(p) > 30;
    }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(other, 0);
}

// ------------------------------------------------------------------ shattering

TEST(GfxShatter, PiecesCoverTheSpriteFlyApartAndFade) {
    App app(3);
    Renderer& r = app.module<Renderer>();
    std::vector<uint32_t> px(16, 0xffffffffu);
    const TextureId tex = r.create_texture(4, 4, px.data());
    Object* container = app.create_object("container");
    Object* ice = app.create_object("ice");
    ice->set_position({1, 2, 0});
    ice->set_local_scale({2, 1, 1});
    auto* sr = ice->add_component<SpriteRenderer>();
    sr->sprite = Sprite::from_texture(r, tex, 4);
    sr->material = make_material(Color(0.5f, 0.8f, 1.f));

    ShatterOptions weightless;
    weightless.gravity = 0;
    const auto pieces = shatter(app, sr, 4, 5.f, container, weightless);
    EXPECT_FALSE(sr->enabled());
    ASSERT_GE(pieces.size(), 5u);
    EXPECT_EQ(container->children().size(), pieces.size());

    // The pieces tile the 2 × 1 world rectangle exactly.
    float area = 0;
    for (Object* p : pieces) {
        auto* ps = p->get_component<SpriteRenderer>();
        ASSERT_NE(ps, nullptr);
        ASSERT_GE(ps->shape.size(), 3u);
        EXPECT_NE(ps->material, sr->material);
        EXPECT_EQ(ps->material->tint, sr->material->tint);
        float a = 0;
        const auto& s = ps->shape;
        for (size_t i = 0, j = s.size() - 1; i < s.size(); j = i++) a += s[j].x * s[i].y - s[i].x * s[j].y;
        area += std::fabs(a) * 0.5f * 2.f;  // times the object's x scale
    }
    EXPECT_NEAR(area, 2.f, 1e-3f);

    std::vector<float> d0;
    for (Object* p : pieces) d0.push_back((p->position().xy() - Vec2{1, 2}).length());
    run(app, 0.2f);
    for (size_t i = 0; i < pieces.size(); ++i) EXPECT_GT((pieces[i]->position().xy() - Vec2{1, 2}).length(), d0[i]);

    run(app, 2.65f);  // into the last half second of life
    auto* ps = container->children().front()->get_component<SpriteRenderer>();
    ASSERT_NE(ps, nullptr);
    EXPECT_LT(ps->color.a, 1.f);
    run(app, 0.3f);
    EXPECT_TRUE(container->children().empty());
}

TEST(GfxShatter, PiecesFallUnderGravity) {
    App app(9);
    Renderer& r = app.module<Renderer>();
    std::vector<uint32_t> px(16, 0xffffffffu);
    Object* ice = app.create_object("ice");
    auto* sr = ice->add_component<SpriteRenderer>();
    sr->sprite = Sprite::from_texture(r, r.create_texture(4, 4, px.data()), 4);
    // No container and the default options this time, so gravity is on.
    const auto pieces = shatter(app, sr, 3, 5.f, nullptr);
    std::vector<float> y0;
    for (Object* p : pieces) y0.push_back(p->position().y);
    run(app, 1.f);
    // One second is well within the pieces' life, so the pointers still hold. Every piece, even
    // one thrown upwards at first, must end more than a unit below where it began.
    for (size_t i = 0; i < pieces.size(); ++i) EXPECT_LT(pieces[i]->position().y, y0[i] - 1.f);
}
