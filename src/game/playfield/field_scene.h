#pragma once
// The play field's share of every scene, and what the field and its input tell the driver.
#include "game/game_hooks.h"
#include "game/scene_context.h"

namespace rimshot {
class Screen_Flow;
}  // namespace rimshot

namespace rimshot::scenes {

/// Settings, camera, container, ground, walls, tap area, input and the waiting ball.
void build_field_scene(MainScene& s);
/// Wires the field to what was built after it.
void link_field_scene(MainScene& s);

// The scenario driver's state fields and commands of the input and the play field.
void add_core_state(engine::App& app, nlohmann::json& state);
void add_core_commands(GameHooks& hooks);
void add_playfield_state(engine::App& app, nlohmann::json& state);
void add_playfield_commands(GameHooks& hooks);

}  // namespace rimshot::scenes
