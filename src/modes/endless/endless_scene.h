#pragma once
// The run's share of every scene: the mode's controller, score line, baskets, boosters and ice.
#include "game/scene_context.h"

namespace rimshot {
class Screen_Flow;
}  // namespace rimshot

namespace rimshot::scenes {

/// The controller the scene's configuration adds, the score line, baskets, boosters and ice.
void build_endless_scene(MainScene& s);
void link_endless_scene(MainScene& s);

}  // namespace rimshot::scenes
