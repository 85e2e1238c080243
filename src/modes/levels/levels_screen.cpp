// The levels screen of the main scene, its two popups and the new-item markers.
//
// The screen sits under the screen flow's object (kept across scene loads) on a canvas of its
// own, over the menu: a header at the top, a grid of one button per level file in play order,
// the progress block (the passed levels as a bar and a count) and the close button above the
// floor line. The header hangs from a frame of the reference screen's size pinned to the top
// edge, so on taller screens it stays at the top; the bottom row keeps its place from the
// middle, as the floor does; the grid's space stretches between them and the grid sits in its
// middle. All the buttons fit on one screen: the grid's cells shrink for more levels.
//
// Each button's background is one picture per state and look (locked: a quiet card with a
// faint rim; open: the button colour with an accent rim; passed: the second accent filled),
// and its number takes the state's colour. A level whose file is broken keeps the locked look
// and is struck through.
//
// The markers (a small accent dot) sit on the menu's skins and levels buttons, on each skin
// button and on each level button; Notify_UI drives them from the store.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/object.h"

#include "engine/core/check.h"
#include "engine/gfx/procedural.h"
#include "engine/ui/ui.h"
#include "modes/levels/Level_UI.h"
#include "modes/levels/Levels_Screen.h"
#include "modes/levels/PopUp_LevelSelect.h"
#include "modes/levels/PopUp_LevelsInfo.h"
#include "game/art/field_art.h"
#include "modes/levels/level_files.h"
#include "game/Screen_Flow.h"
#include "game/scene_context.h"
#include "modes/levels/levels_scene.h"
#include "game/art/palette.h"
#include "game/ui/popup_kit.h"
#include "game/art/scene_kit.h"
#include "game/ui/screen_kit.h"
#include "game/art/ui_art.h"

namespace rimshot::scenes {

namespace {

using engine::Color;
using engine::Vec2;

struct LevelsLayout {
    static constexpr Vec2 kReference = screen_kit::Screen_Layout::kReference;

    // The grid, between the header and the progress block.
    static constexpr float kGridTop = 720;
    static constexpr float kGridBottom = -400;
    static constexpr float kGridWidth = 880;
    static constexpr int kColumns = 4;
    static constexpr int kWideColumns = 5;  // past kWideAfter levels
    static constexpr int kWideAfter = 32;
    static constexpr float kMaxCell = 200;
    static constexpr float kButtonShare = 0.84f;  // of the cell
    static constexpr float kNumberShare = 0.40f;  // of the button
    static constexpr float kCornerShare = 0.22f;
    static constexpr float kNotifyShare = 0.22f;

    // Pictures of the level buttons, in pixels.
    static constexpr int kPicture = 192;
    static constexpr float kPictureCorner = 44;
    static constexpr float kRim = 7;
};

using L = LevelsLayout;

const palette::Look& night() { return palette::dark(); }
const palette::Look& day() { return palette::light(); }

// ---------------------------------------------------------------- pictures

struct Rgba {
    float r, g, b, a;
};
Rgba unpack(uint32_t p) {
    return {float(p >> 24) / 255.f, float((p >> 16) & 0xffu) / 255.f, float((p >> 8) & 0xffu) / 255.f,
            float(p & 0xffu) / 255.f};
}
uint32_t pack(Rgba c) {
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}
// `top` laid over `base`, straight alpha, both the same size.
void over(engine::Bitmap& base, const engine::Bitmap& top) {
    for (size_t i = 0; i < base.pixels.size() && i < top.pixels.size(); ++i) {
        const Rgba d = unpack(base.pixels[i]), s = unpack(top.pixels[i]);
        const float a = s.a + d.a * (1 - s.a);
        if (a <= 0) continue;
        auto ch = [&](float sc, float dc) { return (sc * s.a + dc * d.a * (1 - s.a)) / a; };
        base.pixels[i] = pack({ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), a});
    }
}

std::string color_key(Color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", pack({c.r, c.g, c.b, c.a}));
    return buf;
}

// A rounded card in `fill` with a rim of `rim` (a clear rim draws none).
const engine::Sprite& card_picture(engine::App& app, Color fill, Color rim) {
    const std::string key = "levels.button." + color_key(fill) + "." + color_key(rim);
    return art::cache(app).get(key, 1.f, L::kPicture, L::kPicture, [fill, rim] {
        engine::Bitmap b = engine::procedural::rounded_rect(L::kPicture, L::kPicture, L::kPictureCorner, fill);
        if (rim.a > 0)
            over(b,
                 engine::procedural::rounded_rect_outline(L::kPicture, L::kPicture, L::kPictureCorner, L::kRim, rim));
        return b;
    });
}

// The stroke across a broken level's button, white (tinted by its image).
const engine::Sprite& strike_picture(engine::App& app) {
    return art::cache(app).get("levels.strike", 1.f, L::kPicture, L::kPicture, [] {
        const float n = float(L::kPicture), m = n * 0.24f;
        return engine::procedural::shape(L::kPicture, L::kPicture, {1, 1, 1, 1}, [n, m](float x, float y) {
            return engine::procedural::sdf::segment({x, y}, {m, n - m}, {n - m, m}, 6);
        });
    });
}

// The look of one state, per theme.
struct StateLook {
    Color fill_dark, rim_dark, number_dark;
    Color fill_light, rim_light, number_light;
};
StateLook locked_look() {
    return {night().panel.with_alpha(0.7f), night().locked, night().locked,
            day().panel.with_alpha(0.8f),   day().locked,   day().text_dim.with_alpha(0.55f)};
}
StateLook unlocked_look() {
    return {night().button, night().accent, night().text, day().button, day().accent, day().text};
}
StateLook passed_look() {
    return {night().accent2, Color{0, 0, 0, 0}, night().accent_text,
            day().accent2,   Color{0, 0, 0, 0}, day().accent_text};
}

// ---------------------------------------------------------------- the screen

Level_UI* level_button(MainScene& s, engine::Object* grid, const Level_Def& level_file, int build_index, Vec2 pos,
                       float size) {
    engine::App& app = s.app;
    const StateLook lk = locked_look(), op = unlocked_look(), pa = passed_look();
    engine::Object* o = app.create_object("Level_" + std::to_string(build_index), grid);
    kit::ui_rect(o, {0.5f, 0.5f}, pos, {size, size});
    auto* back = kit::add_image(o, card_picture(app, lk.fill_dark, lk.rim_dark), {1, 1, 1, 1}, true);
    auto* button = o->add_component<engine::Button>();
    button->target_graphic = back;

    engine::Object* number = app.create_object("txt_number", o);
    kit::stretch(number);
    auto* txt = kit::add_label(number, std::to_string(build_index), size * L::kNumberShare, true, lk.number_dark);

    engine::Object* strike = app.create_object("unavailable", o);
    kit::stretch(strike);
    kit::add_image(strike, strike_picture(app), night().accent.with_alpha(0.85f));
    kit::themed(strike, night().accent.with_alpha(0.85f), day().accent.with_alpha(0.85f));
    strike->set_active(false);

    const float corner = size / 2 - size * 0.08f;
    engine::Object* notify = screen_kit::marker(app, o, {corner, corner}, size * L::kNotifyShare);

    auto* ui = o->add_component<Level_UI>();
    ui->ID_level = level_file.id_level;
    ui->info = level_file.info;
    ui->buildIndex = build_index;
    ui->img_back = back;
    ui->txt_number = txt;
    ui->go_notify = notify;
    ui->go_unavailable = strike;
    ui->available = level_file.valid();
    ui->color_locked_dark = lk.number_dark;
    ui->color_locked_light = lk.number_light;
    ui->color_unlocked_dark = op.number_dark;
    ui->color_unlocked_light = op.number_light;
    ui->color_passed_dark = pa.number_dark;
    ui->color_passed_light = pa.number_light;
    ui->sp_locked_dark = card_picture(app, lk.fill_dark, lk.rim_dark);
    ui->sp_locked_light = card_picture(app, lk.fill_light, lk.rim_light);
    ui->sp_unlocked_dark = card_picture(app, op.fill_dark, op.rim_dark);
    ui->sp_unlocked_light = card_picture(app, op.fill_light, op.rim_light);
    ui->sp_passed_dark = card_picture(app, pa.fill_dark, pa.rim_dark);
    ui->sp_passed_light = card_picture(app, pa.fill_light, pa.rim_light);
    return ui;
}

void build_grid(MainScene& s, engine::Object* canvas, Levels_Screen& ui) {
    engine::App& app = s.app;
    const Level_Catalog& cat = level_catalog();
    const int n = int(cat.levels.size());
    const int cols = n > L::kWideAfter ? L::kWideColumns : L::kColumns;
    const int rows = std::max(1, (n + cols - 1) / cols);
    const float height = L::kGridTop - L::kGridBottom;
    const float cell = std::min({L::kMaxCell, height / float(rows), L::kGridWidth / float(cols)});

    // On any screen, from kGridBottom (from the middle) up to as far below the top edge as
    // kGridTop is in the reference layout: stretched over the upper half, plus the part of the
    // lower half the reference layout gives it.
    engine::Object* grid = app.create_object("cg_scroller_2", canvas);
    const float half = L::kReference.y / 2;
    auto* rt = kit::ui_rect(grid, {0.5f, 0.5f}, {0, (L::kGridTop + L::kGridBottom) / 2 - half / 2},
                            {L::kGridWidth, height - half});
    rt->set_anchors({0.5f, 0.5f}, {0.5f, 1});
    auto* group = grid->add_component<engine::CanvasGroup>();
    group->alpha = 0;
    ui.cg_scroller_2 = group;

    // Rows from the top, each centred across; the block sits in the middle of its space.
    const float grid_top = (float(rows) * cell) / 2 - cell / 2;
    for (int i = 0; i < n; ++i) {
        const int row = i / cols, col = i % cols;
        const int in_row = std::min(cols, n - row * cols);
        const Vec2 pos{(float(col) - float(in_row - 1) / 2) * cell, grid_top - float(row) * cell};
        const int build_index = Level_Catalog::build_index(size_t(i));
        ui.arr_level_ui.emplace_back(
            level_button(s, grid, cat.levels[size_t(i)], build_index, pos, cell * L::kButtonShare));
    }
}

void build_header(MainScene& s, engine::Object* canvas, Levels_Screen& ui) {
    ui.rect_LevelHeader = screen_kit::header(s, canvas, "rect_LevelHeader", "txt_levelsTitle", "LEVELS",
                                             "txt_levelsSubtitle", "PASS A LEVEL TO OPEN THE NEXT");
}

void build_bottom(MainScene& s, engine::Object* canvas, Levels_Screen& ui) {
    const screen_kit::Progress p =
        screen_kit::progress(s, canvas, "cg_progress_2", "txt_counterLevel", "0/0", "img_fill");
    ui.cg_progress_2 = p.group;
    ui.txt_counterLevel = p.count;
    ui.img_fill = p.fill;
    ui.btn_OK_2 = screen_kit::close_button(s, canvas, "btn_OK_2");
}

// ---------------------------------------------------------------- the popups

void build_level_select(MainScene& s, engine::Object* layer, Levels_Screen& ui) {
    namespace pk = popup_kit;
    engine::App& app = s.app;
    pk::Frame f = pk::frame(app, layer, "PopUp_LevelSelect", 560);
    auto* pp = layer->add_component<PopUp_LevelSelect>();
    pp->go_PopUP = f.root;
    pp->cg_popup = f.group;
    pp->txt_header = pk::title(app, f, "txt_header", "LEVEL 1");
    pp->txt_info = pk::body(app, f, "txt_info", "", 40, pk::Popup_Layout::kTextSize, 150);
    pp->btn_Cancel = pk::button(app, f, "btn_Cancel", "CANCEL", pk::row_x(0, 2), false);
    pp->btn_Play = pk::button(app, f, "btn_Play", "PLAY", pk::row_x(1, 2), true);
    ui.pp_levelSelect = pp;
}

void build_levels_info(MainScene& s, engine::Object* layer, Levels_Screen& ui) {
    namespace pk = popup_kit;
    engine::App& app = s.app;
    pk::Frame f = pk::frame(app, layer, "PopUp_LevelsInfo", 640);
    auto* pp = layer->add_component<PopUp_LevelsInfo>();
    pp->go_PopUP = f.root;
    pp->cg_popup = f.group;
    pk::title(app, f, "txt_title", "LEVELS");
    pp->txt_info = pk::body(app, f, "txt_info", PopUp_LevelsInfo::Info_Text(), 128, pk::Popup_Layout::kTextSize, 110);
    pp->txt_progress = pk::body(app, f, "txt_progress", "0/" + std::to_string(PopUp_LevelsInfo::kGoal), 40, 44, 60);
    pp->img_fill = pk::bar(app, f, "img_fill", -10);
    pp->txt_left = pk::body(app, f, "txt_left", PopUp_LevelsInfo::Left_Text(0), -76, 28, 80, true);
    pp->btn_OK = pk::button(app, f, "btn_OK", "OK", pk::row_x(0, 1), true);
    ui.pp_levelInfo = pp;
}

// ---------------------------------------------------------------- the markers

void build_markers(MainScene& s, Levels_Screen& ui) {
    // Only levels that play carry a marker: the first of them is the one the first start opens,
    // and a broken file (maybe without an id) gets no stored marker key.
    s.level_markers.clear();
    for (const auto& l : ui.arr_level_ui)
        if (const Level_UI* b = l.get(); b && b->available) s.level_markers.push_back({b->ID_level, b->go_notify});
}

}  // namespace

void build_levels_screen(MainScene& s, engine::Object& root, Screen_Flow& flow) {
    engine::Canvas* c = screen_kit::canvas(s, root, "canvas_Levels");
    engine::Object* o = &c->object();
    auto& ui = *o->add_component<Levels_Screen>();
    ui.canvas_Levels = c;
    s.scaled.levels = o->get_component<engine::CanvasScaler>();
    flow.levels_screen = &ui;

    build_header(s, o, ui);
    build_grid(s, o, ui);
    build_bottom(s, o, ui);

    RIMSHOT_ASSERT(s.popup_layer, "the popup layer is built before the levels screen's popups");
    if (s.popup_layer) {
        build_level_select(s, s.popup_layer, ui);
        build_levels_info(s, s.popup_layer, ui);
    }
    build_markers(s, ui);
}

}  // namespace rimshot::scenes
