#pragma once
// Collider shapes. A collider belongs to the nearest Rigidbody on its object or an ancestor
// (placed by its object's position relative to that body); with none above it, it is static.
// Its size follows the object's world scale. Contacts are reported to every active component
// of the collider's object and, when the body sits on an ancestor, of the body's object too.
// Switching a collider (or its object) off ends its contacts: the others hear an exit after the
// next step. A collider marked for destruction leaves the simulation at the next step, and its
// contacts end silently on both sides: nothing calls into a dying object, nor about one.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/physics.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    enum class Shape { Circle, Box };
    ~Collider() override;

    Shape shape() const { return shape_; }
    /// Centre of the shape in the object's local space (scaled with the object).
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o);
    /// A trigger reports overlaps (enter/stay/exit) and pushes nothing.
    bool is_trigger() const { return trigger_; }
    void set_trigger(bool on);
    const PhysicsMaterial& material() const { return material_; }
    /// Takes effect for contacts already touching too.
    void set_material(const PhysicsMaterial& m);
    /// The body this collider moves with, or nullptr for a static collider.
    Rigidbody* attached_rigidbody() const { return rb_; }
    /// Position of this collider among all colliders made by the application (stable order).
    uint32_t creation_order() const { return seq_; }
    /// World-space centre of the shape as last synced.
    Vec2 world_center() const;
    /// Colliders that share a non-zero ignore group (PhysicsWorld::ignore_group) never touch one
    /// another and still touch everything else; 0 (the default) is none. Takes effect at the next
    /// step, also for colliders touching now. Joining costs the same however many are in the group.
    int ignore_group() const { return group_; }
    void set_ignore_group(int group);

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

protected:
    explicit Collider(Shape s) : shape_(s) {}
    /// Rebuilds the shape after a geometry change (safe at any time).
    void rebuild();
    // Circle: extent_.x is the radius. Box: extent_ is the full size.
    Vec2 extent_{0.5f, 0.5f};

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    struct Geometry {
        Vec2 center{};    // in body space
        float angle = 0;  // radians, relative to the body
        Vec2 extent{};    // scaled radius (x) or half size
        bool operator==(const Geometry&) const = default;
    };

    Rigidbody* find_body() const;
    void attach();
    void detach();
    void make_fixture(b2Body* body);
    Geometry compute_geometry() const;
    void apply_layer();
    void apply_filter(bool look_for_pairs);
    void tear_down();
    bool wants_attached() const;
    void sync(uint64_t chain);
    void wake_touching();

    Shape shape_;
    Vec2 offset_{};
    bool trigger_ = false;
    PhysicsMaterial material_{};
    PhysicsWorld* world_ = nullptr;  // set once registered; cleared when the world goes first
    Rigidbody* rb_ = nullptr;        // the body this collider is attached to
    b2Body* own_body_ = nullptr;     // the static body of a collider without a Rigidbody
    b2Fixture* fixture_ = nullptr;
    Geometry geom_{};
    int layer_ = 0;  // layer the fixture was filtered with
    int group_ = 0;  // ignore group (0: none)
    uint32_t seq_ = 0;
    bool live_ = false;
    bool live_known_ = false;
    bool torn_down_ = false;
    bool has_ignores_ = false;
    uint64_t synced_chain_ = 0;
};

class CircleCollider : public Collider {
public:
    CircleCollider() : Collider(Shape::Circle) {}
    /// Radius in the object's local units (multiplied by the larger world scale axis).
    float radius() const { return extent_.x; }
    void set_radius(float r);
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) { extent_ = {1, 1}; }
    /// Full width and height in the object's local units (multiplied by the world scale).
    Vec2 size() const { return extent_; }
    void set_size(Vec2 s);
};

}  // namespace engine
