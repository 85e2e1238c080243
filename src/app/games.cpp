/*
 * Keeps a fixed table of names and hook builders, which the lookup and the joined name list read.
 */
#include "app/games.h"

#include "demo/demo_scene.h"

namespace rimshot {

namespace {

constexpr Game_Entry kGames[] = {
    {"game", &game_hooks},
    {"demo", &scenes::demo_hooks},
};

}  // namespace

std::span<const Game_Entry> games() { return kGames; }

// The result points into the static table, so callers never free it.
const Game_Entry* find_game(std::string_view name) {
    for (const Game_Entry& g : kGames)
        if (name == g.name) return &g;
    return nullptr;
}

std::string game_names() {
    std::string out;
    for (const Game_Entry& g : kGames) out += (out.empty() ? "" : ", ") + std::string(g.name);
    return out;
}

}  // namespace rimshot
