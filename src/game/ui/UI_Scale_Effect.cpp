/*
 * Show and Hide hand their values to one scale, which tweens the target object toward the same
 * number on its three axes.
 */
#include "game/ui/UI_Scale_Effect.h"

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

void UI_Scale_Effect::on_create() {
    // The target has to be picked before the reset below, which works through rect. The hidden
    // scale is then set directly, with no tween, so the element is already at it when the first
    // Show begins.
    rect = pick_target(this_target, target);
    if (!reset_at_start) return;
    if (engine::RectTransform* r = rect.get())
        r->object().set_local_scale({end_scale_hide, end_scale_hide, end_scale_hide});
}

void UI_Scale_Effect::Show() { scale(end_scale_show, tween_time_show, tween_ease_show, delay_show); }
void UI_Scale_Effect::Hide() { scale(end_scale_hide, tween_time_hide, tween_ease_hide, delay_hide); }

void UI_Scale_Effect::scale(float end, float duration, engine::Ease ease, float delay) {
    engine::RectTransform* r = rect.get();
    if (!r) return;
    ui_tweens::stop(app().tweens(), r);
    ui_tweens::scale(app().tweens(), *r, end, duration).ease(ease).delay(delay);
}

}  // namespace rimshot
