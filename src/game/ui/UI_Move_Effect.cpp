/*
 * Show and Hide share one move and differ only in the position, time, curve and delay they hand to
 * it.
 */
#include "game/ui/UI_Move_Effect.h"

#include "engine/core/app.h"
#include "engine/ui/ui.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

void UI_Move_Effect::on_create() { rect = pick_target(this_target, target); }

void UI_Move_Effect::Show() { move(end_pos_show, tween_time_show, tween_ease_show, delay_show); }
void UI_Move_Effect::Hide() { move(end_pos_hide, tween_time_hide, tween_ease_hide, delay_hide); }

void UI_Move_Effect::move(engine::Vec2 end, float duration, engine::Ease ease, float delay) {
    engine::RectTransform* r = rect.get();
    if (!r) return;
    // The earlier tween must go first: a Hide during a Show would otherwise have both writing the
    // position each frame, toward different ends.
    ui_tweens::stop(app().tweens(), r);
    // Not snapped to whole units: a slow slide stays smooth.
    ui_tweens::move_anchored(app().tweens(), *r, end, duration).ease(ease).delay(delay);
}

}  // namespace rimshot
