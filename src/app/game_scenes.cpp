#include "app/game_scenes.h"

#include "game/scene_context.h"
#include "features/board/board_scene.h"
#include "features/progression/progression_scene.h"
#include "features/records/records_scene.h"
#include "features/rewards/rewards_scene.h"
#include "features/tutorial/tutorial_scene.h"
#include "game/feedback/effects_scene.h"
#include "game/playfield/field_scene.h"
#include "modes/endless/endless_scene.h"
#include "modes/levels/levels_scene.h"
#include "screens/screens_scene.h"
#include "app/auto_player.h"

#include <string>

#include "features/records/Records_Screen.h"
#include "modes/endless/Game_Controller.h"
#include "modes/levels/Game_Controller_1.h"
#include "screens/UI_Controller.h"
#include "engine/core/check.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_graphic.h"
#include "modes/levels/level_files.h"
#include "game/art/ui_art.h"

namespace rimshot::scenes {

namespace {

// The game-over screen shows the run's score: it follows this load's endless controller.
void follow_score(MainScene& s) {
    auto* gc = dynamic_cast<Game_Controller*>(s.controller);
    RIMSHOT_ASSERT(gc, "the main scene plays the endless mode: its controller must have been built");
    // The screens in charge (the first load's, on a later load) hold the game-over score.
    engine::Text* label = s.over_score;
    RIMSHOT_ASSERT(label, "the game-over screen's score text must have been built");
    if (!gc || !label) return;
    engine::Ref<engine::Text> ref(label);
    gc->OnScoreChange.add(
        [ref](int32_t score) {
            if (engine::Text* t = ref.get()) t->set_text(std::to_string(score));
        },
        label);
}

// The screens, and on the load that made them (the first) the features' screens and popups on
// them, in this order: the rewards' popups, the skins screen's component and popups, the levels
// screen, the new-item markers, the skins screen itself, the records screen.
void build_screens(MainScene& s) {
    if (!build_menu_screens(s)) return;
    engine::Object& root = *s.screen_flow;
    auto* flow = root.get_component<UI_Controller>();
    RIMSHOT_ASSERT(flow && s.popup_layer, "the screens that were made have their flow and popup layer");
    if (!flow || !s.popup_layer) return;
    build_rewards(s, *s.popup_layer, *flow);
    build_skin_popups(s, root, *flow);
    build_levels_screen(s, root, *flow);
    build_notify(s, root, s.level_markers);
    build_skins_screen(s, root, *flow);
    build_records_screen(s, root, *flow);
    // The world board shows on the records screen, beside the player's own runs.
    Records_Parts parts;
    if (auto* rec = dynamic_cast<Records_Screen*>(flow->records_screen.get())) {
        parts.canvas = rec->canvas_Records.get();
        if (engine::CanvasGroup* g = rec->cg_records.get()) parts.list = &g->object();
        if (engine::CanvasGroup* g = rec->cg_stats.get()) parts.stats = &g->object();
    }
    build_world_board(s, root, parts);
}

}  // namespace

void build_main_scene(engine::App& app) {
    MainScene s(app);
    // The main scene plays the endless mode.
    s.add_controller = [](engine::Object& o) { o.add_component<Game_Controller>(); };
    build_field_scene(s);
    build_skin_slots(s);
    build_level_registry(s);
    build_screen_flow(s);
    build_endless_scene(s);
    build_tutorial_scene(s);
    build_hints_scene(s);
    build_effects_scene(s);
    build_screens(s);
    link_field_scene(s);
    link_skin_slots(s);
    link_endless_scene(s);
    link_tutorial_scene(s);
    link_effects_scene(s);
    link_menu_screens(s);
    follow_score(s);
}

void build_level_scene(engine::App& app, int build_index) {
    const Level_Def* def = level_catalog().by_build_index(build_index);
    if (!def || !def->valid()) {
        // The catalog was read again since the scene was registered: play the main scene.
        app.log().error("levels: no playable level " + std::to_string(build_index) + "; opening the main scene");
        build_main_scene(app);
        return;
    }
    MainScene s(app);
    s.level = def;
    s.add_controller = [](engine::Object& o) { o.add_component<Game_Controller_1>(); };
    s.add_in_game = build_level_in_game;
    build_field_scene(s);
    build_skin_slots(s);
    build_level_registry(s);
    build_screen_flow(s);
    build_endless_scene(s);
    build_hints_scene(s);
    build_effects_scene(s);
    build_screens(s);
    link_field_scene(s);
    link_skin_slots(s);
    link_endless_scene(s);
    link_effects_scene(s);
    link_menu_screens(s);
    configure_level(s, *def);
}

void register_main_scene(engine::App& app) { app.register_scene(kMainScene, build_main_scene); }

void register_scenes(engine::App& app) {
    for (const Scene_Entry& e : kScenes) app.register_scene(e.build_index, e.build);
    const Level_Catalog& cat = level_catalog();
    for (size_t i = 0; i < cat.levels.size(); ++i) {
        if (!cat.levels[i].valid()) continue;
        const int index = Level_Catalog::build_index(i);
        app.register_scene(index, [index](engine::App& a) { build_level_scene(a, index); });
    }
}

}  // namespace rimshot::scenes

namespace rimshot::scenes {

GameHooks main_game_hooks() {
    GameHooks h;
    h.name = "rimshot";
    h.setup = register_scenes;
    h.preload = [](engine::App& app) { ui_art::prepare(app); };
    h.first_scene = kMainScene;
    h.add_state = [](engine::App& app, nlohmann::json& state) {
        add_core_state(app, state);
        add_progression_state(app, state);
        add_playfield_state(app, state);
        add_tutorial_state(app, state);
        add_feedback_state(app, state);
        add_ui_state(app, state);
        add_rewards_state(app, state);
        add_level_state(app, state);
        add_records_state(app, state);
        add_board_state(app, state);
    };
    add_core_commands(h);
    add_feedback_commands(h);
    add_playfield_commands(h);
    add_ui_commands(h);
    add_level_commands(h);
    add_board_commands(h);
    h.autoplay = auto_player;
    return h;
}

}  // namespace rimshot::scenes

namespace rimshot {

GameHooks game_hooks() { return scenes::main_game_hooks(); }

}  // namespace rimshot
