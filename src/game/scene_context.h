#pragma once
// The main scene (build index 0): the menu, the endless mode and every screen. Each game
// subsystem builds its own share of it; they share what they made through MainScene.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app.h"
#include "game/Marked_Item.h"
#include "game/game_hooks.h"

namespace rimshot {
class Screen_Flow;
class UI_Controller;
}  // namespace rimshot

namespace rimshot::scenes {

struct Level_Def;

/// Build index of the main scene.
constexpr int kMainScene = 0;

/// What the builders of the main scene share while it is being built. Objects are published
/// under the name of the game field that refers to them ("cgroup_inGame", "txt_scoreBest", ...),
/// so a later builder can wire a reference to an object that an earlier one made.
struct MainScene {
    engine::App& app;
    std::map<std::string, engine::Object*, std::less<>> published;
    /// The scene's configuration: adds the game-mode controller this scene plays with to the
    /// controller's object (the endless scene makes the object and configures its controller).
    std::function<void(engine::Object&)> add_controller;
    /// The level this scene plays; nullptr in the main scene. A level scene is built by the
    /// same builders, which leave out what only the endless mode has.
    const Level_Def* level = nullptr;

    void publish(std::string name, engine::Object* o) { published[std::move(name)] = o; }
    /// The object published under `name`, or nullptr.
    engine::Object* get(std::string_view name) const {
        auto it = published.find(name);
        return it == published.end() ? nullptr : it->second;
    }
    /// The component T of the object published under `name`, or nullptr.
    template <class T>
    T* get_component(std::string_view name) const {
        engine::Object* o = get(name);
        return o ? o->get_component<T>() : nullptr;
    }
};

/// Builds the main scene into the application (the builder registered at kMainScene).
void build_main_scene(engine::App& app);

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
/// Builds the level scene shown as number `build_index` (1 is the first level file).
void build_level_scene(engine::App& app, int build_index);
/// Sends the menu away before a level opens, as leaving it for the levels screen does.
void leave_menu(engine::App& app);
/// No button of the menu can take a press any more (it has gone, or never showed).
bool menu_gone(const engine::App& app);
/// Opens the level scene at `build_index` as the levels screen's play button does (once the
/// menu has gone): it loads at the end of this frame. False when no level plays there.
bool open_level(engine::App& app, int build_index);
/// The level's share of the in-game canvas: the goal counter and the two end popups.
void build_level_in_game(MainScene& s, engine::Object& canvas);

// Built in this order inside one build (components are created when all are done):
void build_field_scene(MainScene& s);     // settings, camera, container, ground, walls, tap area, input, ball
void build_skin_slots(MainScene& s);      // statistics, challenges, skins and every skin's ball template
void build_level_registry(MainScene& s);  // the level registry (kept for the whole application)
/// The screen flow's object, made before the game-mode controller: the flow's first frame
/// (which registers every skin challenge with the statistics) comes before the controller's,
/// whose day check announces the day counters to those challenges.
void build_screen_flow(MainScene& s);
void build_endless_scene(MainScene& s);   // endless controller, score line, baskets, boosters, ice
void build_tutorial_scene(MainScene& s);  // slow-motion zone and tutorial
void build_effects_scene(MainScene& s);   // screen effects, sound, themes
void build_menu_screens(MainScene& s);    // screens, buttons, transitions, interface effects
// Parts of the screens, built by build_menu_screens under the screen flow's object:
/// The levels screen, its select and info popups (on the popup layer, built before) and the
/// new-item markers (the menu's two markers published as "go_notify_skins", "go_notify_levels").
void build_levels_screen(MainScene& s, engine::Object& root, UI_Controller& ui);
/// The skins screen: its header, the scrolling list that takes the progression's skin buttons
/// ("Skin_1".."Skin_33"), the progress block, the selection frame and the close button.
void build_skins_screen(MainScene& s, engine::Object& root, Screen_Flow& flow);
/// A hidden new-item marker at the top right of a round menu button's content.
engine::Object* add_menu_marker(engine::App& app, engine::Object* round_content);
/// The skins screen's component (the flow's skins_screen) with the skin slots, the challenge
/// popup and the new-skin popup's template (on the popup layer, built before) and the challenge
/// banner.
void build_skin_popups(MainScene& s, engine::Object& root, Screen_Flow& flow);
/// The new-item markers ("Notify_UI", under `root`): the menu's two markers (published as
/// "go_notify_skins", "go_notify_levels"), every skin button's and the levels' (first level
/// first), handed over by the levels screen.
void build_notify(MainScene& s, engine::Object& root, std::vector<Marked_Item> levels);
/// Hands the skins screen's parts (built after the popups) to its component, by their names.
void link_skin_popups(MainScene& s);
// The rewards hub and its popups, on the popup layer's `content` (from build_menu_screens, once
// per application).
void build_rewards(MainScene& s, engine::Object& content, UI_Controller& ui);
// Then each wires its references to objects built after it, in the same order.
void link_field_scene(MainScene& s);
void link_skin_slots(MainScene& s);
void link_endless_scene(MainScene& s);
void link_tutorial_scene(MainScene& s);
void link_effects_scene(MainScene& s);
void link_menu_screens(MainScene& s);

// What each subsystem adds to the scenario driver (its *_driver.cpp): state fields and commands.
void add_core_state(engine::App& app, nlohmann::json& state);
void add_progression_state(engine::App& app, nlohmann::json& state);
void add_playfield_state(engine::App& app, nlohmann::json& state);
void add_tutorial_state(engine::App& app, nlohmann::json& state);
void add_feedback_state(engine::App& app, nlohmann::json& state);
void add_ui_state(engine::App& app, nlohmann::json& state);
void add_rewards_state(engine::App& app, nlohmann::json& state);
void add_level_state(engine::App& app, nlohmann::json& state);
void add_core_commands(GameHooks& hooks);
void add_feedback_commands(GameHooks& hooks);
void add_playfield_commands(GameHooks& hooks);
void add_ui_commands(GameHooks& hooks);
void add_level_commands(GameHooks& hooks);

/// The driver hooks of the main game: scenes, state of every subsystem, commands, the player.
GameHooks main_game_hooks();

}  // namespace rimshot::scenes
