/*
 * Passes the runner's request on to the main scene's table.
 */
#include "scenes/game_hooks.h"

#include "scenes/main_scene.h"

namespace rimshot {

GameHooks game_hooks() { return scenes::main_game_hooks(); }

}  // namespace rimshot
