// The world board's block on the records screen. Under the header, where the player's own runs
// are listed, the world's tab shows the chosen period's board (three period pills, then one card
// a run: rank, name, score) with one status line under it (the player's place and the runs
// waiting for their check, or why there is no board); where the statistics stand, the switch
// and the line that says what it sends. The two tabs sit under the statistics.
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/object.h"
#include "engine/gfx/procedural.h"
#include "engine/net/http.h"
#include "engine/ui/ui.h"
#include "features/board/World_Board.h"
#include "features/board/board_scene.h"
#include "game/art/field_art.h"
#include "game/art/palette.h"
#include "game/art/scene_kit.h"
#include "game/art/ui_art.h"
#include "game/scene_context.h"
#include "game/ui/screen_kit.h"

namespace rimshot::scenes {

namespace {

using engine::Color;
using engine::Vec2;

// Y grows upwards and boxes are placed by their centres. The ten rows run from 612 down to 612 - 9
// * 74 = -54, so the last one's lower edge is at -86, just clear of the status line, whose 80 high
// box begins at -100. Another row or a larger step needs kStatusY moved as well.
struct BoardLayout {
    // In the frame pinned to the top edge, as the records' list.
    static constexpr float kPeriodsY = 690;
    static constexpr Vec2 kPeriodSize{270, 60};
    static constexpr float kPeriodStep = 290;
    static constexpr float kFirstRowY = 612;
    static constexpr float kRowStep = 74;
    static constexpr Vec2 kRowSize{840, 64};
    static constexpr float kRankX = -372, kNameX = -320, kScoreX = 395;
    static constexpr float kStatusY = -140;
    // From the middle, as the statistics.
    static constexpr float kSwitchY = -250;
    static constexpr Vec2 kSwitchSize{560, 96};
    static constexpr float kSendsY = -360;
    static constexpr float kTabsY = -520;
    static constexpr Vec2 kTabSize{260, 64};
    static constexpr float kTabX = 150;
};
using L = BoardLayout;

const palette::Look& night() { return palette::dark(); }
const palette::Look& day() { return palette::light(); }

const engine::Sprite& card(engine::App& app, Vec2 size, float corner) {
    return screen_kit::card_picture(app, "board.card.", size, corner);
}

// A pill button with a label, in the quiet panel colour.
engine::Button* pill(engine::App& app, engine::Object* parent, const std::string& name, Vec2 pos, Vec2 size,
                     const std::string& text, float font, engine::Text** out) {
    // The label is handed back through out, which is written without a check, so each caller
    // passes the address of a real pointer.
    engine::Button* b = kit::add_button(app, parent, name, {0.5f, 0.5f}, pos, size, ui_art::pill_sprite(app),
                                        night().panel.with_alpha(0.9f));
    kit::themed(&b->object(), night().panel.with_alpha(0.9f), day().panel.with_alpha(0.95f));
    *out = screen_kit::themed_label(app, &b->object(), "label", {}, size, text, font, true, night().text, day().text);
    return b;
}

}  // namespace

// Creates the World_Board first, then its parts on the screen, and stores a reference to them in
// its public fields. The block, the rows and the switch start inactive, so at first only the two
// tabs are added to what the screen shows.
void build_world_board(MainScene& s, engine::Object& root, const Records_Parts& records) {
    engine::App& app = s.app;
    engine::Object* host = app.create_object("World_Board", &root);
    auto& wb = *host->add_component<World_Board>();
    // Without a records canvas the component still exists, but its screen references stay empty
    // and its lists of rows and periods have no entries, so its code has to cope with both.
    if (!records.canvas) return;
    engine::Object* canvas = &records.canvas->object();
    wb.records_canvas = records.canvas;
    wb.local_list = records.list;
    wb.local_stats = records.stats;

    const Color dim_dark = night().text_dim, dim_light = day().text_dim;
    engine::Object* block = app.create_object("go_world", screen_kit::top_frame(app, canvas));
    kit::stretch(block);
    block->set_active(false);
    wb.go_world = block;
    const char* const period_names[] = {"btn_Period_day", "btn_Period_week", "btn_Period_all"};
    const char* const period_labels[] = {"TODAY", "THIS WEEK", "ALL TIME"};
    // The order day, week, all is shared by the names, the labels and both vectors, so an index
    // means the same period in each. The factor i - 1 centres the middle pill: X is -290, 0 and
    // 290, which leaves 20 between pills 270 wide.
    for (int i = 0; i < 3; ++i) {
        engine::Text* t = nullptr;
        wb.period_buttons.push_back(pill(app, block, period_names[i], {float(i - 1) * L::kPeriodStep, L::kPeriodsY},
                                         L::kPeriodSize, period_labels[i], 28, &t));
        wb.period_texts.push_back(t);
    }
    for (int i = 0; i < 10; ++i) {
        engine::Object* o = app.create_object("World_" + std::to_string(i + 1), block);
        kit::ui_rect(o, {0.5f, 0.5f}, {0, L::kFirstRowY - float(i) * L::kRowStep}, L::kRowSize);
        const bool podium = i < 3;
        const Color back_dark = podium ? night().accent2.with_alpha(0.28f) : night().panel.with_alpha(0.75f);
        const Color back_light = podium ? day().accent2.with_alpha(0.30f) : day().panel.with_alpha(0.85f);
        kit::add_image(o, card(app, L::kRowSize, 32), back_dark);
        kit::themed(o, back_dark, back_light);
        World_Board::Row row;
        row.root = o;
        const Color rank_dark = podium ? night().text : dim_dark;
        row.txt_rank = screen_kit::themed_label(app, o, "txt_rank", {L::kRankX, 0}, {70, L::kRowSize.y}, "", 32, true,
                                                rank_dark, dim_light);
        // Half the width is added to the left edge to get the centre: -320 + 260 puts a 520 wide
        // box from -320 to 200. The score does the reverse from its right edge, 395 - 110 = 285.
        row.txt_name = screen_kit::themed_label(app, o, "txt_name", {L::kNameX + 260, 0}, {520, L::kRowSize.y}, "", 34,
                                                false, night().text, day().text, engine::HAlign::left);
        row.txt_score = screen_kit::themed_label(app, o, "txt_score", {L::kScoreX - 110, 0}, {220, L::kRowSize.y}, "",
                                                 42, true, night().text, day().text, engine::HAlign::right);
        o->set_active(false);
        wb.rows.push_back(row);
    }
    // The status line stands in the frame too, but outside the block: it shows on both tabs'
    // world view only, so it goes with the switch.
    engine::Object* sw = app.create_object("go_boardSwitch", canvas);
    kit::stretch(sw);
    sw->set_active(false);
    wb.go_switch = sw;
    // A second frame pinned to the top, so that kStatusY counts from the same origin as the rows
    // although the line has another parent.
    engine::Object* status_frame = screen_kit::top_frame(app, sw);
    wb.txt_status = screen_kit::themed_label(app, status_frame, "txt_boardStatus", {0, L::kStatusY}, {900, 80}, "", 28,
                                             true, night().accent_ink, day().accent_ink);
    engine::Text* switch_text = nullptr;
    wb.btn_BoardSwitch =
        pill(app, sw, "btn_BoardSwitch", {0, L::kSwitchY}, L::kSwitchSize, "WORLD BOARD: OFF", 38, &switch_text);
    wb.txt_switch = switch_text;
    wb.txt_sends = screen_kit::themed_label(app, sw, "txt_boardSends", {0, L::kSendsY}, {1000, 90}, "", 24, false,
                                            night().text, day().text);

    engine::Text* mine = nullptr;
    engine::Text* world = nullptr;
    // The tabs hang on the canvas itself: under the block or the switch, both inactive at the
    // start, they would be hidden too and could not be pressed.
    wb.btn_BoardMine = pill(app, canvas, "btn_BoardMine", {-L::kTabX, L::kTabsY}, L::kTabSize, "YOURS", 30, &mine);
    wb.btn_BoardWorld = pill(app, canvas, "btn_BoardWorld", {L::kTabX, L::kTabsY}, L::kTabSize, "WORLD", 30, &world);
    wb.txt_tabMine = mine;
    wb.txt_tabWorld = world;
}

void add_board_state(engine::App& app, nlohmann::json& state) {
    (void)app;
    if (World_Board* wb = World_Board::instance.get()) state["board"] = wb->State();
}

void add_board_commands(GameHooks& hooks) {
    hooks.commands["board"] = {
        "board wait SECONDS",
        [](DriverContext& ctx, const std::vector<std::string>& args, const std::string&) -> std::string {
            // Stays at -1 for a wrong form, so that one range check refuses it all. Trailing
            // characters, as in 5s, count as wrong, and so do nan and inf; nan needs the finite
            // test because it would slip past both comparisons below.
            double seconds = -1;
            if (args.size() == 2 && args[0] == "wait") {
                char* end = nullptr;
                seconds = std::strtod(args[1].c_str(), &end);
                if (!end || *end || !std::isfinite(seconds)) seconds = -1;
            }
            if (seconds < 0 || seconds > 600) return "board needs 'wait SECONDS' (0..600)";
            World_Board* wb = World_Board::instance.get();
            if (!wb) return "";
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            engine::Http& http = ctx.app().module<engine::Http>();
            // With 0 seconds no frame runs. Reaching the deadline and becoming idle both answer
            // with an empty text, so a script that must tell them apart reads the board's state.
            while (std::chrono::steady_clock::now() < until) {
                ctx.run_frames(1);
                // Fetched again after each frame, as a frame may have destroyed the board.
                wb = World_Board::instance.get();
                if (!wb || wb->Idle()) break;
                // Both pauses are short, so the deadline and Idle are soon looked at again. The
                // sleep covers runs that wait while no request is out, where a bare loop would
                // spin through frames.
                if (http.in_flight() > 0) http.wait_idle(0.05);
                else std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return "";
        }};
}

}  // namespace rimshot::scenes
