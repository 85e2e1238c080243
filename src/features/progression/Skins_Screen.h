#pragma once
// The skins screen: one button per skin with its challenge's progress, the mark on the current
// skin, the count of unlocked skins, the challenge popup of a locked skin, the banner of a
// challenge reached and the new-skin popups (one per skin earned, stacked over the game-over
// screen, or one after a video). It sits on the screen flow's object, built once per
// application with the screens, and meets the flow through Screen_Flow alone: the flow opens
// and closes it, wires it on its first frame and tells it when the game-over screen comes.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/Screen_Flow.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace rimshot {

class Banner_SkinChallange;
class Challange;
class PopUp_Base;
class PopUp_SkinChallange;
class Reward_Skin;
class Skin_UI;

class Skins_Screen : public Side_Screen {
public:
    /// The skins screen of this application (the first one built).
    static inline engine::Ref<Skins_Screen> instance;

    // The three slot arrays are parallel: slot i of each is the same skin, and slot i's
    // challenge and video counter sit on slot i's button.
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

    /// What a locked skin opens.
    engine::Ref<PopUp_SkinChallange> pp_skinChallange;
    /// Template of the popup that presents a newly earned skin (one made per showing).
    std::string pref_PopUpSkinChallange;
    /// The card that slides over the play field when a skin challenge is reached.
    engine::Ref<Banner_SkinChallange> banner_skinChallange;

    /// The stack of skins unlocked since the last game-over screen, and their challenges.
    std::vector<engine::Ref<Skin_UI>> list_tempSkinUI;
    std::vector<engine::Ref<Challange>> list_tempChallange;

    void on_create() override;

    // ---- as the screen flow sees it ----
    /// Wires the slots (Init_SkinsUI) and hears the game-over screen come (Show_StackedSkins).
    void Init_Screen() override;
    void Show_Screen() override { Show_Skins(); }
    /// Closing on the way to the menu clears every skin's marker.
    void Hide_Screen(bool to_menu) override { Hide_Skins(to_menu); }
    engine::Button* Close_Button() const override;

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
    /// takes the mark and the flow announces OnSkinChange. Both click.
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

private:
    void Close_StackedSkins();
    PopUp_Base* New_SkinPopUp(Skin_UI* skin_ui, Challange* challange);
    void Update_SkinsCount();

    bool skins_wired_ = false;
};

}  // namespace rimshot
