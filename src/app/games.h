#pragma once
// The games this binary can run, by the names scripts (`use NAME`) and recordings (`game NAME`)
// give them: the game itself, and the small demo the driver's own tests play.
#include <span>
#include <string>
#include <string_view>

#include "game/game_hooks.h"

namespace rimshot {

struct Game_Entry {
    const char* name;
    GameHooks (*hooks)();
};

/// Every game, the one a launch runs by default first.
std::span<const Game_Entry> games();
/// The game of that name, or nullptr.
const Game_Entry* find_game(std::string_view name);
/// The names of every game, as "a, b" (for messages).
std::string game_names();

}  // namespace rimshot
