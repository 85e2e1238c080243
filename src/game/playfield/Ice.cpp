/*
 * Takes an ice block from invisible to broken: Init makes it solid, Show fades it in and announces
 * its position, and Destroy shatters the picture and starts the melt. The collider's enabled state
 * doubles as the unbroken flag, so no separate field records the break.
 */
#include "game/playfield/Ice.h"

#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/shatter.h"
#include "engine/core/tween.h"
#include "game/Game_Events.h"
#include "game/feedback/AudioManager.h"
#include "game/themes/Theme_Controller.h"

namespace rimshot {

void Ice::Init() {
    if (engine::SpriteRenderer* r = sRend_ice.get()) {
        r->set_enabled(true);
        r->color = {1, 1, 1, 0};
        // The look is read once: a block keeps its picture if the look changes meanwhile.
        r->sprite = Theme_Controller::Current_Look() == Theme::Dark ? sp_dark : sp_light;
    }
    // The collider comes on while the picture is still at alpha 0, so the block can be landed on
    // before Show has run.
    if (_coll2D) _coll2D->set_enabled(true);
}

void Ice::Show() {
    engine::SpriteRenderer* r = sRend_ice.get();
    if (!r) return;
    // The tween callbacks hold a handle, so a renderer destroyed during the fade is neither read
    // nor written.
    engine::Ref<engine::SpriteRenderer> ref(r);
    app()
        .tweens()
        .to_float(
            engine::key_of(r),
            [ref] {
                const auto* s = ref.get();
                return s ? s->color.a : 0.f;
            },
            [ref](float a) {
                if (auto* s = ref.get()) s->color.a = a;
            },
            1.f, kShowTime)
        .ease(engine::Ease::OutQuint);
    app().module<Game_Events>().OnIceShown.announce(object().position());
}

bool Ice::Is_Solid() const {
    const engine::Collider* c = _coll2D.get();
    return c && c->enabled() && !object().is_destroying();
}

void Ice::Destroy() {
    // Two balls may land on it in the same physics step; the block breaks for the first.
    if (!Is_Solid()) return;
    _coll2D->set_enabled(false);
    engine::SpriteRenderer* r = sRend_ice.get();
    if (r) {
        if (auto* rb = r->object().get_component<engine::Rigidbody>()) rb->set_body_type(engine::BodyType::Dynamic);
        engine::ShatterOptions opt;
        // The melt below fades the pieces and the block's destruction removes them.
        opt.lifetime = 0;
        engine::shatter(app(), r, kCuts, kExplosionForce, tr_container.get(), opt);
    }
    if (AudioManager* am = AudioManager::instance.get()) am->_Play(kSoundSlot, kSoundVolume);
    // The melt starts after 0.6 s and lasts 1 s, ending at 1.6 s, inside the 2 s before the object
    // goes. Longer melt times must still fit within kDestroyDelay.
    start_routine(IE_Melt());
    app().destroy(&object(), kDestroyDelay);
}

engine::Routine Ice::IE_Melt() {
    co_await engine::WaitSeconds{kMeltDelay};
    // Resolved only after the wait, because the container may be gone by then.
    engine::Object* container = tr_container.get();
    if (!container) co_return;
    auto& tw = app().tweens();
    for (engine::Object* piece : container->children()) {
        auto* r = piece->get_component<engine::SpriteRenderer>();
        if (!r || !r->material) continue;
        engine::MaterialRef mat = r->material;
        tw.to_float(
              engine::key_of(r), [mat] { return mat->tint.a; }, [mat](float a) { mat->tint.a = a; }, 0.f, kMeltTime)
            .ease(engine::Ease::OutCubic);
    }
}

}  // namespace rimshot
