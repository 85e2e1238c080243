// What the level mode adds to the scenario driver: the levels screen's state beside the other
// screens' (`levels_visible`, every level of the registry in `levels`, the level buttons'
// markers in `markers.level`), the `level` state of a level scene (null in the main scene), its
// end popups in `popups` while they show, and `level N`, which opens the level shown as number
// N as the levels screen's play button does.
#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "game/Screen_Flow.h"
#include "modes/levels/Game_Controller_1.h"
#include "modes/levels/Level_Controller.h"
#include "modes/levels/Level_UI.h"
#include "modes/levels/Levels_Screen.h"
#include "modes/levels/PopUp_LevelComplete.h"
#include "modes/levels/PopUp_LevelFail.h"
#include "modes/levels/level_files.h"
#include "game/scene_context.h"
#include "modes/levels/levels_scene.h"

namespace rimshot::scenes {

namespace {

// The menu's leaving fade lasts well under this.
constexpr int kMenuLeaveFrames = 120;

const Game_Controller_1* level_controller() {
    const _Game_Controller_* gc = _Game_Controller_::instance.get();
    const char* mode = gc ? gc->mode_name() : nullptr;
    if (!mode || std::string(mode) != "level") return nullptr;
    return static_cast<const Game_Controller_1*>(gc);
}

bool shown(const engine::Ref<engine::Object>& o) {
    const engine::Object* marker = o.get();
    return marker && marker->active_self();
}

// Every level of the registry in play order.
nlohmann::json levels_state() {
    nlohmann::json list = nlohmann::json::array();
    if (const Level_Controller* reg = Level_Controller::instance.get())
        for (const Level_Controller::Level& l : reg->levels)
            list.push_back({{"id", l.ID}, {"locked", l.Is_Locked()}, {"passed", l.Is_Passed()}});
    return list;
}

// The markers of the level buttons that carry one (those whose level plays); an id on several
// buttons reads as its first button's.
nlohmann::json level_markers_state(const Levels_Screen* screen) {
    nlohmann::json level = nlohmann::json::object();
    if (!screen) return level;
    for (const auto& ref : screen->arr_level_ui)
        if (const Level_UI* ui = ref.get(); ui && ui->available && !level.contains(ui->ID_level))
            level[ui->ID_level] = shown(ui->go_notify);
    return level;
}

// The levels screen's share of the screens' state, while there is a screen flow.
void add_levels_screen_state(nlohmann::json& state) {
    if (!Screen_Flow::instance) return;
    const Levels_Screen* screen = Levels_Screen::instance.get();
    state["levels_visible"] = screen && !screen->Is_Gone();
    state["levels"] = levels_state();
    // The markers are there once the screens have made them.
    if (auto markers = state.find("markers"); markers != state.end() && markers->is_object())
        (*markers)["level"] = level_markers_state(screen);
}

}  // namespace

void add_level_state(engine::App& app, nlohmann::json& state) {
    add_levels_screen_state(state);
    const Game_Controller_1* gc = level_controller();
    if (!gc) {
        state["level"] = nullptr;
        return;
    }
    state["level"] = {{"id", gc->id_level},
                      {"index", app.scene_index()},
                      {"goal", gc->score_goal},
                      {"count", gc->score_current},
                      {"ready", gc->Is_Ready()},
                      {"session_end", gc->session_end},
                      {"calc",
                       {{"hit", gc->calc_Hit},
                        {"left_wall", gc->calc_leftWall},
                        {"right_wall", gc->calc_rightWall},
                        {"all_walls", gc->calc_AllWalls},
                        {"dont_hit_walls", gc->calc_DontHitWalls},
                        {"throw", gc->calc_Throw}}}};
    // The level's end popups sit on its own canvas, not on the screen flow's popup layer.
    nlohmann::json& popups = state["popups"];
    if (!popups.is_array()) popups = nlohmann::json::array();
    if (const PopUp_LevelComplete* p = gc->pp_Complete.get(); p && p->Is_Open())
        popups.push_back("PopUp_LevelComplete");
    if (const PopUp_LevelFail* p = gc->pp_Fail.get(); p && p->Is_Open()) popups.push_back("PopUp_LevelFail");
}

void add_level_commands(GameHooks& hooks) {
    hooks.commands["level"] = {
        "level N", [](DriverContext& ctx, const std::vector<std::string>& args, const std::string&) -> std::string {
            long long n = 0;
            const std::string word = args.empty() ? "" : args[0];
            const auto [end, err] = std::from_chars(word.data(), word.data() + word.size(), n);
            if (args.size() != 1 || word.empty() || err != std::errc{} || end != word.data() + word.size())
                return "level needs a level number (1 is the first level)";
            engine::App& app = ctx.app();
            if (n < 1 || n > 100000 || !app.has_scene(int(n))) {
                const Level_Catalog& cat = level_catalog();
                const Level_Def* def = n >= 1 && n <= 100000 ? cat.by_build_index(int(n)) : nullptr;
                if (def) return "level " + std::to_string(n) + " cannot be played: " + def->problems.front();
                return "no level " + std::to_string(n) + " (the game has " + std::to_string(cat.levels.size()) + ")";
            }
            // As on the way through the levels screen, the menu has gone before the level opens.
            leave_menu(app);
            for (int i = 0; i < kMenuLeaveFrames && !menu_gone(app); ++i) ctx.run_frames(1);
            open_level(app, int(n));
            ctx.run_frames(1);
            return "";
        }};
}

}  // namespace rimshot::scenes
