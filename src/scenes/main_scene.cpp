/*
 * Registers the main scene's builder and bundles the hooks a runner needs to start the game. Setup
 * registers the scene under kMainScene, the same key that first_scene names, so the two must stay
 * equal. The state hooks all write into one JSON object.
 */
#include "scenes/main_scene.h"

#include "scenes/sounds.h"
#include "scenes/ui_art.h"

namespace rimshot::scenes {

void register_main_scene(engine::App& app) {
    app.register_scene(kMainScene, [](engine::App& a) {
        MainScene s{a, {}};
        build_field_scene(s);
        build_skin_slots(s);
        build_endless_scene(s);
        build_tutorial_scene(s);
        build_effects_scene(s);
        build_menu_screens(s);
        // Linking starts only after every build step has run, so a link step can reach parts from
        // any builder, whatever the build order.
        link_field_scene(s);
        link_skin_slots(s);
        link_endless_scene(s);
        link_tutorial_scene(s);
        link_effects_scene(s);
        link_menu_screens(s);
    });
}

}  // namespace rimshot::scenes

namespace rimshot::scenes {

GameHooks main_game_hooks() {
    GameHooks h;
    h.name = "rimshot";
    h.setup = [](engine::App& app) { register_main_scene(app); };
    h.preload = [](engine::App& app) {
        ui_art::prepare(app);
        sounds::prepare(app);
    };
    h.first_scene = kMainScene;
    h.add_state = [](engine::App& app, nlohmann::json& state) {
        add_core_state(app, state);
        add_progression_state(app, state);
        add_playfield_state(app, state);
        add_tutorial_state(app, state);
        add_feedback_state(app, state);
        add_ui_state(app, state);
    };
    add_core_commands(h);
    add_feedback_commands(h);
    add_playfield_commands(h);
    add_ui_commands(h);
    return h;
}

}  // namespace rimshot::scenes
