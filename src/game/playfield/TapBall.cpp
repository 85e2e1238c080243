#include "game/playfield/TapBall.h"

#include <algorithm>
#include <cmath>

#include "game/_Game_Controller_.h"
#include "game/sSettings.h"
#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "engine/core/tween.h"
#include "game/feedback/AudioManager.h"
#include "game/playfield/Basket.h"
#include "game/playfield/Ice.h"
#include "game/Game_Events.h"
#include "game/field_layout.h"
#include "game/themes/Theme_Controller.h"

namespace rimshot {

namespace {

// The ball's sounds go through the sound manager's pool (none in a scene without one).
void play(int slot, float volume) {
    if (AudioManager* am = AudioManager::instance.get()) am->_Play(slot, volume);
}

// Layers and tags of what the ball meets.
constexpr const char* kLayerDefault = "Default";
constexpr const char* kLayerWater = "Water";
constexpr const char* kTagIce = "Ice";
constexpr const char* kTagGround = "Finish";
constexpr const char* kTagBasket = "Basket";

// Below this length a difference counts as no direction at all.
constexpr float kMinDirection = 1e-5f;

void set_alpha(engine::SpriteRenderer* r, float a) {
    if (r) r->color.a = a;
}

// The squash's depth `u` of the way through it (0..1): pressed flat, then stretched, then round.
float squash_curve(float u) {
    if (u <= 0 || u >= 1) return 0;
    const float share = TapBall::kSquashShare;
    if (u < share) return -TapBall::kSquashDepth * std::sin(engine::kPi * u / share);
    return TapBall::kStretchDepth * std::sin(engine::kPi * (u - share) / (1 - share));
}
}  // namespace

// ---------------------------------------------------------------- set-up

void TapBall::Init_ALL() {
    Caching();
    Init();
    Init_Shadow();
}

void TapBall::Caching() {
    engine::Object& self = object();
    tr_ball = &self;
    engine::Object* first = self.children().empty() ? nullptr : self.children().front();
    engine::Object* visual = first ? first->find_child(kVisualName) : nullptr;
    tr_visuals = visual;
    tr_other = visual ? visual->find_child(kOtherName) : nullptr;
    tr_body = first;
    if (sRend_contactFlash) contact_base_ = sRend_contactFlash->object().local_scale().x;
    rb_ball = self.get_component<engine::Rigidbody>();
    c2d_ball = self.get_component<engine::Collider>();
}

void TapBall::Init() {
    Disable_Combo();
    if (sRend_tapLight) sRend_tapLight->set_enabled(false);
    ready = true;
    inverse_mode = false;
}

void TapBall::Init_Shadow() {
    if (pref_Shadow.empty()) return;
    engine::Object* shadow = app().instantiate(pref_Shadow, find_container(app()));
    if (!shadow) return;
    tr_shadow = shadow;
    sRend_shadow = shadow->get_component_in_children<engine::SpriteRenderer>();
    Update_Shadow();
}

// ---------------------------------------------------------------- physics set by controllers

void TapBall::Set_Physics(float force_dir, float _force_y, float _max_vel, float _gravity) {
    force = force_dir;
    force_y = _force_y;
    max_vel = _max_vel;
    if (!rb_ball) rb_ball = object().get_component<engine::Rigidbody>();
    if (rb_ball) rb_ball->set_gravity_scale(_gravity);
}

void TapBall::Set_Bounce(const engine::PhysicsMaterial& physMat2D) {
    if (!c2d_ball) c2d_ball = object().get_component<engine::Collider>();
    if (c2d_ball) c2d_ball->set_material(physMat2D);
}

void TapBall::Force_Start() {
    if (rb_ball) rb_ball->set_body_type(engine::BodyType::Dynamic);
    if (c2d_ball) c2d_ball->set_enabled(true);
}

void TapBall::Force_Stop() {
    if (!rb_ball) return;
    rb_ball->set_body_type(engine::BodyType::Kinematic);
    rb_ball->set_velocity({0, 0});
    rb_ball->set_angular_velocity(0);
}

void TapBall::Force_Up(float _force) {
    if (!rb_ball) rb_ball = object().get_component<engine::Rigidbody>();
    if (rb_ball) rb_ball->add_force({0, _force});
}

float TapBall::Force_ToPeak(float most, float peak_y) {
    if (!rb_ball) rb_ball = object().get_component<engine::Rigidbody>();
    const engine::Rigidbody* rb = rb_ball.get();
    if (!rb || !std::isfinite(peak_y)) return most;
    const float g = -app().physics().gravity().y * rb->gravity_scale();
    const float step = app().time().fixed_step;
    if (g <= 0 || step <= 0) return most;  // nothing pulls it back: no peak to keep
    // Rising at v, the ball climbs v² / 2g more; the kick adds force · step / mass to v.
    const float room = std::max(0.f, peak_y - object().position().y);
    const float v = std::sqrt(2 * g * room);
    const float f = (v - rb->velocity().y) * rb->mass() / step;
    return std::clamp(f, 0.f, most);
}

// ---------------------------------------------------------------- knock

void TapBall::Hit(engine::Vec3 p) {
    if (!ready) return;
    const engine::Vec3 diff = object().position() - p;
    const float len = diff.length();
    const engine::Vec3 d = len > kMinDirection ? diff * (1.f / len) : engine::Vec3{};
    if (rb_ball) {
        rb_ball->add_force({d.x * force, d.y * force});
        rb_ball->add_force({0, force_y});
    }
    TapLight();
    // A new flight: the baskets it touched before count no more.
    touched_.clear();
    Start_Squash({d.x * force, d.y * force + force_y});
    Flash_Contact({-d.x, -d.y});
    play(kSlotKnock, kVolKnock);
    app().module<Game_Events>().OnBallKnock.announce();
}

void TapBall::TapLight() {
    engine::SpriteRenderer* light = sRend_tapLight.get();
    if (!light) return;
    light->set_enabled(true);
    set_alpha(light, 1);
    auto& tw = app().tweens();
    const uint64_t key = engine::key_of(light);
    tw.kill(key);
    engine::Ref<engine::SpriteRenderer> ref(light);
    tw.to_float(
          key,
          [ref] {
              const auto* r = ref.get();
              return r ? r->color.a : 0.f;
          },
          [ref](float a) { set_alpha(ref.get(), a); }, 0.f, kFlashTime)
        .ease(engine::Ease::OutCubic)
        .on_complete([ref] {
            if (auto* r = ref.get()) r->set_enabled(false);
        });
}

// ---------------------------------------------------------------- the knock's squash and flash

void TapBall::Start_Squash(engine::Vec2 along) {
    if (!tr_body || along.length() < kMinDirection) return;
    squash_time_ = 0;
    squash_strength_ = reduced_motion(app()) ? kReducedSquash : 1.f;
    squash_angle_ = std::atan2(along.y, along.x) * engine::kRad2Deg;
    // The body's pictures squash along their own axes: the nearest of them to the knock turns
    // onto it and back as the squash comes and goes, so the pattern never jumps.
    const float diff = squash_angle_ - object().rotation();
    const float quarter = std::round(diff / 90.f);
    squash_turn_ = diff - 90.f * quarter;
    squash_across_ = (long(quarter) % 2) != 0;
    Update_Squash();
}

void TapBall::Update_Squash() {
    engine::Object* body = tr_body.get();
    if (!body || squash_time_ >= kSquashTime) return;
    squash_time_ = std::min(kSquashTime, squash_time_ + app().time().real_delta);
    const float u = squash_time_ / kSquashTime;
    squash_ = squash_curve(u) * squash_strength_;
    const float along = 1 + squash_, side = 1 / along;
    body->set_local_scale(squash_across_ ? engine::Vec3{side, along, 1} : engine::Vec3{along, side, 1});
    body->set_local_rotation(squash_turn_ * std::sin(engine::kPi * u));
}

void TapBall::Flash_Contact(engine::Vec2 towards_finger) {
    engine::SpriteRenderer* flash = sRend_contactFlash.get();
    // Reduced motion: no flash.
    if (!flash || reduced_motion(app())) return;
    const float r = std::fabs(object().lossy_scale().x) * scenes::field::kBallRadius;
    contact_offset_ = towards_finger * r;
    contact_time_ = 0;
    flash->set_enabled(true);
    Update_Contact_Flash();
}

void TapBall::Update_Contact_Flash() {
    engine::SpriteRenderer* flash = sRend_contactFlash.get();
    if (!flash || contact_time_ >= kContactFlashTime) return;
    contact_time_ = std::min(kContactFlashTime, contact_time_ + app().time().real_delta);
    const float k = contact_time_ / kContactFlashTime;
    flash->color.a = (1 - k) * (1 - k);
    const float grow = engine::lerp(kContactFlashFrom, kContactFlashTo, engine::ease(engine::Ease::OutCubic, k));
    flash->object().set_local_scale(engine::Vec3::one() * (contact_base_ * grow));
    const engine::Vec3 p = object().position();
    flash->object().set_position({p.x + contact_offset_.x, p.y + contact_offset_.y, p.z});
    if (k >= 1) flash->set_enabled(false);
}

float TapBall::Contact_Flash() const {
    const engine::SpriteRenderer* flash = sRend_contactFlash.get();
    return flash && flash->enabled() ? flash->color.a : 0.f;
}

bool TapBall::Touched(const Basket* basket) const {
    if (!basket) return false;
    return std::any_of(touched_.begin(), touched_.end(),
                       [basket](const engine::Ref<Basket>& b) { return b.get() == basket; });
}

// ---------------------------------------------------------------- per step and per frame

void TapBall::fixed_update() {
    engine::Rigidbody* rb = rb_ball.get();
    if (!rb) return;
    if (settling_) {
        Step_Settle(*rb);
        return;
    }
    // One side of each axis only: leftward and downward speeds pass in normal mode.
    engine::Vec2 v = rb->velocity();
    if (!inverse_mode) {
        if (v.x > max_vel) rb->set_velocity({max_vel, v.y});
        v = rb->velocity();
        if (v.y > max_vel) rb->set_velocity({v.x, max_vel});
    } else {
        if (v.x < max_vel) rb->set_velocity({max_vel, v.y});
        v = rb->velocity();
        if (v.y < max_vel) rb->set_velocity({v.x, max_vel});
    }
    Check_Rest(*rb);
}

void TapBall::Check_Rest(engine::Rigidbody& rb) {
    // Only a ball in play that gravity pulls can come to rest; a hanging (kinematic) or
    // weightless ball is held on purpose, and one on the ground has the controller decide.
    const engine::Vec2 p = object().position().xy();
    if (!ready || rb.body_type() != engine::BodyType::Dynamic || rb.gravity_scale() == 0 || ground_contacts_ > 0) {
        rest_timer_ = 0;
        rest_anchor_ = p;
        return;
    }
    if ((p - rest_anchor_).length() > kRestRadius) {
        rest_timer_ = 0;
        rest_anchor_ = p;
        return;
    }
    rest_timer_ += app().time().fixed_step;
    if (rest_timer_ < kRestTime) return;
    // Off the ledge, towards the middle of the field, so the ball falls on.
    const float side = p.x > 0 ? -1.f : 1.f;
    rb.set_velocity({side * kRestNudge.x, kRestNudge.y});
    rest_timer_ = 0;
    rest_anchor_ = p;
}

void TapBall::update() {
    Update_Shadow();
    Update_Shade();
    Update_Squash();
    Update_Contact_Flash();
    if (settling_) Fade_Settle();
    collision_cooldown_timer += app().time().delta;
}

void TapBall::Update_Shadow() {
    engine::Object* shadow = tr_shadow.get();
    if (!shadow) return;
    const engine::Vec3 pos = object().position();
    shadow->set_position({pos.x, y_shadow, 0});
    const float h = pos.y - y_shadow;
    set_alpha(sRend_shadow.get(), (kShadowFadeHeight - h) / kShadowAlphaScale);
}

void TapBall::Update_Shade() {
    // The overlay stays upright while the body spins.
    if (tr_other) tr_other->set_rotation(0);
}

// ---------------------------------------------------------------- contacts

void TapBall::on_collision_enter(const engine::Collision& c) {
    engine::Object* o = c.other_object;
    if (!o) return;
    const engine::PhysicsWorld& world = app().physics();
    const int layer = o->layer();
    if (wakes_on_ground_ && o->tag() == kTagGround) {
        // The floor a woken ball was lying on: it touches again, and nothing has landed.
        wakes_on_ground_ = false;
        ++ground_contacts_;
        return;
    }
    if (layer == world.find_layer(kLayerDefault) && Cooldown_Passed()) play(kSlotBounce, kVolDefault);
    if (layer == world.find_layer(kLayerWater)) {
        if (Cooldown_Passed()) play(kSlotGround, kVolGround);
        if (o->tag() == kTagIce) {
            // The block shatters itself; an object tagged "Ice" without a block simply goes.
            if (Ice* block = o->get_component<Ice>()) block->Destroy();
            else app().destroy(o);
            Force_Up(kIceKick);
            app().set_time_scale(1);
        }
        if (o->tag() == kTagGround) ++ground_contacts_;
        if (o->tag() == kTagGround && ready) {
            Disable_Combo();
            if (_Game_Controller_* gc = _Game_Controller_::instance.get()) gc->BallHitGround_Process(this);
        }
    }
    if (o->tag() == kTagBasket) {
        if (Cooldown_Passed()) play(kSlotBounce, kVolBasket);
        if (Basket* basket = o->get_component_in_parent<Basket>()) {
            if (!Touched(basket)) touched_.emplace_back(basket);
            basket->Rim_Hit(c.relative_velocity.length());
        }
    }
    collision_cooldown_timer = 0;
}

void TapBall::on_collision_exit(const engine::Collision& c) {
    const engine::Object* o = c.other_object;
    if (o && o->tag() == kTagGround && ground_contacts_ > 0) --ground_contacts_;
}

// ---------------------------------------------------------------- out of play

void TapBall::Hit_Out() {
    ready = false;
    start_routine(Burn_Out());
    app().destroy(&object(), kDestroyDelay);
}

engine::Routine TapBall::Burn_Out() {
    if (tr_shadow) tr_shadow->set_active(false);
    if (psys_burn) psys_burn->play();
    co_await engine::NextFrame{};
    if (tr_visuals) app().tweens().scale(*tr_visuals, 0.f, kBurnShrinkTime).ease(engine::Ease::OutQuint);
    if (c2d_ball) c2d_ball->set_enabled(false);
}

// ---------------------------------------------------------------- the calm after a run

void TapBall::Settle() {
    if (settling_) return;
    settling_ = true;
    ready = false;
    settle_timer_ = 0;
    // The knock's flash goes with the run; the settle fades every other picture.
    contact_time_ = kContactFlashTime;
    if (sRend_contactFlash) sRend_contactFlash->set_enabled(false);
    Disable_Combo();
    if (psys_burn) psys_burn->stop();
    // Out of every contact now: nothing it touches from here on plays or breaks.
    if (c2d_ball) c2d_ball->set_enabled(false);
    if (engine::Rigidbody* rb = rb_ball.get()) {
        settle_velocity_ = rb->velocity();
        // On the floor it has just bounced: it stays down there.
        if (ground_contacts_ > 0) settle_velocity_.y = std::min(settle_velocity_.y, 0.f);
        settled_on_ground_ = ground_contacts_ > 0;
        rb->set_body_type(engine::BodyType::Kinematic);
        rb->set_angular_velocity(0);
    }
    auto& tw = app().tweens();
    std::vector<engine::SpriteRenderer*> pictures;
    object().get_components_in_children(pictures);
    if (engine::Object* shadow = tr_shadow.get()) shadow->get_components_in_children(pictures);
    settle_fades_.clear();
    for (engine::SpriteRenderer* r : pictures) {
        // The knock's flash and the perfect glow fade on their own tweens: the settle takes over.
        tw.kill(engine::key_of(r));
        settle_fades_.emplace_back(r, r->color.a);
    }
}

void TapBall::Step_Settle(engine::Rigidbody& rb) {
    settle_timer_ = std::min(settle_timer_ + app().time().fixed_step, kSettleTime);
    const float left = std::max(0.f, 1.f - settle_timer_ / kSettleStopTime);
    // Eased out: it drifts on for a moment and comes to rest without a jolt.
    rb.set_velocity(left > 0 ? settle_velocity_ * (left * left) : engine::Vec2{0, 0});
}

void TapBall::Wake() {
    if (!settling_) return;
    settling_ = false;
    ready = true;
    for (auto& [ref, start] : settle_fades_)
        if (engine::SpriteRenderer* r = ref.get()) r->color.a = start;
    settle_fades_.clear();
    if (engine::Rigidbody* rb = rb_ball.get()) rb->set_body_type(engine::BodyType::Dynamic);
    // Its contacts ended as it settled; they begin again now.
    ground_contacts_ = 0;
    wakes_on_ground_ = settled_on_ground_;
    if (c2d_ball) c2d_ball->set_enabled(true);
}

void TapBall::Fade_Settle() {
    const float k = engine::lerp(1.f, kSettleAlpha, settle_timer_ / kSettleTime);
    for (auto& [ref, start] : settle_fades_)
        if (engine::SpriteRenderer* r = ref.get()) r->color.a = start * k;
}

void TapBall::on_destroy() {
    // The shadow lives under the container, not under the ball.
    if (tr_shadow) app().destroy(tr_shadow.get());
}

// ---------------------------------------------------------------- combo looks

void TapBall::Update_Combo(int count) {
    switch (count) {
        case 1: Enable_Combo1(); break;
        case 2: Enable_Combo2(); break;
        case 3: Enable_Perfect(); break;
        case -1: Disable_Combo(); break;
        default: break;
    }
}

void TapBall::Enable_Combo1() {
    if (!ready) return;
    if (psys_low) psys_low->play();
}

void TapBall::Enable_Combo2() {
    if (!ready) return;
    if (psys_low) psys_low->stop();
    if (psys_medium) psys_medium->play();
}

void TapBall::Enable_Perfect() {
    if (!ready) return;
    if (psys_medium) psys_medium->stop();
    engine::ParticleEmitter* high =
        Theme_Controller::Current_Look() == Theme::Dark ? psys_high_dark.get() : psys_high_light.get();
    if (high) high->play(true);
    if (engine::SpriteRenderer* glow = sRend_Light.get()) {
        glow->set_enabled(true);
        set_alpha(glow, 0);
        auto& tw = app().tweens();
        const uint64_t key = engine::key_of(glow);
        tw.kill(key);
        engine::Ref<engine::SpriteRenderer> ref(glow);
        tw.to_float(
              key,
              [ref] {
                  const auto* r = ref.get();
                  return r ? r->color.a : 0.f;
              },
              [ref](float a) { set_alpha(ref.get(), a); }, kGlowAlpha, kGlowTime)
            .ease(engine::Ease::OutQuint);
    }
    if (go_HornMain) go_HornMain->set_active(true);
    if (go_HornOther) go_HornOther->set_active(true);
    if (go_NormalMain) go_NormalMain->set_active(false);
    if (go_NormalOther) go_NormalOther->set_active(false);
    play(kSlotPerfect, kVolPerfect);
}

void TapBall::Disable_Combo() {
    for (auto* ps : {psys_low.get(), psys_medium.get(), psys_high_dark.get(), psys_high_light.get()})
        if (ps) ps->stop();
    if (sRend_Light) sRend_Light->set_enabled(false);
    if (go_HornMain) go_HornMain->set_active(false);
    if (go_HornOther) go_HornOther->set_active(false);
    if (go_NormalMain) go_NormalMain->set_active(true);
    if (go_NormalOther) go_NormalOther->set_active(true);
}

}  // namespace rimshot
