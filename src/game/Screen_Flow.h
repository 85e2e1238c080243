#pragma once
// The screen flow as the modes and the features see it. The flow itself (the splash, the menu,
// the game-over screen, the popup layer and the transitions between them) lives above them, in
// the screens; they reach it only through this, and it reaches the full screens the features
// add (the skins screen, the levels screen, the records screen) only through Side_Screen.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"

namespace engine {
class Button;
}  // namespace engine

namespace rimshot {

class PopUp_Plain;

/// A full screen opened from the menu over the hidden play field (the skins screen, the levels
/// screen). Its feature builds and owns it; the flow only opens and closes it.
class Side_Screen : public engine::Component {
public:
    /// Opens the screen (the flow has hidden the menu).
    virtual void Show_Screen() = 0;
    /// Closes it; `to_menu` when the player goes back to the menu (not on to a level).
    virtual void Hide_Screen(bool to_menu) = 0;
    /// Whether the screen can open now; when it cannot, it has told the player why (a popup).
    virtual bool Can_Open() { return true; }
    /// Wires the screen, on the flow's first frame (before the game-mode controller's first).
    virtual void Init_Screen() {}
    /// The button that closes the screen back to the menu, or nullptr; the flow wires it.
    virtual engine::Button* Close_Button() const { return nullptr; }
};

class Screen_Flow : public engine::Component {
public:
    /// The flow of this application (one lives for the whole application).
    static inline engine::Ref<Screen_Flow> instance;

    /// Announced after the player has selected an unlocked skin.
    engine::Signal<> OnSkinChange;
    /// Announced as the game-over screen comes: after it shows, before the in-game interface
    /// returns (the skins earned in the run show over it).
    engine::Signal<> OnGameOver;

    /// Where the popup layer keeps its popups: its canvas object (under the flow's object) and
    /// the child they go under.
    static constexpr const char* kPopUpCanvasName = "Canvas_PopUPs";
    static constexpr const char* kPopUpContentName = "content";

    /// The popup layer on and off: every popup of the main scene as it opens and after it has
    /// closed.
    virtual void Show_PP_Canvas() = 0;
    virtual void Hide_PP_Canvas() = 0;
    /// The run has ended for good: the game-over screen comes.
    virtual void GAME_To_OVER() = 0;
    /// From the game-over screen back to the menu.
    virtual void OVER_To_MENU() = 0;
    /// The player has closed the last of the new-skin popups over the game-over screen (the
    /// popup layer is off): back to the menu, where a player with enough skins may be asked
    /// for a rating.
    virtual void Stacked_Skins_Closed() = 0;
    /// Opens the second-chance offer and lets the interface take presses; false (nothing done)
    /// when the scene has none.
    virtual bool Show_SecondChance() = 0;
    /// Which screen the player is on: "splash", "menu", "game", "over", "skins", "levels",
    /// "records", or "level" once a level has been chosen.
    virtual const std::string& Current_Screen() const = 0;
    /// The levels screen hands the player on to a level: the screen reads "level" from now on.
    virtual void Leave_For_Level() = 0;
    /// Switches the interface's presses on or off (off while a run is in play).
    virtual void Set_Input(bool on) = 0;
    /// Runs a menu button's fixed command ("close_levels", ...) as its press does, then plays
    /// the interface click.
    virtual void Btn_Click(const std::string& name) = 0;
    /// Sends the menu away (its buttons slide out; its canvas goes off at the end).
    virtual void Hide_Main() = 0;
    /// No button of the menu can take a press: its canvas is off (its leaving fade has ended)
    /// or the scene has none.
    virtual bool Menu_Gone() const = 0;

    /// The offer to continue a run close to the best, and the rating prompt (the rewards'
    /// popups, which the flow opens).
    engine::Ref<PopUp_Plain> pp_SecondChance;
    engine::Ref<PopUp_Plain> pp_Rate;

    /// The full screens the features add, by what the menu's buttons open.
    engine::Ref<Side_Screen> skins_screen;
    engine::Ref<Side_Screen> levels_screen;
    engine::Ref<Side_Screen> records_screen;
};

}  // namespace rimshot
