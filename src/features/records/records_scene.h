#pragma once
// The records' share of the main scene: the records screen (which keeps the list of the best
// runs), and what it tells the driver.
#include "game/game_hooks.h"
#include "game/scene_context.h"

namespace rimshot {
class Screen_Flow;
}  // namespace rimshot

namespace rimshot::scenes {

/// The records screen under the screen flow's object `root`: its header, the list of the ten
/// best runs, the block of lifetime statistics and the close button; the flow opens it as its
/// `records_screen`.
void build_records_screen(MainScene& s, engine::Object& root, Screen_Flow& flow);

void add_records_state(engine::App& app, nlohmann::json& state);

}  // namespace rimshot::scenes
