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
    /// The scene's configuration: adds the mode's own share to the in-game canvas (the level's
    /// goal counter and end popups); empty in the main scene.
    std::function<void(MainScene&, engine::Object& canvas)> add_in_game;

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
    /// What lies beyond each wall, out to the sides of the widest screen.
    engine::SpriteRenderer* outside_left_picture = nullptr;
    engine::SpriteRenderer* outside_right_picture = nullptr;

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
    /// The faint score number and the "NEW BEST" flash with its ribbon and burst: the endless
    /// mode's alone (nullptr in a level scene), and where the flash may show, best first.
    engine::WorldText* score_text = nullptr;
    engine::WorldText* new_best_flash = nullptr;
    engine::SpriteRenderer* new_best_ribbon = nullptr;
    engine::SpriteRenderer* new_best_glow = nullptr;
    engine::SpriteRenderer* new_best_rays = nullptr;
    std::vector<engine::Vec2> new_best_spots;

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
    /// The levels' new-item markers (the levels screen's buttons that carry one, first level
    /// first), for the markers' holder.
    std::vector<Marked_Item> level_markers;
    /// The scalers of the canvases the settings lay out for tall screens, in the order the
    /// settings take them: the in-game canvas comes with every build, the others with the
    /// screens.
    struct Scaled_Canvases {
        engine::CanvasScaler* in_game = nullptr;
        engine::CanvasScaler* menu = nullptr;
        engine::CanvasScaler* over = nullptr;
        engine::CanvasScaler* levels = nullptr;
        engine::CanvasScaler* skins = nullptr;
        engine::CanvasScaler* records = nullptr;
        engine::CanvasScaler* popups = nullptr;
        engine::CanvasScaler* banner = nullptr;
    } scaled;
};

}  // namespace rimshot::scenes
