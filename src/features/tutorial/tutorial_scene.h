#pragma once
// The tutorial's share of the main scene (the slowed zone and the hand) and what it tells the
// driver.
#include "game/scene_context.h"

namespace rimshot {
class Screen_Flow;
}  // namespace rimshot

namespace rimshot::scenes {

/// The slow-motion zone and the tutorial.
void build_tutorial_scene(MainScene& s);
void link_tutorial_scene(MainScene& s);
/// The first-time hints (the main scene and each level scene).
void build_hints_scene(MainScene& s);

void add_tutorial_state(engine::App& app, nlohmann::json& state);

}  // namespace rimshot::scenes
