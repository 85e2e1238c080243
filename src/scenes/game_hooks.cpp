#include "scenes/game_hooks.h"

#include "scenes/demo_scene.h"

namespace rimshot {

// The demo runs until the main scene and its hooks take over.
GameHooks game_hooks() { return scenes::demo_hooks(); }

}  // namespace rimshot
