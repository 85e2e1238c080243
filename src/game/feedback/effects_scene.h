#pragma once
// The screen effects', sound's and looks' share of every scene, and what they tell the driver.
#include "game/game_hooks.h"
#include "game/scene_context.h"

namespace rimshot {
class Screen_Flow;
}  // namespace rimshot

namespace rimshot::scenes {

/// Screen effects, sound and the looks (kept across loads).
void build_effects_scene(MainScene& s);
void link_effects_scene(MainScene& s);

void add_feedback_state(engine::App& app, nlohmann::json& state);
void add_feedback_commands(GameHooks& hooks);

}  // namespace rimshot::scenes
