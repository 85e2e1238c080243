#pragma once
// The screen flow's share of every scene and what the screens tell the driver.
#include "game/game_hooks.h"
#include "game/scene_context.h"

namespace rimshot {
class Screen_Flow;
}  // namespace rimshot

namespace rimshot::scenes {

/// The screen flow's object, made before the game-mode controller: the flow's first frame
/// (which registers every skin challenge with the statistics) comes before the controller's,
/// whose day check announces the day counters to those challenges.
void build_screen_flow(MainScene& s);
/// The in-game canvas (with the scene's own share, MainScene::add_in_game) and, on the first
/// load only, the splash, the menu, the game-over screen and the popup layer. True when this
/// build made the screens (the features then add theirs); a later load's flow keeps the first.
bool build_menu_screens(MainScene& s);
void link_menu_screens(MainScene& s);

void add_ui_state(engine::App& app, nlohmann::json& state);
void add_ui_commands(GameHooks& hooks);

}  // namespace rimshot::scenes
