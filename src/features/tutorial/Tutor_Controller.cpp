/*
 * Drives the tap tutorial from trigger callbacks. Starting it only switches the area's collider
 * on; a ball entering that area shows the content root and starts the looping pulse and ripple,
 * and each later stay report either moves the hand or hides it. The last ball position is kept
 * between callbacks, because falling or rising is judged by comparing two reports. Stopping undoes
 * all of this, and passing is a stop plus a stored mark.
 */
#include "features/tutorial/Tutor_Controller.h"

#include <algorithm>

#include "game/sSettings.h"
#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/core/tween.h"

namespace rimshot {

namespace {

// The ball the area reports: the body a collider moves with, or the collider's own object.
engine::Vec3 body_position(const engine::Collider& other) {
    const engine::Rigidbody* rb = other.attached_rigidbody();
    return (rb ? rb->object() : other.object()).position();
}

void show(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* p = o.get()) p->set_active(on);
}

}  // namespace

void Tutor_Controller::on_create() {
    if (!instance) instance = this;
    if (!Tutorial::instance) Tutorial::instance = this;
}

void Tutor_Controller::on_start() {
    show(content, false);
    // Taken before the hand ever turns: Place_Hand mirrors from this stored value, so repeated
    // calls cannot flip the tip back and forth.
    if (const engine::Object* tip = hand_point.get()) tip_x_ = tip->local_position().x;
}

void Tutor_Controller::Start_Tutor(bool withText) {
    if (engine::Collider* c = coll_zone.get()) c->set_enabled(true);
    // Sets only the text's own flag. In the scene the text sits under the content root, so it
    // stays unseen until a ball enters.
    if (engine::WorldText* t = tMesh.get()) t->object().set_active(withText);
}

void Tutor_Controller::Stop_Tutor() {
    show(content, false);
    engine::TweenManager& tw = app().tweens();
    if (engine::Object* h = tr_hand.get()) tw.kill(engine::key_of(h));
    if (engine::SpriteRenderer* r = sRend_Circle.get()) tw.kill(engine::key_of(r));
    if (engine::Collider* c = coll_zone.get()) c->set_enabled(false);
}

void Tutor_Controller::Pass_Tutor() {
    Stop_Tutor();
    if (sSettings* s = sSettings::instance.get()) s->Set_Tutor_To_PASS();
}

void Tutor_Controller::Place_Hand(engine::Vec3 body) {
    if (engine::Object* h = tr_hand.get()) {
        // With hand_maxX at 1.9, a ball at x 1.8 gives 1.97, so the hand turns and stands at 1.63.
        // The clamp then covers the left limit too.
        float x = body.x + kHandOffsetX;
        hand_turned_ = x > hand_maxX;
        if (hand_turned_) x = body.x - kHandOffsetX;
        x = std::max(hand_minX, std::min(x, hand_maxX));
        h->set_position({x, body.y + kHandOffsetY, 0});
        if (auto* picture = h->get_component<engine::SpriteRenderer>()) picture->flip_x = hand_turned_;
        if (engine::Object* tip = hand_point.get()) {
            engine::Vec3 p = tip->local_position();
            p.x = hand_turned_ ? -tip_x_ : tip_x_;
            tip->set_local_position(p);
        }
    }
    engine::SpriteRenderer* ripple = sRend_Circle.get();
    const engine::Object* tip = hand_point.get();
    // Comes last because the tip's world position depends on the hand's new place and mirrored
    // tip.
    if (ripple && tip) ripple->object().set_position(tip->position());
}

void Tutor_Controller::on_trigger_enter(engine::Collider& other) {
    oldPos = body_position(other);
    show(content, true);
    engine::TweenManager& tw = app().tweens();

    if (engine::Object* h = tr_hand.get()) {
        // A new entry can come in mid-pulse, so the old tween goes and the scale returns to one
        // before the next pulse starts.
        tw.kill(engine::key_of(h));
        h->set_local_scale(engine::Vec3::one());
        tw.scale(*h, kHandPulseScale, kHandPulseTime).ease(engine::Ease::OutCubic).loops(-1, engine::LoopType::Yoyo);
    }
    if (engine::SpriteRenderer* r = sRend_Circle.get()) {
        const uint64_t key = engine::key_of(r);
        tw.kill(key);
        r->color = {1, 1, 1, kRippleAlpha};
        // The tween's callbacks hold a handle, not the raw pointer, and check it on every call,
        // since the renderer may go before the tween does.
        engine::Ref<engine::SpriteRenderer> ref(r);
        tw.to_float(
              key,
              [ref] {
                  const engine::SpriteRenderer* sr = ref.get();
                  return sr ? sr->color.a : 0.f;
              },
              [ref](float a) {
                  if (engine::SpriteRenderer* sr = ref.get()) sr->color.a = a;
              },
              0.f, kRippleTime)
            .ease(engine::Ease::OutCubic)
            .loops(-1, engine::LoopType::Restart);
    }
    Place_Hand(oldPos);
}

void Tutor_Controller::on_trigger_stay(engine::Collider& other) {
    const engine::Vec3 pos = body_position(other);
    // An equal height counts as falling: 3.0 then 2.9 moves the hand, 2.9 then 3.1 hides it.
    if (oldPos.y >= pos.y) {
        Place_Hand(pos);
    } else {
        // The ball rises: it has been tapped. The hand comes back only with a new entry.
        show(content, false);
    }
    oldPos = pos;
}

bool Tutor_Controller::Is_Running() const {
    const engine::Collider* c = coll_zone.get();
    return c && c->enabled();
}

bool Tutor_Controller::Is_HandVisible() const {
    const engine::Object* h = tr_hand.get();
    return h && h->active_in_hierarchy();
}

bool Tutor_Controller::Is_TextOn() const {
    const engine::WorldText* t = tMesh.get();
    // Uses the text's own flag, so this is true even while the hand is hidden; Is_TextVisible also
    // needs the parents active.
    return t && t->object().active_self() && Is_Running();
}

bool Tutor_Controller::Is_TextVisible() const {
    const engine::WorldText* t = tMesh.get();
    return t && t->object().active_in_hierarchy();
}

}  // namespace rimshot
