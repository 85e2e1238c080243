/*
 * Shakes the chosen rectangle around a remembered place, home_, with Show and Hide differing only
 * in the values they pass.
 */
#include "game/ui/UI_Shake_Effect.h"

#include "engine/core/app.h"
#include "engine/ui/ui.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

void UI_Shake_Effect::on_create() { rect = pick_target(this_target, target); }

void UI_Shake_Effect::Show() { shake(strenght_show, duration_show, tween_ease_show, delay_show); }
void UI_Shake_Effect::Hide() { shake(strenght_hide, duration_hide, tween_ease_hide, delay_hide); }

void UI_Shake_Effect::shake(float strength, float duration, engine::Ease ease, float delay) {
    engine::RectTransform* r = rect.get();
    if (!r) return;
    engine::TweenManager& tw = app().tweens();
    // A rectangle in mid-shake is off its place: with home_ at x 100 and a swing to 106, it is put
    // back to 100, or the new shake would take 106 as its centre. The check comes before the stop,
    // which ends the shake it asks about. With no shake running, the current position becomes the
    // new home_.
    if (tw.is_alive(shaking_)) r->set_anchored_position(home_);
    else home_ = r->anchored_position();
    ui_tweens::stop(tw, r);
    shaking_ = ui_tweens::shake(tw, *r, duration, strength, kVibrato, kRandomness, false, true)
                   .ease(ease)
                   .delay(delay)
                   .handle();
}

}  // namespace rimshot
