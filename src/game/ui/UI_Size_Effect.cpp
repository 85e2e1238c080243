/*
 * Show and Hide share one resize, which drives both axes to an absolute size in a single tween.
 */
#include "game/ui/UI_Size_Effect.h"

#include "engine/core/app.h"
#include "engine/ui/ui.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

void UI_Size_Effect::on_enable() { rect = pick_target(this_target, target); }

void UI_Size_Effect::Show() { resize(end_width_show, end_height_show, tween_time_show, tween_ease_show, delay_show); }
void UI_Size_Effect::Hide() { resize(end_width_hide, end_height_hide, tween_time_hide, tween_ease_hide, delay_hide); }

void UI_Size_Effect::resize(float end_w, float end_h, float duration, engine::Ease ease, float delay) {
    engine::RectTransform* r = rect.get();
    if (!r) return;
    // Stopping the earlier tween leaves one writer of the size, so a Hide that interrupts a Show
    // is not pulled back toward the Show's end.
    ui_tweens::stop(app().tweens(), r);
    ui_tweens::size(app().tweens(), *r, {end_w, end_h}, duration).ease(ease).delay(delay);
}

}  // namespace rimshot
