// The skins' picture sheets, made on request and looked at by eye (not part of a normal run):
//   build/tests/game_tests --gtest_also_run_disabled_tests --gtest_filter='ProgressionSheet.*'
// writes out/skins_icons.png (all 33 icons as the skins screen shows them, with names and
// tiers) and out/skins_balls.png (balls of twelve skins hanging in the real play field, each in
// its normal look above and its perfect look below).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/sSettings.h"
#include "engine/core/app.h"
#include "engine/gfx/camera.h"
#include "engine/platform/clock.h"
#include "engine/gfx/gfx.h"
#include "engine/store/memory_store.h"
#include "engine/core/object.h"
#include "engine/gfx/procedural.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/ui/ui.h"
#include "game/playfield/TapBall.h"
#include "game/scene_context.h"
#include "app/game_scenes.h"
#include "game/playfield/skin_looks.h"

namespace {

namespace fs = std::filesystem;
using rimshot::scenes::SkinTier;

// The folder is found from this source file's own path, so it does not depend on where the build
// puts the program. From tests/game, two steps up and into out gives the out folder beside tests.
// If the compiler was given a relative path, it is resolved against the working directory.
fs::path out_dir() {
    const fs::path dir = fs::path(__FILE__).parent_path() / ".." / ".." / "out";
    fs::create_directories(dir);
    // This folds the ".." steps away, so the path printed by save is a plain one.
    return fs::weakly_canonical(dir);
}

// The switch has no default, which lets the compiler warn when a tier is added without a name. The
// empty text after it serves a value outside the enum.
const char* tier_name(SkinTier t) {
    switch (t) {
        case SkinTier::Starter: return "starter";
        case SkinTier::Common: return "common";
        case SkinTier::Rare: return "rare";
        case SkinTier::Epic: return "epic";
        case SkinTier::Legendary: return "legendary";
    }
    return "";
}

engine::Color tier_color(SkinTier t) {
    switch (t) {
        case SkinTier::Starter:
        case SkinTier::Common: return engine::Color::hex(0xc8c8d8);
        case SkinTier::Rare: return engine::Color::hex(0x9ad8ff);
        case SkinTier::Epic: return engine::Color::hex(0xd08aff);
        case SkinTier::Legendary: return engine::Color::hex(0xffd54a);
    }
    return {};
}

// The app is given the addresses of the store and the clock, so both are declared before it:
// members are destroyed in reverse order, and the app goes first. The clock stands at a fixed
// time, which keeps the day of the run out of the pictures.
struct Sheet {
    engine::MemoryStore store;
    engine::ManualClock clock{engine::DateTime{2026, 3, 14, 20, 0, 0}};
    std::unique_ptr<engine::App> app;

    // A failed start is recorded with ADD_FAILURE and returned as false, because gtest's ASSERT
    // macros cannot be used in a function that returns a value. Callers wrap the call in
    // ASSERT_TRUE to stop there, since the rest of the sheet needs a renderer.
    bool open(int w, int h) {
        app = std::make_unique<engine::App>(3);
        app->set_store(&store);
        app->set_clock(&clock);
        std::string err;
        if (!app->module<engine::Renderer>().init_headless(w, h, err)) {
            ADD_FAILURE() << err;
            return false;
        }
        app->module<engine::UiSystem>();
        return true;
    }
    void frames(int n) {
        // The flag passed to the app is true on the last of the n frames only, the one that save's
        // picture follows.
        for (int i = 0; i < n; ++i) app->frame(1.f / 60.f, i == n - 1);
    }
    // A failed assertion here returns from save alone and not from the test that called it, though
    // the test is still marked as failed.
    void save(const std::string& name) {
        const fs::path path = out_dir() / name;
        ASSERT_TRUE(app->module<engine::Renderer>().screenshot(path.string())) << path;
        std::printf("wrote %s\n", path.c_str());
    }
};

engine::WorldText* label(engine::App& app, engine::Vec3 pos, const std::string& text, float size, engine::Color color,
                         bool bold = false) {
    engine::Object* o = app.create_object("label");
    o->set_position(pos);
    auto* t = o->add_component<engine::WorldText>();
    t->text = text;
    t->font_size = size;
    t->color = color;
    t->bold = bold;
    // The order of 10 puts the text over the icons, which the sheet draws at 1.
    t->sorting_order = 10;
    return t;
}

}  // namespace

TEST(ProgressionSheet, DISABLED_AllIcons) {
    Sheet sheet;
    // The view is 13 units high over 1560 pixels, or 120 pixels to the unit, so 1200 pixels show
    // 10 units across. Six columns of 1.62 take 9.72 of them; a change to the size, columns or
    // cell has to keep that fit.
    constexpr int kW = 1200, kH = 1560;
    ASSERT_TRUE(sheet.open(kW, kH));
    engine::App& app = *sheet.app;
    constexpr int kColumns = 6;
    constexpr float kCell = 1.62f, kHalfHeight = 6.5f;
    app.build([&] {
        engine::Object* cam_obj = app.create_object("Main Camera");
        cam_obj->set_tag("MainCamera");
        cam_obj->set_position({0, 0, -10});
        auto* cam = cam_obj->add_component<engine::Camera>();
        cam->orthographic_size = kHalfHeight;
        cam->background = engine::Color::hex(0x141a33);
        // One sprite serves all the tiles. At 144 / 1.38 pixels to the unit it is 1.38 wide, which
        // leaves a gap of 0.24 between neighbours in a cell of 1.62.
        const engine::Sprite tile = engine::procedural::make_sprite(
            app.module<engine::Renderer>(), engine::procedural::rounded_rect(144, 144, 24), 144 / 1.38f);
        label(app, {0, kHalfHeight - 0.45f, 0}, "33 balls to collect", 0.36f, {1, 1, 1, 1}, true);
        for (int n = 1; n <= rimshot::scenes::kSkinCount; ++n) {
            // Skins count from 1 and cells from 0. Skin 9 has index 8, so it sits in column 2 of
            // row 1, centred at x -0.81 and y 2.8. The last of the 33 fall in row 5 at y -5, whose
            // labels still end above the view's lower edge at -6.5.
            const int i = n - 1, col = i % kColumns, row = i / kColumns;
            const engine::Vec3 c{(float(col) - (kColumns - 1) / 2.f) * kCell, kHalfHeight - 1.75f - float(row) * 1.95f,
                                 0};
            const auto& art = rimshot::scenes::skin_art(n);
            engine::Object* back = app.create_object("tile");
            back->set_position(c + engine::Vec3{0, 0.04f, 0});
            auto* br = back->add_component<engine::SpriteRenderer>();
            br->sprite = tile;
            br->color = engine::Color::hex(0x2a2454);
            engine::Object* icon = app.create_object("icon");
            icon->set_position(c + engine::Vec3{0, 0.1f, 0});
            icon->set_local_scale(engine::Vec3::one() * 1.2f);
            auto* ir = icon->add_component<engine::SpriteRenderer>();
            ir->sprite = rimshot::scenes::skin_icon(app, n);
            ir->sorting_order = 1;
            label(app, c + engine::Vec3{0, -0.83f, 0}, std::to_string(n) + " " + art.name, 0.2f, {1, 1, 1, 0.9f});
            label(app, c + engine::Vec3{0, -1.05f, 0}, tier_name(art.tier), 0.16f, tier_color(art.tier));
        }
    });
    sheet.frames(2);
    sheet.save("skins_icons.png");
}

TEST(ProgressionSheet, DISABLED_BallsInTheField) {
    Sheet sheet;
    ASSERT_TRUE(sheet.open(1080, 1920));
    engine::App& app = *sheet.app;
    // The scene has to be registered before it can be loaded by name on the next line.
    rimshot::scenes::register_main_scene(app);
    app.load_scene_now(rimshot::scenes::kMainScene);
    sheet.frames(2);
    engine::Object* container = rimshot::find_container(app);
    ASSERT_NE(container, nullptr);
    // The container is emptied of what the scene put there, and a frame is run before the sheet's
    // own balls go into it.
    for (engine::Object* ch : container->children()) app.destroy(ch);
    sheet.frames(1);
    // Two groups of six: above, the legendary skins; below, a spread of the others. Each
    // skin's normal look hangs over its perfect look.
    const int groups[2][6] = {{5, 11, 15, 26, 30, 32}, {1, 4, 10, 14, 17, 25}};
    // These are the heights of the normal looks. The perfect looks hang 1.35 lower, at 9.25 and
    // 5.05, so the upper group stays clear of the lower one.
    const float rows[2] = {10.6f, 6.4f};
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 6; ++i) {
            const int n = groups[g][i];
            for (int perfect = 0; perfect < 2; ++perfect) {
                // Six balls at steps of 0.98 run from x -2.45 to 2.45, which centres the row in
                // the field.
                const engine::Vec3 pos{-2.45f + float(i) * 0.98f, rows[g] - float(perfect) * 1.35f, 0};
                engine::Object* o = app.instantiate(rimshot::scenes::skin_ball_template(n), container, pos);
                // The name is what later tells these balls from the game's own when the others are
                // removed.
                o->set_name("Sheet_Ball");
                auto* b = o->get_component<rimshot::TapBall>();
                b->Init_ALL();
                // Without the stop the balls would fall during the 40 frames that run before the
                // picture.
                b->Force_Stop();
                b->Set_ShadowY(-100);  // no shadows on the floor for hanging balls
                if (perfect) {
                    // The combo is taken up one step at a time, as in play, and the third step
                    // brings the perfect look.
                    b->Update_Combo(1);
                    b->Update_Combo(2);
                    b->Update_Combo(3);
                }
            }
            label(app, {-2.45f + float(i) * 0.98f, rows[g] + 0.62f, 0}, rimshot::scenes::skin_art(n).name, 0.2f,
                  {1, 1, 1, 0.85f});
        }
    sheet.frames(40);
    // The field alone: no screens over it, no waiting ball of the game's own.
    for (engine::Object* o : app.objects()) {
        // The canvases are only switched off, so the screens' objects stay in place for any code
        // that still refers to them.
        if (auto* canvas = o->get_component<engine::Canvas>()) canvas->set_enabled(false);
        if (o->get_component<rimshot::TapBall>() && o->name() != "Sheet_Ball") app.destroy(o);
    }
    sheet.frames(2);
    sheet.save("skins_balls.png");
}

TEST(ProgressionSheet, DISABLED_LegendaryCloseUps) {
    // out/skins_closeups.png: the six legendary icons at three times the size of the sheet's.
    Sheet sheet;
    ASSERT_TRUE(sheet.open(1200, 800));
    engine::App& app = *sheet.app;
    app.build([&] {
        engine::Object* cam_obj = app.create_object("Main Camera");
        cam_obj->set_tag("MainCamera");
        cam_obj->set_position({0, 0, -10});
        auto* cam = cam_obj->add_component<engine::Camera>();
        // Eight units over 800 pixels make 100 pixels to the unit, and the view is 12 units wide.
        cam->orthographic_size = 4.f;
        cam->background = engine::Color::hex(0x2a2454);
        int i = 0;
        for (int n = 1; n <= rimshot::scenes::kSkinCount; ++n) {
            // The index i moves on only for a legendary skin, so the skipped ones leave no holes
            // in the grid.
            if (rimshot::scenes::skin_art(n).tier != SkinTier::Legendary) continue;
            // Three columns stand at x -4, 0 and 4, in rows at y 1.9 and -2. The fifth icon, index
            // 4, lands at 0, -2. A seventh legendary skin would be centred at y -5.9, under the
            // view's lower edge at -4, so the layout would have to grow with it.
            const engine::Vec3 c{-4.f + float(i % 3) * 4.f, 1.9f - float(i / 3) * 3.9f, 0};
            engine::Object* icon = app.create_object("icon");
            icon->set_position(c);
            icon->set_local_scale(engine::Vec3::one() * 3.3f);
            icon->add_component<engine::SpriteRenderer>()->sprite = rimshot::scenes::skin_icon(app, n);
            ++i;
        }
    });
    sheet.frames(2);
    sheet.save("skins_closeups.png");
}
