/*
 * Keeps one Box2D body in line with a component's settings and lifecycle. Setters store their
 * value and pass it on if the body exists; ensure_body() builds the body from the stored values,
 * and on_create() then moves colliders over to it. Whether the body takes part is decided by
 * wants_enabled() and applied by refresh_enabled(). tear_down() ends it all, and torn_down_ then
 * blocks any rebuild.
 */
#include "engine/core/rigidbody.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/check.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/physics_detail.h"

namespace engine {

namespace {

b2BodyType to_b2(BodyType t) {
    switch (t) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

}  // namespace

Rigidbody::~Rigidbody() {
    // Normally on_destroy has done this; an object torn down without callbacks still unhooks.
    if (!torn_down_) tear_down(false);
}

bool Rigidbody::is_only_body() const {
    // Another Rigidbody on the object, neither ended nor leaving, would drive the same object
    // from a second simulated body (and hold its colliders, since they take the first one).
    for (const auto& comp : object().components())
        if (auto* rb = dynamic_cast<const Rigidbody*>(comp.get());
            rb && rb != this && !rb->torn_down_ && !rb->is_destroying())
            return false;
    return true;
}

bool Rigidbody::wants_enabled() const { return live_ && simulated_ && !torn_down_ && !is_destroying(); }

void Rigidbody::ensure_body() {
    // Safe to repeat: creation, enabling and other callers may each arrive first, and only one
    // body results.
    if (body_ || torn_down_) return;
    if (!world_) {
        world_ = &app().physics();
        world_->add_body(this);
    }
    // Asked of the object only while no callback has reported yet; afterwards live_ follows
    // on_enable() and on_disable().
    if (!live_known_) {
        live_ = is_active_and_enabled();
        live_known_ = true;
    }
    const Object& o = object();
    RIMSHOT_ASSERT(is_only_body(), "an object has one Rigidbody (another only once the first is being destroyed)");
    const Vec3 p = o.position();
    b2BodyDef d;
    d.type = to_b2(type_);
    d.position.Set(p.x, p.y);
    d.angle = o.rotation() * kDeg2Rad;
    d.linearVelocity.Set(velocity_.x, velocity_.y);
    d.angularVelocity = angular_velocity_ * kDeg2Rad;
    d.gravityScale = gravity_scale_;
    d.fixedRotation = freeze_rotation_;
    d.bullet = bullet_;
    d.linearDamping = linear_damping_;
    d.angularDamping = angular_damping_;
    d.enabled = wants_enabled();
    // The user data carries a handle key rather than the address of this component.
    d.userData.pointer = detail::user_data_for(key_of(this));
    body_ = world_->b2().CreateBody(&d);
    z_ = p.z;
    // Records the transform the body was built from, so refresh_enabled() can tell whether the
    // object has moved since.
    synced_chain_ = detail::transform_chain_key(&o);
    // Must come before the pending impulses, whose effect is divided by the mass: an impulse of 6
    // on 2 kg gives 3 m/s.
    apply_mass();
    if (pending_force_ != Vec2{}) body_->ApplyForceToCenter(b2Vec2(pending_force_.x, pending_force_.y), true);
    if (pending_impulse_ != Vec2{})
        body_->ApplyLinearImpulseToCenter(b2Vec2(pending_impulse_.x, pending_impulse_.y), true);
    if (pending_torque_ != 0) body_->ApplyTorque(pending_torque_, true);
    if (pending_angular_impulse_ != 0) body_->ApplyAngularImpulse(pending_angular_impulse_, true);
    pending_force_ = pending_impulse_ = {};
    pending_torque_ = pending_angular_impulse_ = 0;
}

void Rigidbody::refresh_enabled() {
    if (!body_) return;
    const bool want = wants_enabled();
    if (want == body_->IsEnabled()) return;
    if (want) {
        // It may have been moved while switched off.
        const uint64_t chain = detail::transform_chain_key(&object());
        // The move has to precede SetEnabled(), which enters the shapes into the broad phase at
        // the body's current transform.
        if (chain != synced_chain_) {
            const Vec3 p = object().position();
            body_->SetTransform(b2Vec2(p.x, p.y), object().rotation() * kDeg2Rad);
            z_ = p.z;
            synced_chain_ = chain;
        }
    }
    body_->SetEnabled(want);
}

void Rigidbody::apply_mass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // Box2D derives mass and inertia from the shapes; keep their distribution, scale to our mass.
    body_->ResetMassData();
    // After the reset these are the values from the shapes alone, free of an earlier override.
    // Shapes weighing 4 with inertia 2 and a mass_ of 1 give s = 0.25, so inertia becomes 0.5.
    // Without shape mass, s stays 1 to avoid dividing by zero.
    b2MassData md;
    body_->GetMassData(&md);
    const float s = md.mass > 0 ? mass_ / md.mass : 1.0f;
    md.mass = mass_;
    md.I *= s;
    body_->SetMassData(&md);
}

void Rigidbody::tear_down(bool reattach) {
    torn_down_ = true;
    // The list is moved out because the loop at the end still needs it after this body has let go
    // of its colliders.
    std::vector<Collider*> cols = std::move(colliders_);
    colliders_.clear();
    for (Collider* c : cols) {
        c->fixture_ = nullptr;  // they go with the body
        c->rb_ = nullptr;
    }
    // Destroying the body frees its fixtures, so the colliders' pointers are cleared beforehand.
    // The user data number is dropped only afterwards, once nothing in Box2D carries it.
    if (body_ && world_) world_->b2().DestroyBody(body_);
    body_ = nullptr;
    detail::drop_user_data(key_of(this));
    // Colliders that stay find the next body up, or become static.
    if (reattach)
        for (Collider* c : cols)
            if (c->wants_attached()) c->attach();
    if (world_) world_->remove_body(this);
    world_ = nullptr;
}

void Rigidbody::on_create() {
    if (!live_known_) {
        live_ = is_active_and_enabled();
        live_known_ = true;
    }
    ensure_body();
    // ensure_body() returns early when the body already exists, so its enabled state is brought up
    // to date here.
    refresh_enabled();
    // Colliders already living below this object (static, or on a body further up) move over.
    std::vector<Collider*> below;
    object().get_components_in_children<Collider>(below, true);
    // Only colliders that have a fixture and whose find_body() now names this body are moved;
    // those belonging to another Rigidbody stay put.
    for (Collider* c : below)
        if (c->fixture_ && c->rb_ != this && c->find_body() == this) {
            c->detach();
            c->attach();
        }
}

void Rigidbody::on_enable() {
    live_ = true;
    live_known_ = true;
    ensure_body();
    refresh_enabled();
}

void Rigidbody::on_disable() {
    live_ = false;
    live_known_ = true;
    refresh_enabled();
}

void Rigidbody::on_destroy() {
    if (!torn_down_) tear_down(true);
}

void Rigidbody::set_body_type(BodyType t) {
    type_ = t;
    if (!body_) return;
    body_->SetType(to_b2(t));
    // SetType() recomputes the mass from the shapes, which would lose mass_.
    apply_mass();
}

void Rigidbody::set_gravity_scale(float s) {
    gravity_scale_ = s;
    if (body_) {
        body_->SetGravityScale(s);
        // Changing the scale does not wake a sleeping body, which would otherwise ignore the new
        // gravity until something touched it.
        body_->SetAwake(true);
    }
}

void Rigidbody::set_mass(float kg) {
    // Box2D replaces a mass of zero or less with 1 kg, so the value is kept just above zero.
    mass_ = std::max(kg, 1e-6f);
    apply_mass();
}

Vec2 Rigidbody::velocity() const {
    // velocity_ holds the last value set, not the simulated one, so it answers only until a body
    // exists.
    if (!body_) return velocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody::set_velocity(Vec2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody::angular_velocity() const { return body_ ? body_->GetAngularVelocity() * kRad2Deg : angular_velocity_; }

void Rigidbody::set_angular_velocity(float degrees_per_second) {
    angular_velocity_ = degrees_per_second;
    if (body_) body_->SetAngularVelocity(degrees_per_second * kDeg2Rad);
}

void Rigidbody::add_force(Vec2 f, ForceMode mode) {
    // Calls made before the body exists add up per mode: forces (1, 0) and (2, 0) are applied by
    // ensure_body() as (3, 0).
    if (!body_) {
        (mode == ForceMode::Force ? pending_force_ : pending_impulse_) += f;
        return;
    }
    // Box2D clears accumulated forces after every step: a force acts for exactly one step.
    if (mode == ForceMode::Force) body_->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
    else body_->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
}

void Rigidbody::add_torque(float t, ForceMode mode) {
    if (!body_) {
        (mode == ForceMode::Force ? pending_torque_ : pending_angular_impulse_) += t;
        return;
    }
    if (mode == ForceMode::Force) body_->ApplyTorque(t, true);
    else body_->ApplyAngularImpulse(t, true);
}

void Rigidbody::set_freeze_rotation(bool on) {
    freeze_rotation_ = on;
    if (!body_) return;
    body_->SetFixedRotation(on);  // resets the mass data
    apply_mass();
}

void Rigidbody::set_simulated(bool on) {
    simulated_ = on;
    refresh_enabled();
}

void Rigidbody::set_bullet(bool on) {
    bullet_ = on;
    if (body_) body_->SetBullet(on);
}

void Rigidbody::set_linear_damping(float d) {
    linear_damping_ = d;
    if (body_) body_->SetLinearDamping(d);
}

void Rigidbody::set_angular_damping(float d) {
    angular_damping_ = d;
    if (body_) body_->SetAngularDamping(d);
}

// A disabled body can keep its awake flag, so IsAwake() alone is not enough.
bool Rigidbody::is_awake() const { return body_ && body_->IsEnabled() && body_->IsAwake(); }

void Rigidbody::wake_up() {
    if (body_ && body_->GetType() != b2_staticBody) body_->SetAwake(true);
}

Vec2 Rigidbody::position() const {
    if (!body_) return object().position().xy();
    // This is the body's origin, not its centre of mass. After the object is moved by code, the
    // two can differ until the next sync.
    const b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

// The body's angle is not wrapped: one and a quarter turns read as 450 degrees.
float Rigidbody::rotation() const { return body_ ? body_->GetAngle() * kRad2Deg : object().rotation(); }

}  // namespace engine
