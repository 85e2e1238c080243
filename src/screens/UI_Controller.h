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

class Banner_SkinChallange;
class Challange;
class PopUp_Base;
class PopUp_SkinChallange;
class Reward_Skin;
class Skin_UI;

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
    engine::Ref<engine::Button> btn_Levels;
    engine::Ref<engine::Button> btn_Skins;
    engine::Ref<engine::Button> btn_Theme;
    /// Its first child carries the label.
    engine::Ref<engine::Button> btn_Play;
    engine::Ref<engine::Button> btn_Leader;
    engine::Ref<engine::Button> btn_PROMO;
    engine::Ref<engine::Button> btn_Privacy;
    engine::Ref<engine::Image> img_audio;
    engine::Sprite sp_audio_normal, sp_audio_mute;
    engine::Ref<engine::Image> img_vibro;
    engine::Sprite sp_vibro_normal, sp_vibro_mute;

    // The game-over screen.
    engine::Ref<engine::Canvas> canvas_Over;
    /// Its first child carries the label.
    engine::Ref<engine::Button> btn_Replay;
    engine::Ref<engine::Button> btn_Sound2, btn_Vibro2;
    engine::Ref<engine::Button> btn_Rate;
    engine::Ref<engine::Button> btn_PROMO2;
    engine::Ref<engine::Image> img_audio2, img_vibro2;

    // The skins screen. The three slot arrays are parallel: slot i of each is the same skin,
    // and slot i's challenge and video counter sit on slot i's button.
    engine::Ref<engine::Canvas> canvas_Skins;
    /// Slot i: the challenge that unlocks the skin of slot i.
    std::vector<engine::Ref<Challange>> arr_skin_challange;
    /// Slot i: the skin button.
    std::vector<engine::Ref<Skin_UI>> arr_skin_ui;
    /// Slot i: the skin's video counter (every slot has one).
    std::vector<engine::Ref<Reward_Skin>> arr_skin_reward;
    /// The close button ("close_skins"); moved vertically itself.
    engine::Ref<engine::Button> btn_OK;
    engine::Ref<engine::RectTransform> rect_SkinHeader;
    /// The scrolling list of skin buttons.
    engine::Ref<engine::CanvasGroup> cg_scroller;
    /// The progress block: the bar and the count of unlocked skins.
    engine::Ref<engine::CanvasGroup> cg_progress;
    /// The mark placed on the current skin's button.
    engine::Ref<engine::Image> img_selection;
    /// The bar and count of unlocked skins in the progress block.
    engine::Ref<engine::Image> img_skinsFill;
    engine::Ref<engine::Text> txt_counterSkins;

    /// The popup layer: on while a popup of the main scene is open.
    engine::Ref<engine::Canvas> canvas_PopUps;
    /// What a locked skin opens.
    engine::Ref<PopUp_SkinChallange> pp_skinChallange;
    /// More unlocked skins than this let the way back to the menu offer the rating prompt.
    static constexpr int kRateSkins = 5;
    /// Template of the popup that presents a newly earned skin (one made per showing).
    std::string pref_PopUpSkinChallange;
    /// The card that slides over the play field when a skin challenge is reached.
    engine::Ref<Banner_SkinChallange> banner_skinChallange;
    /// The full-screen splash shown at launch.
    engine::Ref<engine::SpriteRenderer> sRend_Splash;

    /// The stack of skins unlocked since the last game-over screen, and their challenges.
    std::vector<engine::Ref<Skin_UI>> list_tempSkinUI;
    std::vector<engine::Ref<Challange>> list_tempChallange;

    // ---- what the screens do (the positions are those of the reference layout) -------------
    static constexpr float kLateStart = 0.5f;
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
    /// Where the popup layer keeps its popups: its canvas object and the child they go under.
    static constexpr const char* kPopUpCanvasName = "Canvas_PopUPs";
    static constexpr const char* kPopUpContentName = "content";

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
    void Show_Main();
    void Hide_Main() override;
    bool Menu_Gone() const override;
    int Unlocked_Skins() const override;
    void Hide_Splash();
    void Show_PP_Canvas() override;
    void Hide_PP_Canvas() override;
    /// Opens the second-chance popup and switches UI input on; false (nothing done) when the
    /// scene has no such popup.
    bool Show_SecondChance() override;

    // ---- the skins screen ----
    /// Wires every skin slot, once per application: its icon, its video counter to the
    /// challenge popup and the new-skin popup, its challenge to the statistics, and the
    /// challenge's goal to the banner, the skin's unlock, the markers and the stack of new
    /// skins (in that order).
    void Init_SkinsUI();
    /// Opens the skins screen: the play field goes out of view, the buttons show their
    /// progress, the mark sits on the current skin and the menu's skins marker goes.
    void Show_Skins();
    /// Closes it and brings the play field back; with `clear_notify` every skin's marker goes.
    void Hide_Skins(bool clear_notify);
    /// Each button's icon fill: its challenge's progress while locked, full once unlocked; and
    /// the count of unlocked skins.
    void Update_Fill_All();
    /// Puts the mark on the current skin's button (the last such button).
    void Update_Selection();
    /// Puts the mark at a world point.
    void Reposit_Selection(engine::Vec3 point);
    /// A locked skin opens its challenge popup; an unlocked one becomes current (stored),
    /// takes the mark and announces OnSkinChange. Both click.
    void Select_Skin(Skin_UI* skin_ui);
    /// The button of the first slot whose challenge has that local id, or nullptr.
    Skin_UI* Get_SkinUI_byChallangeID(const std::string& id_challange) const;
    /// Puts the skin whose challenge has that local id on the stack of new skins.
    void Add_SkinToStack(const std::string& id_chall);
    /// One new-skin popup per skin on the stack over the game-over screen, the last unlocked on
    /// top; closing the bottom one returns to the menu. Nothing when the stack is empty.
    void Show_StackedSkins();
    /// The new-skin popup for a skin just earned by video (not stacked).
    void Show_AfterRewardPP(Reward_Skin* reward);

    /// The dispatcher every menu button sends its fixed command to: runs the command (an exact,
    /// case-sensitive match; any other name does nothing) and then plays the interface click.
    void Btn_Click(const std::string& name) override;

    /// Which screen the player is on: "splash", "menu", "game", "over", "skins", "levels", or
    /// "level" once a level has been chosen (its scene plays).
    const std::string& Current_Screen() const override { return screen_; }
    void Leave_For_Level() override { screen_ = "level"; }
    void Set_Input(bool on) override { set_input(on); }

private:
    void Init_Audio();
    void Switch_Audio();
    void Init_Vibro();
    void Switch_Vibro();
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
    void Close_StackedSkins();
    PopUp_Base* New_SkinPopUp(Skin_UI* skin_ui, Challange* challange);
    void Update_SkinsCount();

    std::string screen_ = "splash";
    bool subscribed_ = false;
    bool skins_wired_ = false;
};

/// The first child of a button (its visible content), or nullptr.
engine::RectTransform* content_of(const engine::Button* b);
/// The text on the first child of a button (its label), or nullptr.
engine::Text* label_of(const engine::Button* b);

}  // namespace rimshot
