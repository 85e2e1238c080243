/*
 * Moves and fades the parts of a full screen with separate tweens, each started once the earlier
 * one on the same target has been stopped. The canvas goes on before the first tween of an
 * opening, and off at the end of the header's tween in a closing. A part that is missing is
 * skipped.
 */
#include "game/ui/Screen_Slide.h"

#include "engine/core/app.h"
#include "engine/core/easing.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"
#include "game/sSettings.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot::screen_slide {

namespace tw = ui_tweens;

void Set_Canvas(const engine::Ref<engine::Canvas>& c, bool on) {
    if (engine::Canvas* canvas = c.get()) canvas->set_enabled(on);
}

void Set_Field_Scale(engine::App& app, float x) {
    // Without a settings instance the default container name is searched for; a field that is not
    // found is left alone.
    const sSettings* s = sSettings::instance.get();
    engine::Object* field = app.find(s ? s->name_contaier : sSettings::kContainerName);
    if (field) field->set_local_scale({x, 1, 1});
}

void Slide_Screen(engine::App& app, const Screen_Parts& p, bool in) {
    using engine::Ease;
    engine::TweenManager& t = app.tweens();
    if (in) Set_Canvas(p.canvas, true);
    if (engine::RectTransform* r = p.close ? p.close->rect_transform() : nullptr) {
        tw::stop(t, r);
        tw::move_anchored_y(t, *r, in ? kCloseShownY : kCloseHiddenY, kScreenTime).ease(Ease::OutQuint);
    }
    // A button pressed while the screen slides away would open its popup over the menu.
    if (engine::CanvasGroup* g = p.scroller.get()) {
        g->interactable = in;
        tw::stop(t, g);
        tw::fade(t, *g, in ? 1.f : 0.f, kScreenTime).ease(Ease::OutQuint);
    }
    const float delay = in ? kScreenPartsDelay : 0.f;
    if (engine::CanvasGroup* g = p.progress.get()) {
        tw::stop(t, g);
        tw::fade(t, *g, in ? 1.f : 0.f, kScreenTime).ease(Ease::OutQuint).delay(delay);
    }
    // The header's tween carries the switch-off of the canvas, so without a header the canvas goes
    // off at once, while the fades started above have barely begun.
    engine::RectTransform* header = p.header.get();
    if (!header) {
        if (!in) Set_Canvas(p.canvas, false);
        return;
    }
    tw::stop(t, header);
    engine::Tween& move = tw::move_anchored_y(t, *header, in ? kHeaderShownY : kHeaderHiddenY, kScreenTime)
                              .ease(Ease::OutQuint)
                              .delay(delay);
    // The lambda keeps its own copy of the canvas handle, since p is only a reference and may be
    // gone when the slide ends.
    if (!in) move.on_complete([canvas = p.canvas] { Set_Canvas(canvas, false); });
}

}  // namespace rimshot::screen_slide
