#pragma once
// 2D physics on Box2D (bodies, colliders, layers, contacts, queries). World units are metres,
// angles on objects are degrees. The bodies themselves are the Rigidbody and Collider
// components (rigidbody.h, collider.h); this is the world they live in, owned by App.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

class b2World;

namespace engine {

class App;
class Object;
class Collider;
class Rigidbody;

/// How a collider's surface behaves in a contact. Two touching surfaces use the larger
/// bounciness and the geometric mean of the frictions.
struct PhysicsMaterial {
    float bounciness = 0;  ///< 0: no bounce, 1: keeps its speed
    float friction = 0.4f;
};

/// What a collision callback receives. Pointers are valid during the callback only.
struct Collision {
    Collider* collider = nullptr;          ///< this side's collider
    Collider* other = nullptr;             ///< the collider that was hit
    Object* other_object = nullptr;        ///< the other collider's object
    Rigidbody* other_rigidbody = nullptr;  ///< the body the other collider is attached to, if any
    /// This side's velocity minus the other's at the contact point (at first touch for an enter,
    /// at the end for an exit).
    Vec2 relative_velocity{};
    Vec2 point{};   ///< world contact point at first touch (zero for an exit)
    Vec2 normal{};  ///< unit normal pointing from the other collider towards this one (zero for an exit)
};

class PhysicsWorld {
public:
    static constexpr int kMaxLayers = 32;
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    /// The mask bit of one layer, for queries.
    static constexpr uint32_t layer_bit(int layer) { return (layer >= 0 && layer < kMaxLayers) ? (1u << layer) : 0u; }

    explicit PhysicsWorld(App& app);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One fixed step of `dt` game seconds: transforms → bodies, Box2D step, bodies →
    /// transforms, then this step's contact callbacks in a stable order: trigger enters, trigger
    /// stays, trigger exits, collision enters, collision exits; within each kind by the creation
    /// order of the pair's colliders, the earlier collider's side first. Called by App.
    void step(float dt);

    /// Global gravity in m/s² (default 0, -9.81). May be changed at any time.
    Vec2 gravity() const;
    void set_gravity(Vec2 g);
    /// Box2D solver iterations per step (default 8 velocity, 3 position).
    void set_iterations(int velocity, int position);

    // ---- layers ----
    /// The index of a named layer, registering it on first use ("Default" is always 0). At most
    /// kMaxLayers; further names log a line and get 0.
    int layer(std::string name);
    /// The index of a registered layer, or -1.
    int find_layer(std::string_view name) const;
    /// The name of a layer index (empty for an unregistered one).
    const std::string& layer_name(int layer) const;
    /// Whether colliders on layers a and b touch (every pair does by default). Takes effect at
    /// the next step, also for colliders already touching.
    void set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;

    /// The highest ignore group a name can get.
    static constexpr int kMaxIgnoreGroup = 32767;
    /// The ignore group of that name (see Collider::set_ignore_group), registered on first use;
    /// groups are numbered from 1. Past kMaxIgnoreGroup names, one log line and 0 (none).
    int ignore_group(std::string_view name);

    /// Stops (or restarts) contacts between two given colliders, from the next step on, even if
    /// they are touching now. Forgotten when either collider is destroyed.
    void ignore(Collider* a, Collider* b, bool ignore = true);
    /// Whether contacts between the two are ignored: as a pair, or by a shared ignore group.
    bool is_ignored(const Collider* a, const Collider* b) const;

    // ---- queries ----
    /// Every enabled collider on a layer in `layer_mask` whose shape overlaps the circle, in the
    /// creation order of the colliders. Moved objects are synced first. Do not keep the pointers.
    std::vector<Collider*> overlap_circle(Vec2 center, float radius, uint32_t layer_mask = kAllLayers,
                                          bool include_triggers = true);

    /// Pushes moved objects to their bodies now (step() does this itself; queries too).
    void sync_transforms();

    /// Number of Box2D bodies alive (for tests and diagnostics).
    int body_count() const;
    /// The Box2D world itself, to read (for benchmarks that rebuild the same bodies elsewhere).
    const b2World& box2d_world() const;

private:
    friend class Rigidbody;
    friend class Collider;
    struct Impl;

    b2World& b2();
    void add_body(Rigidbody* rb);
    void remove_body(Rigidbody* rb);
    void add_collider(Collider* c);
    void remove_collider(Collider* c);
    void forget_ignores(const Collider* c);
    uint32_t layer_mask_of(int layer) const;

    App& app_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
