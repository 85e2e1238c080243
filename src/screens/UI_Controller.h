#pragma once
// The screen flow of the main scene: the splash, the menu, the game, the game-over screen and
// the popup layer, the buttons that move the player between them, and the sound and vibration
// switches. One lives for the whole application; a later one (from a later load of the main
// scene) removes itself at once. Every canvas of the flow sits under its object, so the
// screens survive the level scenes with it.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/gfx/sprite.h"
#include "game/Screen_Flow.h"
#include "game/ui/Screen_Slide.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class SpriteRenderer;
class Text;
class UiSystem;
}  // namespace engine

namespace rimshot {

class PopUp_Base;

class UI_Controller : public Screen_Flow {
public:
    /// Called when the player selects another unlocked skin.
    using SkinUpdateDel = void();

    static inline engine::Ref<UI_Controller> instance;

    /// The UI input dispatcher: off while a run is in play, so presses reach only the game.
    engine::UiSystem* Input_Global_UI = nullptr;

    // The menu.
    engine::Ref<engine::Canvas> canvas_Main;
    engine::Ref<engine::CanvasGroup> cg_header;
    engine::Ref<engine::RectTransform> rect_Bottom;
    engine::Ref<engine::CanvasGroup> cg_Bottom;
    engine::Ref<engine::Button> btn_Sound;
    engine::Ref<engine::Button> btn_Vibro;
    /// The reduced-motion switch.
    engine::Ref<engine::Button> btn_Motion;
    engine::Ref<engine::Button> btn_Levels;
    engine::Ref<engine::Button> btn_Skins;
    engine::Ref<engine::Button> btn_Theme;
    /// Its first child carries the label.
    engine::Ref<engine::Button> btn_Play;
    engine::Ref<engine::Button> btn_Leader;
    engine::Ref<engine::Button> btn_PROMO;
    engine::Ref<engine::Button> btn_Privacy;
    /// The world board's switch (the stored board.enabled): the globe while runs are sent, the
    /// globe struck through while nothing is; its caption says what it sends.
    engine::Ref<engine::Button> btn_Board;
    engine::Ref<engine::Image> img_board;
    engine::Ref<engine::Text> txt_board;
    engine::Sprite sp_board_on, sp_board_off;
    engine::Ref<engine::Image> img_audio;
    engine::Sprite sp_audio_normal, sp_audio_mute;
    engine::Ref<engine::Image> img_vibro;
    engine::Sprite sp_vibro_normal, sp_vibro_mute;
    /// The motion icon: the moving ball while the game moves freely, the ball at rest with
    /// reduced motion.
    engine::Ref<engine::Image> img_motion;
    engine::Sprite sp_motion_normal, sp_motion_reduced;

    // The game-over screen.
    engine::Ref<engine::Canvas> canvas_Over;
    /// Its first child carries the label.
    engine::Ref<engine::Button> btn_Replay;
    engine::Ref<engine::Button> btn_Sound2, btn_Vibro2;
    engine::Ref<engine::Button> btn_Rate;
    engine::Ref<engine::Button> btn_PROMO2;
    engine::Ref<engine::Image> img_audio2, img_vibro2;

    // The skins screen is the progression's (skins_screen, from Screen_Flow).

    /// The popup layer: on while a popup of the main scene is open.
    engine::Ref<engine::Canvas> canvas_PopUps;
    /// More unlocked skins than this let the way back to the menu offer the rating prompt.
    static constexpr int kRateSkins = 5;
    /// The full-screen splash shown at launch.
    engine::Ref<engine::SpriteRenderer> sRend_Splash;

    // ---- what the screens do (the positions are those of the reference layout) -------------
    static constexpr float kLateStart = 0.5f;
    /// How long the splash holds the menu back at launch, in seconds of game time after the
    /// first frame: kLateStart unless the runner hands over sooner. The browser's page has
    /// shown its own loading line while the game downloaded and started, so its splash hands
    /// over at the first frame, fading out over the arriving menu as ever. Process-wide, read
    /// by each launch's flow; a value below 0 or not finite is refused (false, the hold kept).
    static bool Set_Splash_Hold(float seconds);
    static float Splash_Hold() { return splash_hold_; }
    static constexpr float kScreenTime = screen_slide::kScreenTime;
    static constexpr float kSideStagger = 0.07f;  ///< between the side buttons sliding in
    static constexpr float kPromoShowTime = 0.4f;
    static constexpr float kPromoHideTime = 0.35f;
    static constexpr float kBottomDelay = 0.2f;
    static constexpr float kOverQuickHide = 0.1f;  ///< the game-over screen's switches and label
    static constexpr float kSplashFade = 0.3f;
    /// The splash's name and its line leave faster than the splash; the menu's header waits
    /// for them.
    static constexpr float kSplashNameFade = 0.1f;
    static constexpr float kShownX = 0;
    static constexpr float kSideHiddenX = 320;
    static constexpr float kPromoHiddenX = -400;
    static constexpr float kPromo2HiddenX = -550;
    static constexpr float kBottomShownY = -675;
    static constexpr float kBottomHiddenY = -800;
    // The skins and levels screens' resting and hidden positions.
    static constexpr float kCloseShownY = screen_slide::kCloseShownY;
    static constexpr float kCloseHiddenY = screen_slide::kCloseHiddenY;
    static constexpr float kHeaderShownY = screen_slide::kHeaderShownY;
    static constexpr float kHeaderHiddenY = screen_slide::kHeaderHiddenY;
    /// The progress block and the header follow the list this much later as a screen opens.
    static constexpr float kScreenPartsDelay = screen_slide::kScreenPartsDelay;
    /// Unlocked skins (through challenges) from which closing the new-skin popups asks for a
    /// rating, day or not.
    static constexpr int kStackRateSkins = 5;

    void on_create() override;
    void on_start() override;
    void on_destroy() override;

    // ---- transitions ----
    void MENU_To_GAME();
    void GAME_To_OVER() override;
    void OVER_To_MENU() override;
    void MENU_To_SKINS();
    void SKINS_To_MENU();
    void MENU_To_LEVELS();
    void LEVELS_To_MENU();
    void MENU_To_RECORDS();
    void RECORDS_To_MENU();
    void Show_Main();
    void Hide_Main() override;
    bool Menu_Gone() const override;
    void Hide_Splash();
    void Show_PP_Canvas() override;
    void Hide_PP_Canvas() override;
    /// Opens the second-chance popup and switches UI input on; false (nothing done) when the
    /// scene has no such popup.
    bool Show_SecondChance() override;

    // ---- the skins screen ----
    /// Back to the menu from the new-skin popups; with at least kStackRateSkins skins the
    /// rating prompt comes, day or not.
    void Stacked_Skins_Closed() override;

    /// The dispatcher every menu button sends its fixed command to: runs the command (an exact,
    /// case-sensitive match; any other name does nothing) and then plays the interface click.
    void Btn_Click(const std::string& name) override;

    /// Which screen the player is on: "splash", "menu", "game", "over", "skins", "levels",
    /// "records", or "level" once a level has been chosen (its scene plays).
    const std::string& Current_Screen() const override { return screen_; }
    void Leave_For_Level() override { screen_ = "level"; }
    void Set_Input(bool on) override { set_input(on); }

private:
    void Init_Audio();
    void Switch_Audio();
    void Init_Vibro();
    void Switch_Vibro();
    void Init_Motion();
    void Switch_Motion();
    void Switch_Board();

public:
    /// The board switch's icon and caption follow the stored switch (the records screen turns it too).
    void Init_Board();
    bool Board_On() const;

private:
    void Show_OVER();
    void Hide_OVER();
    void Late_Start();
    /// Fades the menu's header (its name and tagline) in after `delay` seconds.
    void Show_Header(float delay);
    void OnSceneLoaded(int build_index);
    void Enable_btnPlay();
    void Enable_btnRePlay();

    void set_input(bool on);
    void set_audio_icons(const engine::Sprite& sp);
    void set_vibro_icons(const engine::Sprite& sp);
    void wire(engine::Ref<engine::Button>& b, const char* command);

    std::string screen_ = "splash";
    static inline float splash_hold_ = kLateStart;
    bool subscribed_ = false;
};

/// The first child of a button (its visible content), or nullptr.
engine::RectTransform* content_of(const engine::Button* b);
/// The text on the first child of a button (its label), or nullptr.
engine::Text* label_of(const engine::Button* b);

}  // namespace rimshot
