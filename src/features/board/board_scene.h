#pragma once
// The world board's share of the main scene: the sender (World_Board) under the screen flow's
// object, its block on the records screen (the tabs, the periods, the rows, the status line, the
// switch and what it sends), what it tells the driver and its driver command.
#include "game/game_hooks.h"
#include "game/scene_context.h"

namespace engine {
class Canvas;
class Object;
}  // namespace engine

namespace rimshot::scenes {

/// What the records screen lends the board: its canvas, the list of the player's own runs and
/// the block of statistics (which the world's tab puts aside).
struct Records_Parts {
    engine::Canvas* canvas = nullptr;
    engine::Object* list = nullptr;
    engine::Object* stats = nullptr;
};

/// The world board under the screen flow's object `root`, its block on the records screen.
void build_world_board(MainScene& s, engine::Object& root, const Records_Parts& records);

void add_board_state(engine::App& app, nlohmann::json& state);
/// `board wait S`: runs frames until the board has nothing on its way and nothing waiting to
/// be sent or checked, for at most S seconds of wall time (headless frames take none).
void add_board_commands(GameHooks& hooks);

}  // namespace rimshot::scenes
