/*
 * Starts two tweens per call, one on the rectangle's size and one on the text's alpha, both
 * through the copies taken in on_enable.
 */
#include "game/ui/UI_Spoil_Effect.h"

#include "engine/core/app.h"
#include "engine/ui/ui.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

void UI_Spoil_Effect::on_enable() {
    // A rect or text assigned while the effect is enabled counts only from the next enabling,
    // since run reads the copies alone.
    _rect = rect;
    _text = text;
}

void UI_Spoil_Effect::Show() { run(end_rect_show, end_text_show, tween_time_show, tween_ease_show, delay_show); }
void UI_Spoil_Effect::Hide() { run(end_rect_hide, end_text_hide, tween_time_hide, tween_ease_hide, delay_hide); }

void UI_Spoil_Effect::run(engine::Vec2 end_rect, float end_text, float duration, engine::Ease ease, float delay) {
    engine::TweenManager& t = app().tweens();
    // Each half is tested by itself, so a panel without a caption still resizes and a caption
    // without a panel still fades.
    if (engine::RectTransform* r = _rect.get()) {
        ui_tweens::stop(t, r);
        ui_tweens::size(t, *r, end_rect, duration).ease(ease).delay(delay);
    }
    if (engine::Text* txt = _text.get()) {
        ui_tweens::stop(t, txt);
        ui_tweens::fade(t, *txt, end_text, duration).ease(ease).delay(delay);
    }
}

}  // namespace rimshot
