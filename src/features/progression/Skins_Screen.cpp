/*
 * Joins the skin slots to the systems around them and runs the screen that shows them.
 * Init_SkinsUI has to run before goals or videos can have any effect here, since it connects the
 * challenges and video counters to their listeners. A goal reached puts its skin on the stack,
 * which the game-over announcement turns into popups and then empties. A skin earned by video
 * skips the stack and gets its popup at once. Locks are read from the registry whenever the
 * buttons, the count or a click need them, so no copy kept here can go stale.
 */
#include "features/progression/Skins_Screen.h"

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "features/progression/Banner_SkinChallange.h"
#include "features/progression/Challange.h"
#include "features/progression/Challange_System.h"
#include "features/progression/Notify_UI.h"
#include "features/progression/PopUp_SkinChallange.h"
#include "features/progression/PopUp_SkinChallange2.h"
#include "features/progression/Reward_Skin.h"
#include "features/progression/Skin_UI.h"
#include "game/Skin_Controller.h"
#include "game/_Game_Controller_.h"
#include "game/feedback/AudioManager.h"
#include "game/ui/PopUp_Base.h"
#include "game/ui/Screen_Slide.h"

namespace rimshot {

namespace {

Screen_Flow* flow() { return Screen_Flow::instance.get(); }

void play_click() {
    if (AudioManager* am = AudioManager::instance.get()) am->_Play_UI(1);
}

}  // namespace

void Skins_Screen::on_create() {
    if (!instance) instance = this;
    list_tempSkinUI.clear();
    list_tempChallange.clear();
}

void Skins_Screen::Init_Screen() { Init_SkinsUI(); }

engine::Button* Skins_Screen::Close_Button() const { return btn_OK.get(); }

void Skins_Screen::Init_SkinsUI() {
    // Every goal must unlock, count and stack its skin once: the slots are wired once for the
    // whole application (the screen flow and the slots outlive scene loads).
    if (skins_wired_) return;
    // Set before the lookups below, so a later call wires nothing: the flow, registry, statistics
    // and markers have to exist by this first call, or their part is skipped.
    skins_wired_ = true;
    // The skins earned in a run show over the game-over screen as it comes.
    if (Screen_Flow* f = flow()) f->OnGameOver.add(this, &Skins_Screen::Show_StackedSkins);
    const Skin_Controller* reg = Skin_Controller::instance.get();
    Challange_System* stats = Challange_System::instance.get();
    Notify_UI* notify = Notify_UI::instance.get();
    PopUp_SkinChallange* pp = pp_skinChallange.get();
    Banner_SkinChallange* banner = banner_skinChallange.get();
    for (size_t i = 0; i < arr_skin_ui.size(); ++i) {
        Skin_UI* ui = arr_skin_ui[i].get();
        // The challenge and reward arrays may be shorter than the button array. With 5 buttons and
        // 3 challenges, slots 3 and 4 get null instead of a read past the end.
        Challange* ch = i < arr_skin_challange.size() ? arr_skin_challange[i].get() : nullptr;
        Reward_Skin* reward = i < arr_skin_reward.size() ? arr_skin_reward[i].get() : nullptr;
        if (ui && reg)
            if (const Skin_Controller::Skin* skin = reg->Get_Skin(ui->ID_skin)) ui->Set_Data(skin->sp_skinUI);
        if (reward) {
            if (pp) reward->OnRewardUpdate.add(pp, &PopUp_SkinChallange::UpdateRewardUI);
            // The popup selects the skin before the new-skin popup shows.
            if (pp) reward->OnRewardComplete.add(pp, &PopUp_SkinChallange::CompleteRewardUI);
            reward->OnRewardComplete.add(this, &Skins_Screen::Show_AfterRewardPP);
        }
        // A slot without a challenge still has its icon and video counter, wired above; only the
        // goal listeners are left out.
        if (!ch) continue;
        if (stats) stats->Register(ch);
        if (banner) ch->OnGoalReach.add(banner, &Banner_SkinChallange::Show);
        if (ui) ch->OnGoalReach.add(ui, &Skin_UI::Unlock_Skin);
        if (notify) {
            ch->OnGoalReach.add(notify, &Notify_UI::Show_NotifySKINS);
            ch->OnGoalReach.add(notify, &Notify_UI::Show_NotifyLocalSkin);
        }
        ch->OnGoalReach.add(this, &Skins_Screen::Add_SkinToStack);
    }
}

void Skins_Screen::Show_Skins() {
    if (_Game_Controller_* gc = _Game_Controller_::instance.get()) gc->HideContainer();
    // Hide_Skins passes the same parts with false. Keep the two lists equal, or a part that slides
    // in will not slide out.
    screen_slide::Slide_Screen(app(), {canvas_Skins, btn_OK, cg_scroller, cg_progress, rect_SkinHeader}, true);
    Update_Fill_All();
    Update_Selection();
    if (Notify_UI* n = Notify_UI::instance.get()) n->Hide_NotifySKINS();
}

void Skins_Screen::Hide_Skins(bool clear_notify) {
    if (_Game_Controller_* gc = _Game_Controller_::instance.get()) gc->ShowContainer();
    screen_slide::Slide_Screen(app(), {canvas_Skins, btn_OK, cg_scroller, cg_progress, rect_SkinHeader}, false);
    if (clear_notify)
        if (Notify_UI* n = Notify_UI::instance.get()) n->Hide_All_NotifyLocalSkin();
}

void Skins_Screen::Update_Fill_All() {
    const Skin_Controller* reg = Skin_Controller::instance.get();
    for (size_t i = 0; i < arr_skin_ui.size(); ++i) {
        Skin_UI* ui = arr_skin_ui[i].get();
        const Challange* ch = i < arr_skin_challange.size() ? arr_skin_challange[i].get() : nullptr;
        if (!ui || !ch) continue;
        // Without a registry every skin reads as locked. Once unlocked, the icon is full whatever
        // the challenge says, but the count is still the challenge's own: at 3 of 10 an unlocked
        // skin gets fill 1 and, on an optional button, "3/10".
        const bool locked = !reg || reg->Is_Locked(ui->ID_skin);
        ui->Update_FillProgress(locked ? ch->Get_Progress() : 1.f, ch->Get_ValueCurrent(), ch->Get_ValueGoal());
    }
    Update_SkinsCount();
}

void Skins_Screen::Update_SkinsCount() {
    const Skin_Controller* reg = Skin_Controller::instance.get();
    int n = 0, k = 0;
    for (const auto& ref : arr_skin_ui) {
        const Skin_UI* ui = ref.get();
        if (!ui) continue;
        ++n;
        if (reg && !reg->Is_Locked(ui->ID_skin)) ++k;
    }
    // With 12 buttons and 3 unlocked skins the bar gets 0.25 and the text "3/12". The test on n
    // keeps an empty list from dividing zero by zero.
    if (engine::Image* fill = img_skinsFill.get()) fill->set_fill_amount(n > 0 ? float(k) / float(n) : 0.f);
    if (engine::Text* count = txt_counterSkins.get()) count->set_text(std::to_string(k) + "/" + std::to_string(n));
}

void Skins_Screen::Update_Selection() {
    const Skin_Controller* reg = Skin_Controller::instance.get();
    if (!reg) return;
    for (const auto& ref : arr_skin_ui)
        if (const Skin_UI* ui = ref.get(); ui && ui->ID_skin == reg->Get_currentSkinID())
            Reposit_Selection(ui->Get_SelectionPoint());
}

void Skins_Screen::Reposit_Selection(engine::Vec3 point) {
    engine::Image* mark = img_selection.get();
    if (!mark) return;
    // Selection points are UI elements: the point is a screen pixel, and the mark keeps its
    // place in the list (it scrolls with the buttons) once put there.
    if (engine::RectTransform* r = mark->rect_transform()) r->set_screen_position({point.x, point.y});
    else mark->object().set_position(point);
}

void Skins_Screen::Select_Skin(Skin_UI* skin_ui) {
    if (!skin_ui) return;
    Skin_Controller* reg = Skin_Controller::instance.get();
    // A missing registry counts as locked, so the click opens the popup instead of choosing a
    // skin.
    if (!reg || reg->Is_Locked(skin_ui->ID_skin)) {
        // The challenge and the counter are taken from the button's own object, not from the slot
        // arrays, so they must sit on that object for the popup to receive them.
        engine::Object& button = skin_ui->object();
        if (PopUp_SkinChallange* pp = pp_skinChallange.get())
            pp->Show(skin_ui, button.get_component<Challange>(), button.get_component<Reward_Skin>());
    } else {
        // The announcement below carries no skin id, so the registry must already hold the new
        // skin when the listeners hear it.
        reg->Set_currentSkin(skin_ui->ID_skin);
        Reposit_Selection(skin_ui->Get_SelectionPoint());
        if (Screen_Flow* f = flow()) f->OnSkinChange.announce();
    }
    play_click();
}

Skin_UI* Skins_Screen::Get_SkinUI_byChallangeID(const std::string& id_challange) const {
    // Stops at the shorter array, so a challenge beyond the last button is not found.
    for (size_t i = 0; i < arr_skin_ui.size() && i < arr_skin_challange.size(); ++i)
        if (const Challange* ch = arr_skin_challange[i].get(); ch && ch->ID_Local == id_challange)
            return arr_skin_ui[i].get();
    return nullptr;
}

void Skins_Screen::Add_SkinToStack(const std::string& id_chall) {
    for (const auto& ref : arr_skin_ui) {
        Skin_UI* ui = ref.get();
        Challange* ch = ui ? ui->object().get_component<Challange>() : nullptr;
        if (!ch || ch->ID_Local != id_chall) continue;
        // The two lists grow together, so the same index in both means the same skin. Returning
        // after the first match keeps one goal from stacking two buttons.
        list_tempSkinUI.emplace_back(ui);
        list_tempChallange.emplace_back(ch);
        return;
    }
}

// Returns null when the popup layer, its content object or the template is not found, so callers
// must test the result before adding listeners.
PopUp_Base* Skins_Screen::New_SkinPopUp(Skin_UI* skin_ui, Challange* challange) {
    engine::Object* layer = object().find_child(Screen_Flow::kPopUpCanvasName);
    engine::Object* content = layer ? layer->find_child(Screen_Flow::kPopUpContentName) : nullptr;
    if (!content) return nullptr;
    engine::Object* o = app().instantiate(pref_PopUpSkinChallange, content);
    if (!o) {
        app().log().debug("skins: no new-skin popup template '" + pref_PopUpSkinChallange + "'");
        return nullptr;
    }
    // Set relative to the content object, so an offset or scale saved in the template does not
    // show.
    o->set_local_position({0, 0, 0});
    o->set_local_scale({1, 1, 1});
    auto* pp = o->get_component<PopUp_SkinChallange2>();
    if (pp) pp->Show(skin_ui, challange);
    return pp;
}

void Skins_Screen::Show_StackedSkins() {
    if (list_tempSkinUI.empty()) return;
    if (Screen_Flow* f = flow()) f->Show_PP_Canvas();
    // Popups are made in unlock order. If A was unlocked before B, A is made first and lies under
    // B; the player closes B, then A, and only A's close runs Close_StackedSkins.
    for (size_t i = 0; i < list_tempSkinUI.size(); ++i) {
        Challange* ch = i < list_tempChallange.size() ? list_tempChallange[i].get() : nullptr;
        PopUp_Base* pp = New_SkinPopUp(list_tempSkinUI[i].get(), ch);
        // The bottom popup, the first unlocked, is the last the player closes.
        if (i == 0 && pp) pp->OnPopUpClose.add([this] { Close_StackedSkins(); }, this);
    }
    // The popups took their icon and text in Show, so the lists can go now. Without this the next
    // game over would present the same skins again.
    list_tempSkinUI.clear();
    list_tempChallange.clear();
}

void Skins_Screen::Close_StackedSkins() {
    Screen_Flow* f = flow();
    if (!f) return;
    f->Hide_PP_Canvas();
    f->Stacked_Skins_Closed();
}

// Runs from OnRewardComplete, which Reward_Skin::Complete announces after unlocking the skin in
// the registry, so the count at the end already includes it.
void Skins_Screen::Show_AfterRewardPP(Reward_Skin* reward) {
    if (!reward) return;
    engine::Object& button = reward->object();
    // The challenge popup left the layer on for this one; a video answered after that popup
    // was closed would otherwise show it on a layer that is off.
    if (Screen_Flow* f = flow()) f->Show_PP_Canvas();
    // No close listener is added to this popup, so closing it does not run Close_StackedSkins,
    // which would tell the flow that the stack is done.
    New_SkinPopUp(button.get_component<Skin_UI>(), button.get_component<Challange>());
    // The screen under it counts the new skin at once.
    Update_SkinsCount();
}

}  // namespace rimshot
