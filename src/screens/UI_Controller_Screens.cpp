// The screen flow's own screens as they come and go: the menu (its header, switches, promotion
// icon and bottom bar), the game-over screen and the launch splash. The transitions between
// them are in UI_Controller.cpp.
#include "screens/UI_Controller.h"

#include <vector>

#include "engine/core/app.h"
#include "engine/core/easing.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/ui.h"
#include "game/ui/Screen_Slide.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

using engine::Ease;
namespace tw = ui_tweens;

// A screen shown again before its own hide has finished (the menu reopened within half a
// second of leaving it) must not be switched off by that hide's completion: every show and
// hide first stops the running animations of the elements it moves, so the last call wins.

void UI_Controller::Show_Main() {
    engine::TweenManager& t = app().tweens();
    screen_slide::Set_Canvas(canvas_Main, true);
    Show_Header(0);
    Init_Board();
    const engine::Ref<engine::Button>* side[] = {&btn_Sound, &btn_Vibro,   &btn_Motion,
                                                 &btn_Theme, &btn_Privacy, &btn_Board};
    float delay = 0;
    for (const auto* b : side) {
        if (engine::RectTransform* r = content_of(b->get())) {
            tw::stop(t, r);
            tw::move_anchored_x(t, *r, kShownX, kScreenTime).ease(Ease::OutQuint).delay(delay);
        }
        delay += kSideStagger;
    }
    if (engine::Text* label = label_of(btn_Play.get())) {
        tw::stop(t, label);
        tw::fade(t, *label, 1, kScreenTime).ease(Ease::OutQuint);
    }
    if (engine::RectTransform* r = content_of(btn_PROMO.get())) {
        tw::stop(t, r);
        tw::move_anchored_x(t, *r, kShownX, kPromoShowTime).ease(Ease::OutQuint);
    }
    if (engine::RectTransform* r = rect_Bottom.get()) {
        tw::stop(t, r);
        tw::move_anchored_y(t, *r, kBottomShownY, kScreenTime).ease(Ease::OutQuint).delay(kBottomDelay);
    }
    if (engine::CanvasGroup* g = cg_Bottom.get()) {
        tw::stop(t, g);
        tw::fade(t, *g, 1, kScreenTime).ease(Ease::OutQuint).delay(kBottomDelay);
    }
}

bool UI_Controller::Menu_Gone() const {
    const engine::Canvas* c = canvas_Main.get();
    return !c || !c->is_active_and_enabled();
}

void UI_Controller::Show_Header(float delay) {
    engine::CanvasGroup* g = cg_header.get();
    if (!g) return;
    engine::TweenManager& t = app().tweens();
    tw::stop(t, g);
    tw::fade(t, *g, 1, kScreenTime).ease(Ease::OutCubic).delay(delay);
}

void UI_Controller::Hide_Main() {
    engine::TweenManager& t = app().tweens();
    if (engine::CanvasGroup* g = cg_header.get()) {
        tw::stop(t, g);
        tw::fade(t, *g, 0, kScreenTime).ease(Ease::OutCubic);
    }
    for (const auto* b : {&btn_Sound, &btn_Vibro, &btn_Motion, &btn_Theme, &btn_Privacy, &btn_Board}) {
        if (engine::RectTransform* r = content_of(b->get())) {
            tw::stop(t, r);
            tw::move_anchored_x(t, *r, kSideHiddenX, kScreenTime).ease(Ease::OutQuint);
        }
    }
    if (engine::Text* label = label_of(btn_Play.get())) {
        tw::stop(t, label);
        tw::fade(t, *label, 0, kScreenTime).ease(Ease::OutQuint);
    }
    if (engine::RectTransform* r = content_of(btn_PROMO.get())) {
        tw::stop(t, r);
        tw::move_anchored_x(t, *r, kPromoHiddenX, kPromoHideTime).ease(Ease::OutQuint);
    }
    if (engine::RectTransform* r = rect_Bottom.get()) {
        tw::stop(t, r);
        tw::move_anchored_y(t, *r, kBottomHiddenY, kScreenTime).ease(Ease::OutQuint);
    }
    engine::CanvasGroup* g = cg_Bottom.get();
    if (!g) {
        screen_slide::Set_Canvas(canvas_Main, false);
        return;
    }
    tw::stop(t, g);
    tw::fade(t, *g, 0, kScreenTime).ease(Ease::OutQuint).on_complete([this] {
        screen_slide::Set_Canvas(canvas_Main, false);
    });
}

void UI_Controller::Show_OVER() {
    engine::TweenManager& t = app().tweens();
    screen_slide::Set_Canvas(canvas_Over, true);
    if (engine::Text* label = label_of(btn_Replay.get())) {
        tw::stop(t, label);
        tw::fade(t, *label, 1, kScreenTime).ease(Ease::OutQuint);
    }
    if (engine::RectTransform* r = content_of(btn_Sound2.get())) {
        tw::stop(t, r);
        tw::move_anchored_x(t, *r, kShownX, kScreenTime).ease(Ease::OutQuint).delay(kSideStagger);
    }
    if (engine::RectTransform* r = content_of(btn_Vibro2.get())) {
        tw::stop(t, r);
        tw::move_anchored_x(t, *r, kShownX, kScreenTime).ease(Ease::OutQuint).delay(2 * kSideStagger);
    }
    for (const auto* b : {&btn_PROMO2, &btn_Rate}) {
        if (engine::RectTransform* r = content_of(b->get())) {
            tw::stop(t, r);
            tw::move_anchored_x(t, *r, kShownX, kScreenTime).ease(Ease::OutQuint);
        }
    }
}

void UI_Controller::Hide_OVER() {
    engine::TweenManager& t = app().tweens();
    for (const auto* b : {&btn_Sound2, &btn_Vibro2}) {
        if (engine::RectTransform* r = content_of(b->get())) {
            tw::stop(t, r);
            tw::move_anchored_x(t, *r, kSideHiddenX, kOverQuickHide).ease(Ease::OutQuint);
        }
    }
    if (engine::RectTransform* r = content_of(btn_PROMO2.get())) {
        tw::stop(t, r);
        tw::move_anchored_x(t, *r, kPromo2HiddenX, kPromoHideTime).ease(Ease::OutQuint);
    }
    if (engine::RectTransform* r = content_of(btn_Rate.get())) {
        tw::stop(t, r);
        tw::move_anchored_x(t, *r, kSideHiddenX, kScreenTime).ease(Ease::OutQuint);
    }
    engine::Text* label = label_of(btn_Replay.get());
    if (!label) {
        screen_slide::Set_Canvas(canvas_Over, false);
        return;
    }
    // The longer slides finish unseen once the screen is off.
    tw::stop(t, label);
    tw::fade(t, *label, 0, kOverQuickHide).ease(Ease::OutQuint).on_complete([this] {
        screen_slide::Set_Canvas(canvas_Over, false);
    });
}

void UI_Controller::Hide_Splash() {
    engine::SpriteRenderer* splash = sRend_Splash.get();
    if (!splash) return;
    // What stands on the splash (its name and the line under it) leaves first, within
    // kSplashNameFade, while the splash's own picture fades behind the arriving menu; each
    // goes from the alpha it has and is switched off once clear.
    std::vector<engine::SpriteRenderer*> found;
    splash->object().get_components_in_children(found);
    engine::TweenManager& t = app().tweens();
    for (engine::SpriteRenderer* r : found) {
        engine::Ref<engine::SpriteRenderer> ref(r);
        t.kill(ref.key());
        t.to_float(
             ref.key(),
             [ref] {
                 auto* s = ref.get();
                 return s ? s->color.a : 0.f;
             },
             [ref](float a) {
                 if (auto* s = ref.get()) s->color.a = a;
             },
             0, r == splash ? kSplashFade : kSplashNameFade)
            .ease(Ease::OutCubic)
            .on_complete([ref] {
                if (auto* s = ref.get()) s->set_enabled(false);
            });
    }
}

}  // namespace rimshot
