#include "game/playfield/Ball_Multiplier.h"

#include "game/_Game_Controller_.h"
#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "game/Game_Events.h"
#include "game/Skin_Controller.h"

namespace rimshot {

void Ball_Multiplier::on_start() {
    const Skin_Controller* skins = Skin_Controller::instance.get();
    engine::SpriteRenderer* r = visual.get();
    if (skins && r && skins->currentSkin.sp_skinUI.valid()) r->sprite = skins->currentSkin.sp_skinUI;
    app().module<Game_Events>().OnBoosterShown.announce(object().position());
}

void Ball_Multiplier::on_trigger_enter(engine::Collider&) {
    // Two balls may reach the token in the same physics step: it gives one ball, once.
    if (object().is_destroying() || leaving_) return;
    app().module<Game_Events>().OnBoosterCaught.announce();
    if (_Game_Controller_* gc = _Game_Controller_::instance.get()) gc->BallMultiply_Process(object().position());
    Hide();
}

void Ball_Multiplier::Hide() {
    if (coll) coll->set_enabled(false);
    if (visual) visual->set_enabled(false);
    app().destroy(&object());
}

namespace {

// Fades every T (a picture or a text) under `root` from the alpha it has to clear.
template <class T>
void fade_all(engine::TweenManager& tw, engine::Object& root, float seconds) {
    std::vector<T*> found;
    root.get_components_in_children(found);
    for (T* r : found) {
        engine::Ref<T> ref(r);
        tw.kill(engine::key_of(r));
        tw.to_float(
              engine::key_of(r),
              [ref] {
                  const auto* x = ref.get();
                  return x ? x->color.a : 0.f;
              },
              [ref](float a) {
                  if (auto* x = ref.get()) x->color.a = a;
              },
              0.f, seconds)
            .ease(engine::Ease::OutCubic);
    }
}

}  // namespace

void Ball_Multiplier::Fade_Out() {
    if (leaving_ || object().is_destroying()) return;
    leaving_ = true;
    if (coll) coll->set_enabled(false);
    auto& tw = app().tweens();
    // Its ring breathes on a scale tween of its own; the pictures and the "+1" fade together.
    fade_all<engine::SpriteRenderer>(tw, object(), kFadeTime);
    fade_all<engine::WorldText>(tw, object(), kFadeTime);
    app().destroy(&object(), kFadeTime);
}

}  // namespace rimshot
