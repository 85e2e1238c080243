#pragma once
// The feedback part's driver commands, which main_game_hooks() adds beside the other parts':
//   effect tap X Y | effect score N X Y [perfect] | effect blur | effect blur_menu |
//   effect blur_game | effect quake SIZE SECONDS | effect slowmo AMOUNT SECONDS |
//   effect fade start|stop          (world coordinates; calls the screen effects directly)
//   look init | look switch          (loads or switches the look, as the screen flow does)
#include "scenes/game_hooks.h"

namespace rimshot::scenes {

void add_feedback_commands(GameHooks& hooks);

}  // namespace rimshot::scenes
