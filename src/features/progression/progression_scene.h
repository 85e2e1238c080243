#pragma once
// The progression's share of the main scene: statistics, challenges, skins, markers, the skins
// screen and its popups; and what it tells the driver.
#include "game/Marked_Item.h"
#include "game/scene_context.h"

namespace rimshot {
class Screen_Flow;
}  // namespace rimshot

namespace rimshot::scenes {

/// Statistics, challenges, skins and every skin's ball template.
void build_skin_slots(MainScene& s);
void link_skin_slots(MainScene& s);
/// The skins screen's component (the flow's skins_screen) with the skin slots, the challenge
/// popup and the new-skin popup's template (on the popup layer, built before) and the challenge
/// banner, under the screen flow's object `root`.
void build_skin_popups(MainScene& s, engine::Object& root, Screen_Flow& flow);
/// The skins screen: its header, the scrolling list that takes the progression's skin buttons
/// (MainScene::skin_slots), the progress block, the selection frame and the close button, each
/// handed to the skins screen's component.
void build_skins_screen(MainScene& s, engine::Object& root, Screen_Flow& flow);
/// The new-item markers ("Notify_UI", under `root`): the menu's two markers (built before),
/// every skin button's and the levels' (first level first).
void build_notify(MainScene& s, engine::Object& root, std::vector<Marked_Item> levels);

void add_progression_state(engine::App& app, nlohmann::json& state);

}  // namespace rimshot::scenes
