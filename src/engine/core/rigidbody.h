#pragma once
// A simulated body: its object follows the simulation, colliders on the object and below it
// (down to the next Rigidbody) are its shapes. Without a Rigidbody a collider is static.
// Moving the object (or a parent) by code teleports the body before the next step, keeping its
// velocity; a Rigidbody below another one is carried along when the upper one moves. An object
// has one Rigidbody (checked when its body is made; one being destroyed may be replaced at once).
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace engine {

class Collider;
class PhysicsWorld;

enum class BodyType {
    Dynamic,    ///< moved by gravity, forces and contacts
    Kinematic,  ///< moved by its velocity only; pushes dynamic bodies, ignores everything else
    Static,     ///< never moves by itself
};

enum class ForceMode {
    Force,    ///< newtons, acting during the next physics step only: Δv = F·dt/m
    Impulse,  ///< newton-seconds, applied at once: Δv = J/m
};

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // Every setter may be called at any time, also before the body exists or from a contact
    // callback; values set before the body exists are applied when it is made (at creation).

    /// Dynamic (default), kinematic or static.
    BodyType body_type() const { return type_; }
    void set_body_type(BodyType t);
    /// Multiplies the world's gravity for this body (default 1).
    float gravity_scale() const { return gravity_scale_; }
    void set_gravity_scale(float s);
    /// Total mass in kg (default 1), whatever the size of the colliders.
    float mass() const { return mass_; }
    void set_mass(float kg);
    /// Linear velocity in m/s.
    Vec2 velocity() const;
    void set_velocity(Vec2 v);
    /// Angular velocity in degrees per second, counter-clockwise.
    float angular_velocity() const;
    void set_angular_velocity(float degrees_per_second);
    /// Pushes the body through its centre of mass (dynamic bodies only).
    void add_force(Vec2 f, ForceMode mode = ForceMode::Force);
    /// Turns the body (N·m for Force, N·m·s for Impulse; dynamic bodies only).
    void add_torque(float t, ForceMode mode = ForceMode::Force);
    /// A frozen body never turns (contacts and torques included).
    bool freeze_rotation() const { return freeze_rotation_; }
    void set_freeze_rotation(bool on);
    /// A body that is not simulated keeps its shapes out of every contact and query.
    bool simulated() const { return simulated_; }
    void set_simulated(bool on);
    /// Continuous collision against other moving bodies (for small, fast bodies).
    bool bullet() const { return bullet_; }
    void set_bullet(bool on);
    /// Velocity lost per second, as a fraction (0: none, the default).
    float linear_damping() const { return linear_damping_; }
    void set_linear_damping(float d);
    /// Spin lost per second, as a fraction (0: none, the default).
    float angular_damping() const { return angular_damping_; }
    void set_angular_damping(float d);
    /// Whether the body is awake (asleep after resting a while; any change wakes it).
    bool is_awake() const;
    void wake_up();
    /// The body's world position and rotation (degrees) as last simulated.
    Vec2 position() const;
    float rotation() const;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    void ensure_body();
    void refresh_enabled();
    void apply_mass();
    void tear_down(bool reattach);
    bool wants_enabled() const;
    bool is_only_body() const;

    PhysicsWorld* world_ = nullptr;  // set once registered; cleared when the world goes first
    b2Body* body_ = nullptr;
    std::vector<Collider*> colliders_;  // attached colliders, in attach order
    BodyType type_ = BodyType::Dynamic;
    float gravity_scale_ = 1;
    float mass_ = 1;
    Vec2 velocity_{};
    float angular_velocity_ = 0;  // degrees per second
    Vec2 pending_force_{}, pending_impulse_{};
    float pending_torque_ = 0, pending_angular_impulse_ = 0;
    float linear_damping_ = 0, angular_damping_ = 0;
    bool freeze_rotation_ = false;
    bool simulated_ = true;
    bool bullet_ = false;
    bool live_ = false;        // enabled and active, as last reported
    bool live_known_ = false;  // on_create/on_enable/on_disable has run
    bool torn_down_ = false;
    uint64_t synced_chain_ = 0;  // transform chain key when body and object last agreed
    float z_ = 0;                // world z of the object, kept through write-backs
};

}  // namespace engine
