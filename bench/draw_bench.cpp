// A typical frame at 1080×1920 drawn through the engine (objects, sorting, camera, world texts,
// the UI canvas) against a bare SDL loop issuing the same draws on the same renderer in the
// same process; the game's own frame of play (a seeded run played by the built-in player, held
// on one frame) with the steady layers' cached picture against the same frame drawn without it;
// and a screenshot of that frame written as PNG against SDL_image's writer on the same pixels.
// Every frame ends with a one-pixel read-back so the rasteriser's work is inside the measured
// time. Prints the medians, 99th percentiles and their ratios; pairs alternate which goes first.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/driver.h"
#include "app/options.h"
#include "app/session.h"
#include "game/field_layout.h"
#include "game/game_hooks.h"
#include "game/playfield/TapBall.h"
#include "modes/endless/Game_Controller.h"

#include "engine/core/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/procedural.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

constexpr int kW = 1080, kH = 1920;
constexpr float kOrtho = 9.6f;  // 100 px per world unit
constexpr int kTexts = 10;
constexpr int kUiImages = 20, kUiTexts = 10;
// The size of the ball bitmap and of the bare loop's destination square. At 100 px a unit the
// engine side gets the same 160 px from a sprite 1.6 units wide.
constexpr float kSpritePx = 160;
// World label height: 0.5 units is 50 px on this screen, the size at which build_bare opens its
// bold font.
constexpr float kTextUnits = 0.5f;
constexpr float kUiTextPx = 48;

// One ball's state, read by both loops so that they draw the same picture. Angles are in degrees
// and spin is in degrees a second; rot is advanced by animate, while the other fields keep their
// initial values.
struct SpriteSetup {
    Vec2 pos;
    float rot, spin;
    Color color;
};

// One scene shared by both loops: the engine draws its objects, the bare loop draws the same
// pictures with its own SDL textures.
struct World {
    // Declared before r because members are initialised in declaration order and r is a reference
    // taken from app.
    App app{11};
    Renderer& r = app.module<Renderer>();
    bool ok = false;
    std::string err;
    std::vector<SpriteSetup> setups;
    std::vector<Object*> sprite_objs;
    std::vector<std::string> labels;
    std::vector<Vec2> label_pos;
    // What the bare loop needs to repeat one canvas element. A negative text marks a panel;
    // otherwise it is the index of the label in bare_ui_texts.
    struct UiItem {
        Rect rect;  // screen pixels
        Color color;
        int text = -1;
    };
    std::vector<UiItem> ui_items;

    // Both sides build their textures from these same pixels, so neither gets a different picture
    // to sample.
    Bitmap bg_img, dot_img, panel_img;
    // Bare side.
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* bare_bg = nullptr;
    SDL_Texture* bare_dot = nullptr;
    SDL_Texture* bare_panel = nullptr;
    std::vector<SDL_Texture*> bare_texts;     // world labels
    std::vector<SDL_Texture*> bare_ui_texts;  // UI labels
    TTF_Font* font_world = nullptr;
    TTF_Font* font_ui = nullptr;

    // Builds the engine's scene first and records every position, colour and label as it goes,
    // then makes the bare textures from those records. If the renderer does not start, it returns
    // with ok false and err set, leaving the bare pointers null for the destructor.
    explicit World(int sprites) {
        ok = r.init_headless(kW, kH, err);
        if (!ok) return;
        sdl = static_cast<SDL_Renderer*>(r.native_renderer());
        // A quarter of the screen each way, 270×480, so both sides stretch it four times with
        // filtering.
        bg_img = procedural::vertical_gradient(kW / 4, kH / 4, Color::hex(0x1b2a49), Color::hex(0x0b0f1e));
        dot_img = procedural::circle(int(kSpritePx));
        panel_img = procedural::rounded_rect(256, 128, 32);

        Object* cam_obj = app.create_object("Main Camera");
        cam_obj->set_tag("MainCamera");
        cam_obj->set_position({0, 0, -10});
        auto* cam = cam_obj->add_component<Camera>();
        cam->orthographic_size = kOrtho;

        // The pixels per unit are chosen so that the bitmap's height fills the view: 480 / 19.2 =
        // 25, which makes 270×480 pixels cover 10.8×19.2 units, the whole screen. The bare loop
        // gets the same by copying to the full target.
        const Sprite bg = procedural::make_sprite(r, bg_img, float(bg_img.h) / (2 * kOrtho));
        Object* bgo = app.create_object("Background");
        auto* bgr = bgo->add_component<SpriteRenderer>();
        bgr->sprite = bg;
        bgr->sorting_order = -100;

        const Sprite dot = procedural::make_sprite(r, dot_img, 100);
        Random& rng = app.random();
        // Centres stay within the view, which reaches 5.4 units sideways and 9.6 up and down, but
        // a ball 0.8 units in radius may cross an edge: one at x = 5 reaches 5.8.
        for (int i = 0; i < sprites; ++i) {
            SpriteSetup s{
                {rng.range(-5.f, 5.f), rng.range(-9.f, 9.f)},
                rng.range(0.f, 360.f),
                rng.range(-90.f, 90.f),
                Color(rng.range(0.3f, 1.f), rng.range(0.3f, 1.f), rng.range(0.3f, 1.f), rng.range(0.6f, 1.f))};
            setups.push_back(s);
            Object* o = app.create_object("Ball");
            o->set_position(Vec3(s.pos, 0));
            o->set_rotation(s.rot);
            auto* sr = o->add_component<SpriteRenderer>();
            sr->sprite = dot;
            sr->color = s.color;
            // Neighbouring balls get different orders, so creation order is not draw order and the
            // engine has sorting to do. Balls 0, 3, 6 come first, then 1, 4, 7, then 2, 5, 8;
            // bare_frame repeats this with its three passes.
            sr->sorting_order = i % 3;
            sprite_objs.push_back(o);
        }
        for (int i = 0; i < kTexts; ++i) {
            labels.push_back("+" + std::to_string(10 * (i + 1)));
            label_pos.push_back({rng.range(-4.f, 4.f), rng.range(-8.f, 8.f)});
            Object* o = app.create_object("Label");
            o->set_position(Vec3(label_pos.back(), 0));
            auto* t = o->add_component<WorldText>();
            t->text = labels.back();
            t->font_size = kTextUnits;
            t->bold = true;
            // Above the balls' orders 0 to 2, as the bare loop draws its world labels after its
            // balls.
            t->sorting_order = 10;
        }
        build_ui();
        build_bare();
    }

    // 20 panels and 10 labels on one canvas at the reference size of the screen.
    void build_ui() {
        const Sprite panel = procedural::make_sprite(r, panel_img, 100);
        app.build([&] {
            Object* root = app.create_object("Canvas");
            root->add_component<Canvas>();
            // The reference equals the screen size, so one canvas unit is one pixel. The
            // rectangles worked out below for the bare loop rely on that.
            root->add_component<CanvasScaler>()->reference_resolution = {float(kW), float(kH)};
            for (int i = 0; i < kUiImages + kUiTexts; ++i) {
                Object* o = app.create_object("Element", root);
                auto* rt = o->add_component<RectTransform>();
                const int col = i % 3, row = i / 3;
                // Canvas positions are measured from the centre with y up. Three columns 340 apart
                // and rows 170 apart leave gaps between elements of 300×120, so none overlap and
                // their order among themselves does not change the picture.
                const Vec2 centre{-340.f + 340.f * float(col), 800.f - 170.f * float(row)};
                const Vec2 size{300, 120};
                rt->set_anchored_position(centre);
                rt->set_size_delta(size);
                // Turns the centre into a top-left corner with y down. Element 4 is in column 1,
                // row 1, with its centre at (0, 630): x = 540 + 0 - 150 = 390 and y = 960 - 630 -
                // 60 = 270.
                UiItem item{
                    {kW * 0.5f + centre.x - size.x * 0.5f, kH * 0.5f - centre.y - size.y * 0.5f, size.x, size.y},
                    Color(0.9f, 0.5f + 0.02f * float(i), 0.3f, 0.9f)};
                if (i < kUiImages) {
                    auto* img = o->add_component<Image>();
                    img->sprite = panel;
                    img->color = item.color;
                } else {
                    auto* t = o->add_component<Text>();
                    // Labels follow the panels in the same loop, so they read "Level 20" to "Level
                    // 29". build_bare adds kUiImages to its own index to make the same strings.
                    t->text = "Level " + std::to_string(i);
                    t->font_size = kUiTextPx;
                    t->h_align = HAlign::center;
                    t->v_align = VAlign::middle;
                    t->bold = false;
                    item.text = i - kUiImages;
                    item.color = Color(1, 1, 1, 1);
                }
                ui_items.push_back(item);
            }
        });
    }

    // Makes a bare-side texture from a bitmap of four bytes a pixel, hence the pitch of w * 4.
    // Linear scaling matters for the enlarged backdrop and for the turned balls. The caller owns
    // the texture; the destructor frees it.
    SDL_Texture* upload(const Bitmap& b) {
        SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, b.w, b.h);
        SDL_UpdateTexture(t, nullptr, b.pixels.data(), b.w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }

    // Renders a string once in white, so that bare_frame only copies textures. A string that
    // cannot be rendered gives null, which the caller still stores, keeping the indices in step
    // with label_pos and UiItem::text.
    SDL_Texture* text_texture(TTF_Font* f, const std::string& s) {
        SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surf) return nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, surf);
        SDL_FreeSurface(surf);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }

    void build_bare() {
        bare_bg = upload(bg_img);
        bare_dot = upload(dot_img);
        bare_panel = upload(panel_img);
        TTF_Init();
        // The bold face at 50, matching the world labels' bold flag and size. If a font does not
        // open, its texture list stays empty and the bare loop, which is bounded by that list,
        // draws no labels of that kind.
        font_world = TTF_OpenFont(r.font_path(true).c_str(), int(kTextUnits * 100));
        font_ui = TTF_OpenFont(r.font_path(false).c_str(), int(kUiTextPx));
        if (font_world) {
            TTF_SetFontHinting(font_world, TTF_HINTING_LIGHT);
            for (auto& l : labels) bare_texts.push_back(text_texture(font_world, l));
        }
        if (font_ui) {
            TTF_SetFontHinting(font_ui, TTF_HINTING_LIGHT);
            for (int i = 0; i < kUiTexts; ++i)
                bare_ui_texts.push_back(text_texture(font_ui, "Level " + std::to_string(i + kUiImages)));
        }
    }

    // Runs before the members are destroyed, so app and the renderer that owns these textures
    // still exist. Fonts have to be closed before TTF_Quit, which is called only when build_bare
    // ran and called TTF_Init.
    ~World() {
        for (SDL_Texture* t : bare_texts)
            if (t) SDL_DestroyTexture(t);
        for (SDL_Texture* t : bare_ui_texts)
            if (t) SDL_DestroyTexture(t);
        if (bare_bg) SDL_DestroyTexture(bare_bg);
        if (bare_dot) SDL_DestroyTexture(bare_dot);
        if (bare_panel) SDL_DestroyTexture(bare_panel);
        if (font_world) TTF_CloseFont(font_world);
        if (font_ui) TTF_CloseFont(font_ui);
        if (ok) TTF_Quit();
    }

    // SDL may queue draw calls until their result is needed; reading a pixel forces the queue out
    // and waits for it. This must come before the present, after which the back buffer's contents
    // are no longer defined. DoNotOptimize keeps the value in use.
    void sync() {
        Uint32 px = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA8888, &px, 4);
        benchmark::DoNotOptimize(px);
    }

    // Both frame functions call this on the shared setups, so a pair of frames moves the balls two
    // steps and the second frame is one step further on than the first. At the top spin of 90
    // degrees a second, a step is 1.5 degrees.
    void animate(float dt) {
        for (auto& s : setups) s.rot += s.spin * dt;
    }

    void engine_frame() {
        constexpr float dt = 1.f / 60.f;
        animate(dt);
        // The rotations live in setups, so they are copied to the engine's objects before each
        // frame; the bare loop reads them directly.
        for (size_t i = 0; i < setups.size(); ++i) sprite_objs[i]->set_rotation(setups[i].rot);
        app.frame(dt, true);
        sync();
        r.present();
    }

    void bare_frame() {
        constexpr float dt = 1.f / 60.f;
        animate(dt);
        const float ppu = float(kH) / (2 * kOrtho);
        // Repeats the camera's mapping for a camera at the origin: 100 px a unit, origin at the
        // screen's centre, y flipped. World (1, 2) becomes (640, 760).
        auto to_screen = [&](Vec2 w) { return Vec2{w.x * ppu + kW * 0.5f, kH * 0.5f - w.y * ppu}; };
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_SetTextureColorMod(bare_bg, 255, 255, 255);
        SDL_RenderCopyF(sdl, bare_bg, nullptr, nullptr);
        // The engine draws by sorting order; the bare loop does the same three passes.
        for (int order = 0; order < 3; ++order) {
            for (size_t i = 0; i < setups.size(); ++i) {
                if (int(i % 3) != order) continue;
                const SpriteSetup& s = setups[i];
                const Vec2 c = to_screen(s.pos);
                const SDL_FRect dst{c.x - kSpritePx * 0.5f, c.y - kSpritePx * 0.5f, kSpritePx, kSpritePx};
                // Colour and alpha modulation are state of the texture, and the balls share one
                // texture, so both are set again before each copy. An alpha of 0.6 becomes 153.
                SDL_SetTextureColorMod(bare_dot, Uint8(s.color.r * 255), Uint8(s.color.g * 255),
                                       Uint8(s.color.b * 255));
                SDL_SetTextureAlphaMod(bare_dot, Uint8(s.color.a * 255));
                // SDL turns clockwise for a positive angle, while the scene's angles run
                // counter-clockwise, hence the minus. A null centre turns the picture about the
                // middle of dst.
                SDL_RenderCopyExF(sdl, bare_dot, nullptr, &dst, -double(s.rot), nullptr, SDL_FLIP_NONE);
            }
        }
        for (size_t i = 0; i < bare_texts.size(); ++i) {
            int tw = 0, th = 0;
            SDL_QueryTexture(bare_texts[i], nullptr, nullptr, &tw, &th);
            const Vec2 c = to_screen(label_pos[i]);
            // Labels are copied at the size they were rendered, centred on their world position,
            // so no scaling blurs them.
            const SDL_FRect dst{c.x - float(tw) * 0.5f, c.y - float(th) * 0.5f, float(tw), float(th)};
            SDL_RenderCopyF(sdl, bare_texts[i], nullptr, &dst);
        }
        for (const UiItem& it : ui_items) {
            const SDL_FRect dst{it.rect.x, it.rect.y, it.rect.w, it.rect.h};
            if (it.text < 0) {
                SDL_SetTextureColorMod(bare_panel, Uint8(it.color.r * 255), Uint8(it.color.g * 255),
                                       Uint8(it.color.b * 255));
                SDL_SetTextureAlphaMod(bare_panel, Uint8(it.color.a * 255));
                SDL_RenderCopyF(sdl, bare_panel, nullptr, &dst);
            } else if (size_t(it.text) < bare_ui_texts.size()) {
                int tw = 0, th = 0;
                SDL_QueryTexture(bare_ui_texts[size_t(it.text)], nullptr, nullptr, &tw, &th);
                // Centres the label in its element, as the Text component's centre and middle
                // alignment does. For "Level 20" the rectangle starts at (730, 1120), so a texture
                // of 120×58 would land at (820, 1151).
                const SDL_FRect td{it.rect.x + (it.rect.w - float(tw)) * 0.5f,
                                   it.rect.y + (it.rect.h - float(th)) * 0.5f, float(tw), float(th)};
                SDL_RenderCopyF(sdl, bare_ui_texts[size_t(it.text)], nullptr, &td);
            }
        }
        sync();
        SDL_RenderPresent(sdl);
    }
};

struct Summary {
    double median = 0, p99 = 0;
};
// Filled by the benchmarks and read by main for the closing tables. The keys are plain strings,
// such as "engine/30" or "play cached", and must be spelled alike in both places or the row is
// left out.
std::map<std::string, Summary> g_summary;
std::unique_ptr<World> g_world;
int g_world_sprites = -1;
std::string g_renderer;

// Returns the world for this many sprites, building it only when the count changes. A world whose
// renderer failed is kept too, so callers must check ok before they draw.
World* world_for(int sprites) {
    if (g_world_sprites != sprites) {
        // Destroys the old world before the new one is built; assigning alone would construct the
        // new one first and have two renderers alive together.
        g_world.reset();
        g_world = std::make_unique<World>(sprites);
        g_world_sprites = sprites;
        g_renderer = g_world->ok ? g_world->r.renderer_name() : "none";
    }
    return g_world.get();
}

// Takes the samples by value because it sorts them. An empty list gives zeros, which is why
// callers test a median before dividing by it.
Summary summarize(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Summary s;
    if (ms.empty()) return s;
    // With an even count this is the upper of the two middle samples: index 500 of 1000. The 99th
    // percentile is index 990 of 1000, but for 20 samples it is index 19, simply the slowest.
    s.median = ms[ms.size() / 2];
    s.p99 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    return s;
}

// Engine and bare frames alternate (which one goes first flips every iteration), so both see
// the same machine load; the reported time is the engine frame's.
void BM_Frame(benchmark::State& state) {
    const int sprites = int(state.range(0));
    World* w = world_for(sprites);
    if (!w->ok) {
        state.SkipWithError(("no renderer: " + w->err).c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) {  // warm-up: caches, text textures, driver state
        w->engine_frame();
        w->bare_frame();
    }
    std::vector<double> engine_ms, bare_ms;
    bool engine_first = true;
    auto timed = [](auto&& fn) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        double te = 0, tb = 0;
        if (engine_first) {
            te = timed([&] { w->engine_frame(); });
            tb = timed([&] { w->bare_frame(); });
        } else {
            tb = timed([&] { w->bare_frame(); });
            te = timed([&] { w->engine_frame(); });
        }
        engine_first = !engine_first;
        // Manual time is given in seconds, while the lists hold milliseconds. Only the engine's
        // time is passed on; the bare loop's shows up in the counters and the closing table.
        state.SetIterationTime(te);
        engine_ms.push_back(te * 1e3);
        bare_ms.push_back(tb * 1e3);
    }
    const Summary e = summarize(engine_ms), b = summarize(bare_ms);
    state.counters["engine_med_ms"] = e.median;
    state.counters["engine_p99_ms"] = e.p99;
    state.counters["bare_med_ms"] = b.median;
    state.counters["bare_p99_ms"] = b.p99;
    // The ratio of the two medians, not the median of the per-pair ratios. Above 1 the engine is
    // slower than the bare loop.
    state.counters["ratio_med"] = b.median > 0 ? e.median / b.median : 0;
    state.counters["batches"] = w->r.stats().batches;
    g_summary["engine/" + std::to_string(sprites)] = e;
    g_summary["bare/" + std::to_string(sprites)] = b;
}

// The game at 1080×1920, seeded, into a run played by the built-in player, then held on one
// frame of play that is drawn again and again (the engine's draw step alone).
struct Play {
    // Declared before driver, which is built on this session, so that the driver is destroyed
    // first.
    std::unique_ptr<rimshot::Session> session;
    std::unique_ptr<rimshot::ScenarioDriver> driver;
    std::ostringstream out, err;
    std::string why;
    bool ok = false;

    // Opens the game and brings it to the held frame. Any step that fails leaves ok false and puts
    // the reason in why; the benchmarks check ok and skip with that text.
    Play() {
        rimshot::Options o;
        o.headless = true;
        o.store = ":memory:";
        o.seed = 7;
        o.screen_w = kW;
        o.screen_h = kH;
        o.screen_given = true;
        session = std::make_unique<rimshot::Session>(o, rimshot::game_hooks());
        int code = 0;
        if (!session->open(why, code)) return;
        driver = std::make_unique<rimshot::ScenarioDriver>(*session, out, err);
        // The steps run in this order and the first that returns non-zero stops the set-up, with
        // its own text in why. The closing draw follows the last wait, so a frame of play has been
        // drawn before any timing starts.
        for (const char* line : {"launch", "set Launch_Count int 1", "set tutorial_passed int 1", "restart", "wait 1.5",
                                 "click btn_Play", "autoplay on 1", "wait 6", "draw"}) {
            std::string msg;
            if (driver->run_one(line, msg) != 0) {
                why = std::string(line) + ": " + msg;
                return;
            }
        }
        ok = session->running() && r().ready();
        if (!ok) why = "the game has no renderer";
    }
    ~Play() {
        if (session && session->running()) session->close();
    }
    Renderer& r() { return session->app().module<Renderer>(); }
    // Draws without advancing the game, so repeated calls show the same moment. The cache switch
    // is set on every call because the paired runs alternate between cached and uncached frames.
    void frame(bool cached) {
        r().set_layer_cache(cached);
        r().draw();
        Uint32 px = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(static_cast<SDL_Renderer*>(r().native_renderer()), &one, SDL_PIXELFORMAT_RGBA8888, &px, 4);
        benchmark::DoNotOptimize(px);
        r().present();
    }
};

std::unique_ptr<Play> g_play;

// Builds the game on first use and then shares it, even if opening failed. Changes made by one
// benchmark therefore stay for the next: the balls added by BM_BallsFrame are still in the session
// when BM_Screenshot runs.
Play* play() {
    if (!g_play) {
        g_world.reset();  // one window at a time
        // Marks the world as gone; otherwise world_for, asked for the same count again, would
        // return a null pointer.
        g_world_sprites = -1;
        g_play = std::make_unique<Play>();
        if (g_play->ok) g_renderer = g_play->r().renderer_name();
    }
    return g_play.get();
}

// Times a and b once per iteration and swaps which goes first. The time of a is the benchmark's
// reported time. The names serve both as counter prefixes and as g_summary keys, so they must
// match the pairs listed in main.
template <class A, class B>
void paired(benchmark::State& state, A&& a, B&& b, const std::string& name_a, const std::string& name_b) {
    std::vector<double> a_ms, b_ms;
    bool a_first = true;
    auto timed = [](auto&& fn) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        double ta = 0, tb = 0;
        if (a_first) {
            ta = timed(a);
            tb = timed(b);
        } else {
            tb = timed(b);
            ta = timed(a);
        }
        a_first = !a_first;
        state.SetIterationTime(ta);
        a_ms.push_back(ta * 1e3);
        b_ms.push_back(tb * 1e3);
    }
    const Summary sa = summarize(a_ms), sb = summarize(b_ms);
    state.counters[name_a + "_med_ms"] = sa.median;
    state.counters[name_b + "_med_ms"] = sb.median;
    // The time of a over the time of b, so below 1 means that a is the faster.
    state.counters["ratio_med"] = sb.median > 0 ? sa.median / sb.median : 0;
    g_summary[name_a] = sa;
    g_summary[name_b] = sb;
}

// The frame of play with the steady layers copied from their picture against drawing them all.
void BM_PlayFrame(benchmark::State& state) {
    Play* p = play();
    if (!p->ok) {
        state.SkipWithError(("no game: " + p->why).c_str());
        return;
    }
    // Runs both variants untimed, so that the first timed pair does not pay for work done only
    // once.
    for (int i = 0; i < 30; ++i) {
        p->frame(true);
        p->frame(false);
    }
    paired(
        state, [&] { p->frame(true); }, [&] { p->frame(false); }, "play cached", "play drawn");
    // Read after a cached frame: the order flips each time from cached first, so in the last of an
    // even number of pairs, such as the 400 registered, the cached frame runs second.
    state.counters["steady_cached"] = p->r().stats().steady_from_cache;
}

// A frame of play with 200 balls in the field (brought in as multipliers bring them, then the
// frame held and drawn again and again) against its floor: on the same renderer, the least that
// shows such a frame, a full-screen backdrop copied and one plain ball-sized sprite per ball at
// each ball's place, in one batch. The ratio is the game's frame over the floor's.
constexpr int kManyBalls = 200;

// Borrows the game's SDL renderer and owns only its two textures. It must be destroyed before the
// game closes; BM_BallsFrame keeps it as a local while g_play stays alive.
struct BallsFloor {
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* backdrop = nullptr;
    SDL_Texture* disc = nullptr;
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;

    // Takes centres and diameter in screen pixels and builds all the geometry once, so that frame
    // only submits it. The bitmaps may go when the constructor ends because SDL_UpdateTexture
    // copies their pixels.
    BallsFloor(Renderer& r, const std::vector<Vec2>& centres, float diameter_px) {
        sdl = static_cast<SDL_Renderer*>(r.native_renderer());
        const Bitmap bg = procedural::vertical_gradient(kW / 4, kH / 4, Color::hex(0x1b2a49), Color::hex(0x0b0f1e));
        const Bitmap dot = procedural::circle(192);
        auto upload = [&](const Bitmap& b) {
            SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, b.w, b.h);
            SDL_UpdateTexture(t, nullptr, b.pixels.data(), b.w * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            return t;
        };
        backdrop = upload(bg);
        // The backdrop covers the whole target, so it is copied without blending, which keeps the
        // floor as cheap as possible.
        SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_NONE);
        disc = upload(dot);
        const float h = diameter_px / 2;
        for (const Vec2& c : centres) {
            // Each ball is a square of four vertices and two triangles sharing a diagonal. Indices
            // count from the ball's first vertex: the second ball has base 4 and adds 4, 5, 6 and
            // 4, 6, 7. For 200 balls that is 800 vertices and 1200 indices.
            const int base = int(verts.size());
            const SDL_Color white{255, 255, 255, 255};
            verts.push_back({{c.x - h, c.y - h}, white, {0, 0}});
            verts.push_back({{c.x + h, c.y - h}, white, {1, 0}});
            verts.push_back({{c.x + h, c.y + h}, white, {1, 1}});
            verts.push_back({{c.x - h, c.y + h}, white, {0, 1}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    ~BallsFloor() {
        if (backdrop) SDL_DestroyTexture(backdrop);
        if (disc) SDL_DestroyTexture(disc);
    }
    void frame() {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderCopy(sdl, backdrop, nullptr, nullptr);
        SDL_RenderGeometry(sdl, disc, verts.data(), int(verts.size()), indices.data(), int(indices.size()));
        Uint32 px = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA8888, &px, 4);
        benchmark::DoNotOptimize(px);
        SDL_RenderPresent(sdl);
    }
};

void BM_BallsFrame(benchmark::State& state) {
    Play* p = play();
    if (!p->ok) {
        state.SkipWithError(("no game: " + p->why).c_str());
        return;
    }
    // Gives null both when there is no instance and when the controller is of another mode; the
    // benchmark is then skipped.
    auto* gc = dynamic_cast<rimshot::Game_Controller*>(rimshot::_Game_Controller_::instance.get());
    if (!gc) {
        state.SkipWithError("the game has no endless controller");
        return;
    }
    engine::App& app = p->session->app();
    gc->pref_Multiplier.clear();
    Random& rnd = app.random();
    // Holds references rather than raw pointers because balls may disappear while the game runs
    // on; get() is checked before a ball's position is used.
    std::vector<engine::Ref<rimshot::TapBall>> balls;
    auto top_up = [&] {
        while (gc->Get_ActiveBallCount() < kManyBalls)
            if (rimshot::TapBall* b = gc->Create_and_Get_Ball({rnd.range(-2.4f, 2.4f), rnd.range(6.8f, 11.f), 0})) {
                b->Force_Up(rimshot::Game_Controller::kMultiplyKick);
                balls.emplace_back(b);
            }
    };
    top_up();
    std::string msg;
    // Lets the game run so the new balls move away from where they were created. The second top_up
    // then replaces those lost meanwhile, and only a draw follows, so the count holds for the
    // timed frames.
    p->driver->run_one("wait 0.4", msg);
    top_up();
    p->driver->run_one("draw", msg);
    const auto& cams = p->r().cameras();
    if (cams.empty()) {
        state.SkipWithError("the game has no camera");
        return;
    }
    const Camera& cam = *cams.front();
    std::vector<Vec2> centres;
    for (auto& b : balls)
        if (rimshot::TapBall* t = b.get()) centres.push_back(cam.world_to_screen(t->object().position()).xy());
    // Projects the origin and a point one ball diameter to its right; the distance between them is
    // the diameter in pixels, whatever the camera's offset.
    const Vec2 o = cam.world_to_screen({0, 0, 0}).xy();
    const Vec2 e = cam.world_to_screen({2 * rimshot::scenes::field::kBallRadius, 0, 0}).xy();
    BallsFloor floor(p->r(), centres, std::fabs(e.x - o.x));
    for (int i = 0; i < 10; ++i) {
        p->frame(true);
        floor.frame();
    }
    paired(
        state, [&] { p->frame(true); }, [&] { floor.frame(); }, "balls game", "balls floor");
    // The number of discs the floor draws: the balls created here that were still alive when their
    // places were taken.
    state.counters["balls"] = double(centres.size());
    state.counters["batches"] = p->r().stats().batches;
}

// A screenshot of the frame of play: read back and written by the game, against the same read
// back written by SDL_image.
void BM_Screenshot(benchmark::State& state) {
    Play* p = play();
    if (!p->ok) {
        state.SkipWithError(("no game: " + p->why).c_str());
        return;
    }
    // The process id keeps two runs at the same time from writing into each other's directory.
    const std::string dir = std::filesystem::temp_directory_path() / ("rimshot_draw_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string ours = dir + "/ours.png", theirs = dir + "/sdl_image.png";
    bool ok = true;
    p->frame(true);
    // In both writers the work stands to the left of the final "&& ok", so an earlier failure does
    // not cut later iterations short, and a single failure keeps ok false to the end.
    paired(
        state, [&] { ok = p->r().screenshot(ours) && ok; },
        [&] {
            std::vector<uint32_t> px;
            int w = 0, h = 0;
            ok = p->r().read_pixels(px, w, h) && ok;
            // The surface uses the pixels of px without copying them, so it is freed while the
            // vector still exists.
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA8888);
            ok = s && IMG_SavePNG(s, theirs.c_str()) == 0 && ok;
            if (s) SDL_FreeSurface(s);
        },
        "png ours", "png sdl_image");
    // Each iteration overwrites the same two files, so these are the sizes of the last pair
    // written. They have to be read before the directory is removed.
    state.counters["ours_KB"] = double(std::filesystem::file_size(ours)) / 1024.0;
    state.counters["sdl_image_KB"] = double(std::filesystem::file_size(theirs)) / 1024.0;
    std::filesystem::remove_all(dir);
    if (!ok) state.SkipWithError("a screenshot could not be written");
}

}  // namespace

// Registered first because play() drops the world but world_for does not drop the game; in this
// order only one of them is alive at a time. UseManualTime is needed for SetIterationTime to
// count; otherwise both frames of a pair would be in the reported time.
BENCHMARK(BM_Frame)
    ->Name("frame_engine_vs_bare")
    ->Arg(30)
    ->Arg(200)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrame)
    ->Name("play_frame_cached_vs_drawn")
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BallsFrame)
    ->Name("play_frame_200_balls_vs_plain_sprites")
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Encoding a full screen is slow, so there are few iterations; with 20 samples the 99th percentile
// in the closing table is the slowest one.
BENCHMARK(BM_Screenshot)->Name("screenshot_png")->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Removes the library's own flags from argv, so whatever the next line still finds there is
    // unknown and ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Releases the renderers here rather than during static destruction. The tables below need
    // only g_renderer and g_summary, which hold plain copies.
    g_world.reset();
    g_play.reset();
    std::printf("\nrenderer: %s, cores: %u (SDL sees %d)\n", g_renderer.c_str(), std::thread::hardware_concurrency(),
                SDL_GetCPUCount());
    std::printf("%-8s %12s %12s %12s %12s %10s %10s\n", "sprites", "engine med", "engine p99", "bare med", "bare p99",
                "ratio med", "ratio p99");
    // The same counts as the Arg values of BM_Frame. A count that did not run, for example because
    // of a filter, has no summary and gets no row.
    for (int n : {30, 200}) {
        auto e = g_summary.find("engine/" + std::to_string(n)), b = g_summary.find("bare/" + std::to_string(n));
        if (e == g_summary.end() || b == g_summary.end()) continue;
        std::printf("%-8d %9.3f ms %9.3f ms %9.3f ms %9.3f ms %10.3f %10.3f\n", n, e->second.median, e->second.p99,
                    b->second.median, b->second.p99, b->second.median > 0 ? e->second.median / b->second.median : 0.0,
                    b->second.p99 > 0 ? e->second.p99 / b->second.p99 : 0.0);
    }
    // The string literals decay to const char* in std::pair, which gives the three pairs one type
    // despite their different lengths, as the braced list needs.
    for (const auto& [a, b] : {std::pair{"play cached", "play drawn"}, std::pair{"balls game", "balls floor"},
                               std::pair{"png ours", "png sdl_image"}}) {
        auto sa = g_summary.find(a), sb = g_summary.find(b);
        if (sa == g_summary.end() || sb == g_summary.end()) continue;
        std::printf("%-14s med %8.3f ms p99 %8.3f ms | %-14s med %8.3f ms p99 %8.3f ms | ratio med %.3f\n", a,
                    sa->second.median, sa->second.p99, b, sb->second.median, sb->second.p99,
                    sb->second.median > 0 ? sa->second.median / sb->second.median : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
