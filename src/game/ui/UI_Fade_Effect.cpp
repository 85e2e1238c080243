/*
 * Show and Hide pass their own alpha, time, curve and delay to one fade, which animates the image
 * sitting on the same object as the chosen rectangle.
 */
#include "game/ui/UI_Fade_Effect.h"

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

void UI_Fade_Effect::on_enable() { rect = pick_target(this_target, target); }

void UI_Fade_Effect::Show() { fade(end_alpha_show, tween_time_show, tween_ease_show, delay_show); }
void UI_Fade_Effect::Hide() { fade(end_alpha_hide, tween_time_hide, tween_ease_hide, delay_hide); }

void UI_Fade_Effect::fade(float end, float duration, engine::Ease ease, float delay) {
    engine::RectTransform* r = rect.get();
    engine::Image* image = r ? r->object().get_component<engine::Image>() : nullptr;
    if (!image) return;
    // Without this stop a Hide during a Show would leave two tweens writing the same alpha toward
    // different ends.
    ui_tweens::stop(app().tweens(), image);
    ui_tweens::fade(app().tweens(), *image, end, duration).ease(ease).delay(delay);
}

}  // namespace rimshot
