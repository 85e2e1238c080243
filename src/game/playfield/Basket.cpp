/*
 * Decides whether a ball went through the hoop by comparing the sides of a plane on which it
 * entered and left the trigger, then hides the basket, plays its effects and reports the score to
 * the current controller. Init, which Show calls, must come first: it hooks the trigger's events
 * and records the plane and the rest poses. Swing and shake run on separate clocks that update
 * advances, and Apply_Motion poses net and rim from the rest poses, so offsets do not add up.
 * After Hide the object lives on for kDestroyDelay.
 */
#include "game/playfield/Basket.h"

#include <algorithm>
#include <cmath>

#include "game/_Game_Controller_.h"
#include "game/sSettings.h"
#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/sprite.h"
#include "engine/core/tween.h"
#include "game/Game_Events.h"
#include "game/playfield/Collider_Assistant.h"
#include "game/playfield/TapBall.h"

namespace rimshot {

namespace {

engine::Vec3 cross(engine::Vec3 a, engine::Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A vector of almost no length gives zero instead of a division by zero, as when both rim
// colliders stand at one point.
engine::Vec3 normalised(engine::Vec3 v) {
    const float l = v.length();
    return l > 1e-6f ? v * (1.f / l) : engine::Vec3{};
}

// A swing that dies away: `size` at its most, `hz` beats a second, `decay` how fast it fades.
float damped(float size, float hz, float decay, float t) {
    // The sine is 0 at t = 0, so a motion sets out from the rest pose.
    return size * std::exp(-decay * t) * std::sin(2 * engine::kPi * hz * t);
}

}  // namespace

void Basket::on_start() { ready = true; }

void Basket::update() {
    if (swing_time_ >= kSwingTime && shake_time_ >= kShakeTime) return;
    const float dt = app().time().delta;
    // The clocks stop exactly at their limits, and the update that gets there still calls
    // Apply_Motion, which puts net and rim back at rest before the early return takes over.
    swing_time_ = std::min(kSwingTime, swing_time_ + dt);
    shake_time_ = std::min(kShakeTime, shake_time_ + dt);
    Apply_Motion();
}

void Basket::Start_Swing(float degrees) {
    // Reduced motion: a gentle sway.
    const float k = reduced_motion(app()) ? kReducedSwing : 1.f;
    // A swing under way is not cut short by a smaller one.
    const float left = swing_time_ < kSwingTime ? std::fabs(swing_size_) * std::exp(-kSwingDecay * swing_time_) : 0.f;
    const float size = std::max(std::fabs(degrees) * k, left);
    // The new hit sets the direction even when the old size wins: with 4 degrees left, a hit of -3
    // gives -4.
    swing_size_ = degrees < 0 ? -size : size;
    // A swing of kSwingThrough degrees earns the full kNetStretch and one of half that earns half;
    // an earlier stretch counts only while its swing is running.
    stretch_size_ =
        std::max(stretch_size_ * (left > 0 ? 1.f : 0.f), kNetStretch * k * std::fabs(degrees) / kSwingThrough);
    swing_time_ = 0;
    Apply_Motion();
}

void Basket::Start_Shake(float size) {
    // Reduced motion: the rim stays still.
    if (reduced_motion(app())) return;
    const float left = shake_time_ < kShakeTime ? shake_size_ * std::exp(-kShakeDecay * shake_time_) : 0.f;
    shake_size_ = std::max(size, left);
    shake_time_ = 0;
    Apply_Motion();
}

void Basket::Rim_Hit(float speed) {
    // NaN would pass through the clamp and the maximums below and end up in the sprites'
    // positions.
    if (!std::isfinite(speed)) return;
    const float k = std::clamp(speed / kShakeFullSpeed, 0.f, 1.f);
    Start_Shake(kShakeMost * k);
    Start_Swing(kSwingRimHit * k);
}

void Basket::Apply_Motion() {
    const bool swinging = swing_time_ < kSwingTime;
    const bool shaking = shake_time_ < kShakeTime;
    swing_ = swinging ? damped(swing_size_, kSwingHz, kSwingDecay, swing_time_) : 0.f;
    shake_ = shaking ? damped(shake_size_, kShakeHz, kShakeDecay, shake_time_) : 0.f;
    if (!swinging) stretch_size_ = 0;
    if (engine::SpriteRenderer* net = sRend_Net.get()) {
        // The net hangs from the rim: it turns about its top edge and gives downwards.
        const float give = swinging ? stretch_size_ * std::exp(-kSwingDecay * swing_time_) *
                                          (1 - std::cos(2 * engine::kPi * kSwingHz * swing_time_)) / 2
                                    : 0.f;
        // Half the net's resting height, from pixels: 100 px at 100 per unit and a scale of 0.5
        // give 0.25.
        const float ppu = net->sprite.pixels_per_unit;
        const float half = ppu > 0 ? net->sprite.rect.h / ppu * net_rest_scale_.y / 2 : 0.f;
        const engine::Vec3 top{net_rest_.x, net_rest_.y + half, net_rest_.z};
        const float a = swing_ * engine::kDeg2Rad, h = half * (1 + give);
        engine::Object& o = net->object();
        o.set_local_rotation(swing_);
        o.set_local_scale({net_rest_scale_.x, net_rest_scale_.y * (1 + give), net_rest_scale_.z});
        // The middle moves so that the top edge stays put: at no angle, a half height of 0.25 and
        // a give of 0.2 make h = 0.3, so the middle drops by 0.05.
        o.set_local_position({top.x + h * std::sin(a), top.y - h * std::cos(a), top.z});
    }
    if (engine::SpriteRenderer* rim = sRend_Rim.get())
        rim->object().set_local_position({rim_rest_.x, rim_rest_.y + shake_, rim_rest_.z});
}

// The first child is taken as the root of the pictures; without children the callers skip the
// scaling.
engine::Object* Basket::visuals() const {
    const auto& ch = object().children();
    return ch.empty() ? nullptr : ch.front();
}

void Basket::Init() {
    if (Collider_Assistant* ca = coll_assist.get()) {
        ca->OnTrigEnter.add(this, &Basket::On_TrigEnter);
        ca->OnTrigExit.add(this, &Basket::On_TrigExit);
    }
    if (engine::Object* container = find_container(app())) object().set_parent(container, true);

    const engine::Collider* a = coll_a.get();
    const engine::Collider* b = coll_b.get();
    v1 = a ? a->object().position() : engine::Vec3{};
    v2 = b ? b->object().position() : engine::Vec3{};
    // Set off in z from the middle of the rim, this third point makes the plane contain the rim's
    // line and run along z, when the colliders lie at z = 0.
    v3 = {(v1.x + v2.x) / 2, (v1.y + v2.y) / 2, 1};
    // For v1 = (-1, 8, 0) and v2 = (1, 8, 0) the normal is (0, -1, 0) and the distance 8. Swapping
    // the colliders flips the normal, which does no harm because On_TrigExit only compares sides.
    plane.normal = normalised(cross(v2 - v1, v3 - v1));
    plane.distance = -(plane.normal.x * v1.x + plane.normal.y * v1.y + plane.normal.z * v1.z);
    if (const engine::SpriteRenderer* net = sRend_Net.get()) {
        net_rest_ = net->object().local_position();
        net_rest_scale_ = net->object().local_scale();
    }
    if (const engine::SpriteRenderer* rim = sRend_Rim.get()) rim_rest_ = rim->object().local_position();
}

void Basket::Enable_Colliders(bool b) {
    if (coll_a) coll_a->set_enabled(b);
    if (coll_b) coll_b->set_enabled(b);
    if (coll_assist) coll_assist->Enable_Collider(b);
}

void Basket::Show(bool start_clock) {
    Init();
    // The colliders stay off until IE_AfterShow, so no ball hits the rim or scores while the
    // basket grows.
    Enable_Colliders(false);
    if (engine::Object* v = visuals()) {
        v->set_local_scale({0, 0, 0});
        app().tweens().scale(*v, 1.f, kShowTime).ease(engine::Ease::OutCubic);
    }
    start_routine(IE_AfterShow(kShowTime));
    if (start_clock) Start_AutoHide();
    app().module<Game_Events>().OnBasketShown.announce({v3.x, v3.y, 0});
}

void Basket::Start_AutoHide() {
    // The auto-hide routine only runs when the basket hides by itself; once per basket.
    if (!auto_hide || hide_clock_ || hidden_) return;
    hide_clock_ = true;
    IE_hideEnum = start_routine(IE_Hide(kAutoHideDelay));
}

engine::Routine Basket::IE_AfterShow(float delay) {
    co_await engine::WaitSeconds{delay};
    Enable_Colliders(true);
}

engine::Routine Basket::IE_Hide(float delay) {
    co_await engine::WaitSeconds{delay};
    Hide();
}

void Basket::Hide() {
    // Cleared first, so that a later trigger exit cannot score; hidden_ likewise keeps
    // Start_AutoHide from starting a clock on a basket that is leaving.
    ready = false;
    hidden_ = true;
    // A scored basket would otherwise be hidden a second time when its clock ran out.
    stop_routine(IE_hideEnum);
    Enable_Colliders(false);
    if (engine::Object* v = visuals())
        app().tweens().scale(*v, 0.f, kHideTime).delay(kHideDelay).ease(engine::Ease::OutCubic);
    const _Game_Controller_* gc = _Game_Controller_::instance.get();
    if (gc && gc->Is_Ready()) OnBasketHide.announce();
    app().destroy(&object(), kDestroyDelay);
}

void Basket::On_TrigEnter(engine::Collider* other) {
    if (other) pos_before = other->object().position();
}

void Basket::On_TrigExit(engine::Collider* other) {
    if (!ready || !other) return;
    pos_after = other->object().position();
    const bool before_up = plane.signed_distance(pos_before) > 0;
    const bool after_up = plane.signed_distance(pos_after) > 0;
    // Out the way it came in: no throw.
    if (before_up == after_up) return;
    TapBall* ball = other->object().get_component_in_parent<TapBall>();
    // Clean: nothing of the basket touched since the knock that sent it here.
    const bool clean = ball && !ball->Touched(this);
    // The rim's middle, read before the basket starts to go.
    engine::Vec3 rim = object().position();
    if (coll_a && coll_b) rim = (coll_a->object().position() + coll_b->object().position()) * 0.5f;
    // Hidden before the score is reported, so a second exit finds ready false; OnBasketHide
    // listeners therefore run before Basket_Scored.
    Hide();
    Do_FX();
    // The net swings the way the ball moves across it; a rim-and-in basket rattles the rim too.
    const engine::Rigidbody* rb = ball ? ball->rb_ball.get() : nullptr;
    const float across = rb ? rb->velocity().x : 0.f;
    Start_Swing(across < 0 ? -kSwingThrough : kSwingThrough);
    if (!clean) Start_Shake(kShakeMost * kShakeThrough);
    _Game_Controller_* gc = _Game_Controller_::instance.get();
    if (!gc) return;
    // The controller may destroy the ball during the call, so it is looked up again through the
    // reference afterwards. through_clean holds its value only for the length of that call.
    engine::Ref<TapBall> ref(ball);
    if (ball) ball->through_clean = clean;
    gc->Basket_Scored(ball, rim);
    if (TapBall* b = ref.get()) b->through_clean = false;
}

void Basket::Do_FX() {
    if (psys_pieces) psys_pieces->play();
    engine::SpriteRenderer* up = sRend_GradUP.get();
    if (!up) return;
    const engine::Color down = sRend_GradDown ? sRend_GradDown->color : up->color;
    // The tween starts from the alpha it reads, so the flash must be made opaque before it begins;
    // it takes the lower gradient's colour when there is one.
    up->color = down.with_alpha(1);
    engine::Ref<engine::SpriteRenderer> ref(up);
    auto& tw = app().tweens();
    tw.to_float(
          engine::key_of(up),
          [ref] {
              const auto* r = ref.get();
              return r ? r->color.a : 0.f;
          },
          [ref](float a) {
              if (auto* r = ref.get()) r->color.a = a;
          },
          0.f, kFlashTime)
        .ease(engine::Ease::OutCubic);
    const engine::Vec3 s = up->object().local_scale();
    up->object().set_local_scale({s.x, kFlashScaleY, 1});
}

}  // namespace rimshot
