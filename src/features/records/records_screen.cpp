// The records screen of the main scene.
//
// It sits under the screen flow's object (kept across scene loads) on a canvas of its own,
// over the menu, laid out as the skins and levels screens are: the header at the top, then the
// list of the ten best runs hanging from the top edge (a line of column names, then one card a
// run: the rank, the ball it was played with, the score, its perfect throws and the day), the
// block of lifetime statistics (two rows of three) kept in its place from the middle, as the
// floor is, and the close button above the floor line.
#include <iterator>
#include <string>

#include "engine/core/object.h"
#include "engine/gfx/procedural.h"
#include "engine/ui/ui.h"
#include "features/records/Records_Screen.h"
#include "features/records/records_scene.h"
#include "game/Screen_Flow.h"
#include "game/art/field_art.h"
#include "game/art/palette.h"
#include "game/art/scene_kit.h"
#include "game/scene_context.h"
#include "game/ui/screen_kit.h"

namespace rimshot::scenes {

namespace {

using engine::Color;
using engine::Vec2;

struct RecordsLayout {
    // The list, in the frame pinned to the top edge (reference units from its middle).
    static constexpr float kNamesY = 690;
    static constexpr float kFirstRowY = 624;
    static constexpr float kRowStep = 78;
    static constexpr Vec2 kRowSize{840, 68};
    static constexpr float kRowCorner = 34;
    static constexpr float kRankX = -372, kBallX = -300, kScoreX = -250, kPerfectsX = 80, kDateX = 395;
    static constexpr float kRankSize = 32, kScoreSize = 44, kInfoSize = 32, kNamesSize = 26;
    static constexpr float kBall = 54;

    // The statistics, from the middle.
    static constexpr float kStatsY = -330;
    static constexpr Vec2 kStatsSize{840, 300};
    static constexpr Vec2 kCellSize{266, 138};
    static constexpr float kCellStepX = 287, kCellRowY = 74;
    static constexpr float kValueY = 18, kValueSize = 54, kLabelY = -38, kLabelSize = 22;
};

using L = RecordsLayout;

const palette::Look& night() { return palette::dark(); }
const palette::Look& day() { return palette::light(); }

const engine::Sprite& card(engine::App& app, Vec2 size, float corner) {
    return screen_kit::card_picture(app, "records.card.", size, corner);
}

void build_list(MainScene& s, engine::Object* canvas, Records_Screen& ui) {
    engine::App& app = s.app;
    engine::Object* list = app.create_object("cg_records", screen_kit::top_frame(app, canvas));
    kit::stretch(list);
    auto* group = list->add_component<engine::CanvasGroup>();
    group->alpha = 0;
    group->blocks_raycasts = false;
    ui.cg_records = group;

    const Color dim_dark = night().text_dim, dim_light = day().text_dim;
    // The column names show over the rows, and go with them while there is no run.
    engine::Object* names = app.create_object("go_columns", list);
    kit::stretch(names);
    names->set_active(false);
    ui.go_columns = names;
    screen_kit::themed_label(app, names, "txt_colScore", {L::kScoreX + 110, L::kNamesY}, {220, 40}, "SCORE",
                             L::kNamesSize, true, dim_dark, dim_light, engine::HAlign::left);
    screen_kit::themed_label(app, names, "txt_colPerfects", {L::kPerfectsX, L::kNamesY}, {240, 40}, "PERFECTS",
                             L::kNamesSize, true, dim_dark, dim_light);
    screen_kit::themed_label(app, names, "txt_colDate", {L::kDateX - 110, L::kNamesY}, {220, 40}, "DATE", L::kNamesSize,
                             true, dim_dark, dim_light, engine::HAlign::right);

    for (size_t i = 0; i < records::kKept; ++i) {
        const int rank = int(i) + 1;
        engine::Object* o = app.create_object("Record_" + std::to_string(rank), list);
        kit::ui_rect(o, {0.5f, 0.5f}, {0, L::kFirstRowY - float(i) * L::kRowStep}, L::kRowSize);
        // The best three on the second accent, the others on the quiet card.
        const bool podium = i < 3;
        const Color back_dark = podium ? night().accent2.with_alpha(0.28f) : night().panel.with_alpha(0.75f);
        const Color back_light = podium ? day().accent2.with_alpha(0.30f) : day().panel.with_alpha(0.85f);
        kit::add_image(o, card(app, L::kRowSize, L::kRowCorner), back_dark);
        kit::themed(o, back_dark, back_light);

        Records_Screen::Row row;
        row.root = o;
        // On the podium's brighter card the night's quiet lavender and gold sink: they read
        // in the full text colour and a paler gold there.
        const Color rank_dark = podium ? night().text : dim_dark;
        const Color perfects_dark = podium ? Color::hex(0xffc870) : night().accent_ink;
        row.txt_rank = screen_kit::themed_label(app, o, "txt_rank", {L::kRankX, 0}, {70, L::kRowSize.y},
                                                std::to_string(rank), L::kRankSize, true, rank_dark, dim_light);
        engine::Object* ball = app.create_object("img_ball", o);
        kit::ui_rect(ball, {0.5f, 0.5f}, {L::kBallX, 0}, {L::kBall, L::kBall});
        row.img_ball = kit::add_image(ball, engine::Sprite{}, {1, 1, 1, 1});
        row.img_ball->preserve_aspect = true;
        row.txt_score = screen_kit::themed_label(app, o, "txt_score", {L::kScoreX + 110, 0}, {220, L::kRowSize.y}, "0",
                                                 L::kScoreSize, true, night().text, day().text, engine::HAlign::left);
        row.txt_perfects = screen_kit::themed_label(app, o, "txt_perfects", {L::kPerfectsX, 0}, {240, L::kRowSize.y},
                                                    "0", L::kInfoSize, true, perfects_dark, day().accent_ink);
        row.txt_date = screen_kit::themed_label(app, o, "txt_date", {L::kDateX - 110, 0}, {220, L::kRowSize.y}, "",
                                                L::kInfoSize, false, rank_dark, dim_light, engine::HAlign::right);
        o->set_active(false);
        ui.rows.push_back(row);
    }

    engine::Text* none =
        screen_kit::themed_label(app, list, "txt_noRecords", {0, L::kFirstRowY - 2 * L::kRowStep}, {840, 160},
                                 "NO RUNS YET\nPLAY A RUN TO SET YOUR FIRST RECORD", 32, true, dim_dark, dim_light);
    ui.txt_noRecords = &none->object();
}

void build_stats(MainScene& s, engine::Object* canvas, Records_Screen& ui) {
    engine::App& app = s.app;
    engine::Object* block = app.create_object("cg_stats", canvas);
    kit::ui_rect(block, {0.5f, 0.5f}, {0, L::kStatsY}, L::kStatsSize);
    auto* group = block->add_component<engine::CanvasGroup>();
    group->alpha = 0;
    group->blocks_raycasts = false;
    ui.cg_stats = group;

    // The statistics as the game keeps them (the store's keys the statistics write at every
    // game over), with the names the driver gives them.
    struct Cell {
        const char* field;
        const char* key;
        const char* caption;
    };
    static constexpr Cell kCells[] = {
        {"play_count", "challanges.play_count", "RUNS"},
        {"throw_count", "challanges.throw_count", "BASKETS"},
        {"point_best", "challanges.point_best", "BEST SCORE"},
        {"perfect_best", "challanges.perfect_best", "PERFECT STREAK"},
        {"hitWall_count", "challanges.hitWall_count", "WALL HITS"},
        {"day_count", "challanges.day_count", "DAYS PLAYED"},
    };
    for (size_t i = 0; i < std::size(kCells); ++i) {
        const Cell& c = kCells[i];
        const float x = (float(i % 3) - 1) * L::kCellStepX, y = i < 3 ? L::kCellRowY : -L::kCellRowY;
        engine::Object* o = app.create_object(std::string("Stat_") + c.field, block);
        kit::ui_rect(o, {0.5f, 0.5f}, {x, y}, L::kCellSize);
        kit::add_image(o, card(app, L::kCellSize, 30), night().panel.with_alpha(0.75f));
        kit::themed(o, night().panel.with_alpha(0.75f), day().panel.with_alpha(0.85f));
        Records_Screen::Stat stat;
        stat.field = c.field;
        stat.key = c.key;
        stat.txt_value = screen_kit::themed_label(app, o, "txt_value", {0, L::kValueY}, {L::kCellSize.x, 70}, "0",
                                                  L::kValueSize, true, night().text, day().text);
        screen_kit::themed_label(app, o, "txt_label", {0, L::kLabelY}, {L::kCellSize.x, 36}, c.caption, L::kLabelSize,
                                 true, night().text_dim, day().text_dim);
        ui.stats.push_back(stat);
    }
}

}  // namespace

void build_records_screen(MainScene& s, engine::Object& root, Screen_Flow& flow) {
    engine::Canvas* c = screen_kit::canvas(s, root, "canvas_Records");
    engine::Object* o = &c->object();
    auto& ui = *o->add_component<Records_Screen>();
    ui.canvas_Records = c;
    s.scaled.records = o->get_component<engine::CanvasScaler>();
    flow.records_screen = &ui;

    ui.rect_RecordsHeader = screen_kit::header(s, o, "rect_RecordsHeader", "txt_recordsTitle", "RECORDS",
                                               "txt_recordsSubtitle", "YOUR TEN BEST RUNS");
    build_list(s, o, ui);
    build_stats(s, o, ui);
    ui.btn_OK_3 = screen_kit::close_button(s, o, "btn_OK_3");
}

}  // namespace rimshot::scenes
