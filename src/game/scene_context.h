#pragma once
// The main scene (build index 0): the menu, the endless mode and every screen. Each game
// subsystem builds its own share of it; they hand each other what they made through MainScene.
#include <functional>
#include <vector>

#include "engine/core/app.h"
#include "game/Marked_Item.h"
#include "game/game_hooks.h"

namespace engine {
class CanvasGroup;
class CanvasScaler;
class Object;
class RectTransform;
class SpriteRenderer;
class Text;
class WorldText;
}  // namespace engine

namespace rimshot {
class _Game_Controller_;
class Effect_Manager;
class RectGizmo;
class Score_Trigger;
class Slow_Motion;
class Theme_Controller;
class UI_Controller;
class Screen_Flow;
class sSettings;
}  // namespace rimshot

namespace rimshot::scenes {

struct Level_Def;

/// Build index of the main scene.
constexpr int kMainScene = 0;

/// What the builders of the main scene hand each other while it is being built: every piece a
/// later builder wires is a field here, set by the builder that makes it. A piece every build
/// makes is required, and its reader stops the build with an assert naming it when it is
/// missing; a piece only some builds make says which, and is nullptr (or empty) in the others.
struct MainScene {
    explicit MainScene(engine::App& a) : app(a) {}

    engine::App& app;
    /// The scene's configuration: adds the game-mode controller this scene plays with to the
    /// controller's object (the endless scene makes the object and configures its controller).
    std::function<void(engine::Object&)> add_controller;
    /// The level this scene plays; nullptr in the main scene. A level scene is built by the
    /// same builders, which leave out what only the endless mode has.
    const Level_Def* level = nullptr;

    // The field (build_field_scene), made by every build.
    /// This build's settings (a later load's removes itself once created).
    sSettings* settings = nullptr;
    /// The side walls; the endless scene gives them their wall component.
    engine::Object* wall_left = nullptr;
    engine::Object* wall_right = nullptr;
    /// Where everything spawned in play is placed.
    engine::Object* container = nullptr;
    /// The field's steady pictures in the night look; the effects give each its day twin.
    engine::SpriteRenderer* backdrop = nullptr;
    engine::SpriteRenderer* floor = nullptr;
    engine::SpriteRenderer* wall_left_picture = nullptr;
    engine::SpriteRenderer* wall_right_picture = nullptr;

    // The progression (build_skin_slots).
    /// The skin buttons, the button of skin n at [n - 1]. Only the build that made the
    /// progression fills it; a later load keeps the first load's buttons (in the first load's
    /// screens) and leaves it empty.
    std::vector<engine::Object*> skin_slots;

    // The mode (build_endless_scene), made by every build.
    /// The game-mode controller that add_controller added.
    _Game_Controller_* controller = nullptr;
    Score_Trigger* score_line = nullptr;
    /// The area the baskets appear in.
    RectGizmo* game_area = nullptr;
    /// The faint score number and the "NEW BEST" flash under it: the endless mode's alone
    /// (nullptr in a level scene).
    engine::WorldText* score_text = nullptr;
    engine::WorldText* new_best_flash = nullptr;

    // The tutorial (build_tutorial_scene): the main scene's alone (nullptr in a level scene).
    Slow_Motion* slow_motion = nullptr;

    // The effects (build_effects_scene), kept across loads.
    /// The effects in charge: the ones this build made, or the running ones a later load finds
    /// (nullptr if a later load finds none).
    Effect_Manager* effects = nullptr;
    /// The look keeper this build made; nullptr on a later load, whose look keeper (the first
    /// load's) has its listeners already.
    Theme_Controller* made_theme = nullptr;

    // The screens (build_screen_flow, build_menu_screens).
    /// The screen flow's object (a later load's removes itself once created).
    engine::Object* screen_flow = nullptr;
    /// The in-game overlay's group and its best score: the endless mode's alone (nullptr in a
    /// level scene).
    engine::CanvasGroup* in_game_group = nullptr;
    engine::Text* best_score = nullptr;
    /// The game-over screen's score: this build's, or on a later load the first load's (whose
    /// screens stay in charge).
    engine::Text* over_score = nullptr;
    // Only on the build that made the screens (the first load); nullptr on a later load.
    /// The mark of a new best on the game-over screen's score card.
    engine::Object* new_best_mark = nullptr;
    /// The menu's header, which the settings move on tall screens.
    engine::RectTransform* menu_header = nullptr;
    /// The new-item markers on the menu's skins and levels buttons.
    engine::Object* menu_marker_skins = nullptr;
    engine::Object* menu_marker_levels = nullptr;
    /// The popup layer's `content`, which the popups of the screens are built on.
    engine::Object* popup_layer = nullptr;
    /// The scalers of the canvases the settings lay out for tall screens, in the order the
    /// settings take them: the in-game canvas comes with every build, the others with the
    /// screens.
    struct Scaled_Canvases {
        engine::CanvasScaler* in_game = nullptr;
        engine::CanvasScaler* menu = nullptr;
        engine::CanvasScaler* over = nullptr;
        engine::CanvasScaler* levels = nullptr;
        engine::CanvasScaler* skins = nullptr;
        engine::CanvasScaler* popups = nullptr;
        engine::CanvasScaler* banner = nullptr;
    } scaled;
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
/// new-item markers (with the menu's two markers, built before);
/// the flow opens it as its `levels_screen`.
void build_levels_screen(MainScene& s, engine::Object& root, Screen_Flow& flow);
/// The skins screen: its header, the scrolling list that takes the progression's skin buttons
/// (MainScene::skin_slots), the progress block, the selection frame and the close button, each
/// handed to the skins screen's component.
void build_skins_screen(MainScene& s, engine::Object& root, Screen_Flow& flow);
/// A hidden new-item marker at the top right of a round menu button's content.
engine::Object* add_menu_marker(engine::App& app, engine::Object* round_content);
/// The skins screen's component (the flow's skins_screen) with the skin slots, the challenge
/// popup and the new-skin popup's template (on the popup layer, built before) and the challenge
/// banner.
void build_skin_popups(MainScene& s, engine::Object& root, Screen_Flow& flow);
/// The new-item markers ("Notify_UI", under `root`): the menu's two markers (built before),
/// every skin button's and the levels' (first level first), handed over by the levels screen.
void build_notify(MainScene& s, engine::Object& root, std::vector<Marked_Item> levels);
// The rewards hub and its popups, on the popup layer's `content` (from build_menu_screens, once
// per application).
void build_rewards(MainScene& s, engine::Object& content, Screen_Flow& ui);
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
