#pragma once
// The levels' share of the scenes: the registry, the levels screen, a level scene's own parts,
// and what the levels tell the driver.
#include "game/game_hooks.h"
#include "game/scene_context.h"

namespace rimshot {
class Screen_Flow;
}  // namespace rimshot

namespace rimshot::scenes {

/// The level registry (kept for the whole application).
void build_level_registry(MainScene& s);
/// The levels screen, its select and info popups (on the popup layer, built before), under the
/// screen flow's object `root`; the flow opens it as its `levels_screen`. Leaves the levels'
/// markers in MainScene::level_markers.
void build_levels_screen(MainScene& s, engine::Object& root, Screen_Flow& flow);
/// The level's share of the in-game canvas: the goal counter and the two end popups.
void build_level_in_game(MainScene& s, engine::Object& canvas);
/// The level's values, start points and own baskets on the scene's level controller.
void configure_level(MainScene& s, const Level_Def& def);
/// Sends the menu away before a level opens, as leaving it for the levels screen does.
void leave_menu(engine::App& app);
/// No button of the menu can take a press any more (it has gone, or never showed).
bool menu_gone(const engine::App& app);
/// Opens the level scene at `build_index` as the levels screen's play button does (once the
/// menu has gone): it loads at the end of this frame. False when no level plays there.
bool open_level(engine::App& app, int build_index);

void add_level_state(engine::App& app, nlohmann::json& state);
void add_level_commands(GameHooks& hooks);

}  // namespace rimshot::scenes
