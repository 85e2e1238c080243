/*
 * Tweens the size of the rectangle on the mask's own object, toward ends that mix the configured
 * sizes with those stored at creation. Without a mask or a rectangle, Show and Hide do nothing.
 */
#include "game/ui/UI_RMask_Effect.h"

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

void UI_RMask_Effect::on_create() {
    rMask_2d = object().get_component<engine::Mask>();
    if (const engine::RectTransform* r = object().get_component<engine::RectTransform>()) {
        // The size is read here, before any resize of this effect can have changed it.
        const engine::Vec2 s = r->size();
        w = s.x;
        h = s.y;
    }
}

void UI_RMask_Effect::Show() { resize(end_width_show, end_height_show, tween_time_show, tween_ease_show); }
void UI_RMask_Effect::Hide() { resize(end_width_hide, end_height_hide, tween_time_hide, tween_ease_hide); }

void UI_RMask_Effect::resize(float end_w, float end_h, float duration, engine::Ease ease) {
    engine::Mask* mask = rMask_2d.get();
    engine::RectTransform* r = mask ? mask->object().get_component<engine::RectTransform>() : nullptr;
    if (!r) return;
    // With width on, height off and a stored h of 40, a Show toward 200 by 100 ends at 200 by 40.
    // The axis that is off is still written, so it returns to its stored size if something else
    // has changed it.
    const engine::Vec2 end{width ? end_w : w, height ? end_h : h};
    ui_tweens::size(app().tweens(), *r, end, duration).ease(ease);
}

}  // namespace rimshot
