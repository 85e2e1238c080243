#include "scenes/main_scene.h"

#include "scenes/sounds.h"
#include "scenes/ui_art.h"

namespace rimshot::scenes {

void register_main_scene(engine::App& app) {
    app.register_scene(kMainScene, [](engine::App& a) {
        MainScene s{a, {}};
        build_core_part(s);
        build_progression_part(s);
        build_playfield_part(s);
        build_tutorial_part(s);
        build_feedback_part(s);
        build_ui_part(s);
        link_core_part(s);
        link_progression_part(s);
        link_playfield_part(s);
        link_tutorial_part(s);
        link_feedback_part(s);
        link_ui_part(s);
    });
}

}  // namespace rimshot::scenes

namespace rimshot::scenes {

GameHooks main_game_hooks() {
    GameHooks h;
    h.name = "rimshot";
    h.setup = [](engine::App& app) { register_main_scene(app); };
    h.preload = [] {
        ui_art::prepare();
        sounds::prepare();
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
