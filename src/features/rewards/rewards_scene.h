#pragma once
// The rewards' share of the main scene (once per application) and what they tell the driver.
#include "game/scene_context.h"

namespace rimshot {
class Screen_Flow;
}  // namespace rimshot

namespace rimshot::scenes {

/// The rewards hub and its popups, on the popup layer's `content`; the flow opens the popups.
void build_rewards(MainScene& s, engine::Object& content, Screen_Flow& flow);

void add_rewards_state(engine::App& app, nlohmann::json& state);

}  // namespace rimshot::scenes
