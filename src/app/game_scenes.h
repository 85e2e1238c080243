#pragma once
// The game's scenes composed from every layer: the main scene and each level scene, their table
// of build indices, and the driver hooks of the game.
#include "game/game_hooks.h"
#include "game/scene_context.h"

namespace rimshot {
class Screen_Flow;
}  // namespace rimshot

namespace rimshot::scenes {

/// Builds the main scene into the application (the builder registered at kMainScene).
void build_main_scene(engine::App& app);
/// Builds the level scene shown as number `build_index` (1 is the first level file).
void build_level_scene(engine::App& app, int build_index);

/// One scene of the game: its build index and its builder.
struct Scene_Entry {
    int build_index;
    void (*build)(engine::App&);
};
/// Every scene of the game by build index: the main scene now; each level scene joins with
/// its own index.
inline constexpr Scene_Entry kScenes[] = {
    {kMainScene, &build_main_scene},
};

/// Registers the main scene alone (harnesses that play only the main scene).
void register_main_scene(engine::App& app);
/// Registers every scene of kScenes with the application, then every level of the game's
/// levels folder that plays at its build index (a broken level registers nothing: loading it
/// is refused).
void register_scenes(engine::App& app);

/// The driver hooks of the main game: scenes, state of every subsystem, commands, the player.
GameHooks main_game_hooks();

}  // namespace rimshot::scenes
