#include "game/ui/PopUp_Base.h"

#include "engine/core/easing.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"
#include "game/feedback/AudioManager.h"
#include "game/Screen_Flow.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

namespace tw = ui_tweens;

void PopUp_Base::Set_Buttons(bool on) {
    for (engine::Button* b : Buttons())
        if (b) b->interactable = on;
}

void PopUp_Base::Show_Base() {
    if (engine::Object* root = go_PopUP.get()) root->set_active(true);
    Set_Buttons(true);
    state_ = State::shown;
    engine::CanvasGroup* g = cg_popup.get();
    if (!g) return;
    engine::TweenManager& t = app().tweens();
    tw::stop(t, g);
    if (fade_in.time <= 0) g->alpha = 1;
    else tw::fade(t, *g, 1, fade_in.time).ease(fade_in.ease);
}

void PopUp_Base::Hide_Base() {
    if (state_ == State::hidden) return;
    Set_Buttons(false);
    state_ = State::hiding;
    if (hide_clicks)
        if (AudioManager* am = AudioManager::instance.get()) am->_Play_UI(1);
    engine::CanvasGroup* g = cg_popup.get();
    engine::TweenManager& t = app().tweens();
    if (g) tw::stop(t, g);
    if (!g || fade_out.time <= 0) {
        if (g) g->alpha = 0;
        Finish_Hide();
        return;
    }
    engine::Ref<PopUp_Base> self(this);
    tw::fade(t, *g, 0, fade_out.time).ease(fade_out.ease).on_complete([self] {
        if (PopUp_Base* p = self.get()) p->Finish_Hide();
    });
}

void PopUp_Base::Finish_Hide() {
    // A show that came during the fade has taken the popup back.
    if (state_ != State::hiding) return;
    state_ = State::hidden;
    if (engine::Object* root = go_PopUP.get()) root->set_active(false);
    if (On_PopUpLayer())
        if (Screen_Flow* flow = Screen_Flow::instance.get()) flow->Hide_PP_Canvas();
    OnPopUpClose.announce();
}

void PopUp_Base::On_Click(const engine::Ref<engine::Button>& b, std::function<void()> fn) {
    engine::Button* button = b.get();
    if (!button) return;
    engine::Ref<PopUp_Base> self(this);
    button->on_click.add(
        [self, fn = std::move(fn)] {
            PopUp_Base* p = self.get();
            if (p && p->state_ == State::shown) fn();
        },
        this);
}

}  // namespace rimshot
