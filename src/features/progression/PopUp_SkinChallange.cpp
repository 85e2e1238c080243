#include "features/progression/PopUp_SkinChallange.h"

#include <string>

#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "features/progression/Challange.h"
#include "features/progression/Reward_Skin.h"
#include "features/progression/Skin_UI.h"
#include "features/progression/Skins_Screen.h"

namespace rimshot {

void PopUp_SkinChallange::on_start() {
    if (wired_) return;
    wired_ = true;
    On_Click(btn_OK, [this] { Hide(true); });
    On_Click(btn_VIDEO, [this] { ProcessReward(); });
}

std::vector<engine::Button*> PopUp_SkinChallange::Buttons() const { return {btn_OK.get(), btn_VIDEO.get()}; }

void PopUp_SkinChallange::Show(Skin_UI* skin_ui, Challange* challange, Reward_Skin* _reward_skin) {
    if (!skin_ui || !challange) return;
    if (Screen_Flow* flow = Screen_Flow::instance.get()) flow->Show_PP_Canvas();
    Show_Base();
    if (engine::Image* i = img_skin.get()) i->sprite = skin_ui->Get_Sprite();
    if (engine::Image* i = img_fill.get()) i->set_fill_amount(challange->Get_Progress());
    if (engine::Text* t = txt_info.get()) t->set_text(challange->Get_Info());
    if (engine::Text* t = txt_progress.get())
        t->set_text(std::to_string(challange->Get_ValueCurrent()) + "/" + std::to_string(challange->Get_ValueGoal()));
    reward_skin = _reward_skin;
    // A skin that videos cannot earn shows no video offer at all: its counter has no sensible
    // goal, and the count text would still read another skin's.
    const bool by_video = _reward_skin && _reward_skin->Is_Active();
    if (engine::Button* b = btn_VIDEO.get()) b->object().set_active(by_video);
    if (engine::Text* t = txt_countReward.get()) t->object().set_active(by_video);
    if (by_video) UpdateRewardUI(_reward_skin);
    if (engine::Object* p = go_progress.get()) p->set_active(!challange->Is_ProgressHide());
}

void PopUp_SkinChallange::UpdateRewardUI(Reward_Skin* reward) {
    // A video answered after the player moved on to another skin counts for its own skin, but
    // the popup keeps telling about the skin it shows.
    if (!reward || reward != reward_skin.get()) return;
    if (engine::Text* t = txt_countReward.get())
        t->set_text(std::to_string(reward->Get_LeftRewardCount()) + kLeftSuffix);
}

void PopUp_SkinChallange::CompleteRewardUI(Reward_Skin* reward) {
    if (!reward) return;
    engine::Object& button = reward->object();
    Challange* ch = button.get_component<Challange>();
    if (ch) ch->Complete(ch->ID_Local);
    // A full icon; a button with its own count keeps showing the challenge's real numbers.
    Skin_UI* skin_ui = button.get_component<Skin_UI>();
    if (skin_ui) skin_ui->Update_FillProgress(1, ch ? ch->Get_ValueCurrent() : 0, ch ? ch->Get_ValueGoal() : 0);
    if (Skins_Screen* screen = Skins_Screen::instance.get(); screen && skin_ui) screen->Select_Skin(skin_ui);
    Hide(false);
}

void PopUp_SkinChallange::Hide(bool disableCanvas) {
    disable_canvas_ = disableCanvas;
    Hide_Base();
}

void PopUp_SkinChallange::ProcessReward() {
    if (Reward_Skin* r = reward_skin.get()) r->Process();
}

}  // namespace rimshot
