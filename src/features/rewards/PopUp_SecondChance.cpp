#include "features/rewards/PopUp_SecondChance.h"

#include "game/_Game_Controller_.h"
#include "engine/core/app.h"
#include "engine/core/easing.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"
#include "game/Monetization_System.h"
#include "game/Screen_Flow.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

namespace tw = ui_tweens;

namespace {

engine::RectTransform* rect_of(const engine::Ref<engine::Button>& b) {
    engine::Button* button = b.get();
    return button ? button->object().get_component<engine::RectTransform>() : nullptr;
}

// The run that waits on the offer ends for good.
void end_the_run() {
    if (_Game_Controller_* gc = _Game_Controller_::instance.get()) gc->Continue_Declined();
}

}  // namespace

PopUp_SecondChance::PopUp_SecondChance() {
    // Shown and hidden at once; the buttons make their own click.
    fade_in.time = 0;
    fade_out.time = 0;
    hide_clicks = false;
}

void PopUp_SecondChance::on_start() {
    On_Click(btnSkip, [this] { Skip(); });
    On_Click(btnContinue, [this] { Continue(); });
}

void PopUp_SecondChance::Show() {
    if (Screen_Flow* flow = Screen_Flow::instance.get()) flow->Show_PP_Canvas();
    Show_Base();
    engine::TweenManager& t = app().tweens();
    if (engine::RectTransform* r = rect_of(btnContinue)) {
        tw::stop(t, r);
        r->object().set_local_scale({1, 1, 1});
        tw::scale(t, *r, kPulseScale, kPulseHalf).ease(engine::Ease::Linear).loops(-1, engine::LoopType::Yoyo);
    }
    if (engine::Image* ring = imgTimer.get()) {
        tw::stop(t, ring);
        ring->set_fill_amount(1);
        engine::Ref<engine::Image> ref(ring);
        engine::Ref<PopUp_SecondChance> self(this);
        t.to_float(
             ref.key(),
             [ref] {
                 const auto* i = ref.get();
                 return i ? i->fill_amount : 0.f;
             },
             [ref](float f) {
                 if (auto* i = ref.get()) i->set_fill_amount(f);
             },
             0, kCountdown)
            .ease(engine::Ease::Linear)
            .on_complete([self] {
                if (PopUp_SecondChance* p = self.get()) p->Skip();
            });
    }
}

void PopUp_SecondChance::Stop_Countdown() { tw::stop(app().tweens(), imgTimer.get()); }

void PopUp_SecondChance::Skip() {
    if (!Is_Shown()) return;
    Stop_Countdown();
    Hide();
    end_the_run();
}

void PopUp_SecondChance::Continue() {
    if (!Is_Shown()) return;
    Stop_Countdown();
    Hide();
    Monetization_System* hub = Monetization_System::instance.get();
    // Without a hub no video can come: the run ends as a skip would end it.
    if (!hub) {
        end_the_run();
        return;
    }
    // Watched to the end, the hub's OnRewardFinish resumes the run; failed or skipped, the run
    // takes the game-over path the skip button takes.
    hub->Show_RewardVideo([] { end_the_run(); });
}

void PopUp_SecondChance::Hide() {
    // The pulse stops where it stands.
    tw::stop(app().tweens(), rect_of(btnContinue));
    Hide_Base();
}

}  // namespace rimshot
