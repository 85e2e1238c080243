/*
 * Keeps two counts per covered object and derives the state of its group from them after every
 * change: presses need covers_ at zero, full alpha needs hides_ at zero.
 */
#include "game/ui/Popup_Cover.h"

#include "engine/core/app.h"
#include "engine/core/easing.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

namespace tw = ui_tweens;

Popup_Cover* Popup_Cover::On(engine::Object& o) {
    if (auto* c = o.get_component<Popup_Cover>()) return c;
    if (o.get_component<engine::CanvasGroup>()) return nullptr;
    auto* c = o.add_component<Popup_Cover>();
    c->group_ = o.add_component<engine::CanvasGroup>();
    return c;
}

void Popup_Cover::Add(bool hide, bool at_once) {
    ++covers_;
    if (hide) ++hides_;
    Apply(at_once);
}

void Popup_Cover::Remove(bool hide) {
    // With two popups over an object and one of them hiding it, Remove(true) leaves counts of 1
    // and 0: the object fades back in but still takes no presses.
    if (covers_ > 0) --covers_;
    if (hide && hides_ > 0) --hides_;
    Apply();
}

void Popup_Cover::Apply(bool at_once) {
    engine::CanvasGroup* g = group_.get();
    if (!g) return;
    g->interactable = covers_ == 0;
    const float target = hides_ > 0 ? 0.f : 1.f;
    engine::TweenManager& t = app().tweens();
    // The running fade has to end before the alpha is compared, or it would go on pulling an
    // object already at its target away from it.
    tw::stop(t, g);
    if (at_once) g->alpha = target;
    if (g->alpha == target) return;
    tw::fade(t, *g, target, kFadeTime).ease(engine::Ease::OutQuint);
}

}  // namespace rimshot
