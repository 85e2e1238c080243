#include "engine/core/collider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/core/physics_detail.h"
#include "engine/core/rigidbody.h"

namespace engine {

namespace {

// Box2D cannot compute the mass of a degenerate shape; a collider scaled to nothing (an object
// popping in from scale 0) keeps a tiny one instead.
constexpr float kMinExtent = 0.001f;

int filter_layer(int layer) { return (layer >= 0 && layer < PhysicsWorld::kMaxLayers) ? layer : 0; }

}  // namespace

Collider::~Collider() {
    // Normally on_destroy has done this; an object torn down without callbacks still unhooks.
    if (!torn_down_) tear_down();
}

bool Collider::wants_attached() const { return live_ && world_ && !torn_down_ && !is_destroying(); }

Rigidbody* Collider::find_body() const {
    for (const Object* o = &object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && !rb->torn_down_ && !rb->is_destroying())
                return rb;
    return nullptr;
}

void Collider::on_create() {
    if (!world_ && !torn_down_) {
        world_ = &app().physics();
        world_->add_collider(this);
    }
    if (!live_known_) {
        live_ = is_active_and_enabled();
        live_known_ = true;
    }
    attach();
}

void Collider::on_enable() {
    if (!world_ && !torn_down_) {
        world_ = &app().physics();
        world_->add_collider(this);
    }
    live_ = true;
    live_known_ = true;
    attach();
}

void Collider::on_disable() {
    live_ = false;
    live_known_ = true;
    detach();
}

void Collider::on_destroy() {
    if (!torn_down_) tear_down();
}

void Collider::tear_down() {
    torn_down_ = true;
    detach();
    if (world_) {
        if (has_ignores_) world_->forget_ignores(this);
        world_->remove_collider(this);
    }
    world_ = nullptr;
}

void Collider::attach() {
    if (fixture_ || !wants_attached()) return;
    Rigidbody* rb = find_body();
    if (rb) {
        rb->ensure_body();
        if (!rb->body_) rb = nullptr;
    }
    b2Body* body = nullptr;
    if (rb) {
        rb_ = rb;
        rb->colliders_.push_back(this);
        body = rb->body_;
    } else {
        const Object& o = object();
        const Vec3 p = o.position();
        b2BodyDef d;
        d.type = b2_staticBody;
        d.position.Set(p.x, p.y);
        d.angle = o.rotation() * kDeg2Rad;
        d.userData.pointer = detail::user_data_for(key_of(this));
        own_body_ = world_->b2().CreateBody(&d);
        body = own_body_;
    }
    layer_ = object().layer();
    geom_ = compute_geometry();
    make_fixture(body);
    synced_chain_ = detail::transform_chain_key(&object());
    if (rb_) rb_->apply_mass();
    wake_touching();
}

void Collider::detach() {
    if (fixture_ && rb_ && rb_->body_) rb_->body_->DestroyFixture(fixture_);
    fixture_ = nullptr;
    if (rb_) {
        Rigidbody* rb = rb_;
        rb_ = nullptr;
        std::erase(rb->colliders_, this);
        rb->apply_mass();
    }
    if (own_body_ && world_) world_->b2().DestroyBody(own_body_);
    own_body_ = nullptr;
    detail::drop_user_data(key_of(this));
}

Collider::Geometry Collider::compute_geometry() const {
    const Object& o = object();
    const Vec3 s = o.lossy_scale();
    const float sx = std::fabs(s.x), sy = std::fabs(s.y);
    Geometry g;
    if (shape_ == Shape::Circle) g.extent = {std::max(extent_.x * std::max(sx, sy), kMinExtent), 0};
    else g.extent = {std::max(extent_.x * sx * 0.5f, kMinExtent), std::max(extent_.y * sy * 0.5f, kMinExtent)};
    if (!rb_ || &rb_->object() == &o) {
        // The body sits on this object: its frame is the object's, without the scale.
        g.center = {offset_.x * s.x, offset_.y * s.y};
        g.angle = 0;
    } else {
        const Object& bo = rb_->object();
        const Vec3 w = o.transform_point(Vec3(offset_.x, offset_.y, 0));
        const float br = bo.rotation();
        g.center = rotate(w.xy() - bo.position().xy(), -br);
        g.angle = (o.rotation() - br) * kDeg2Rad;
    }
    return g;
}

void Collider::make_fixture(b2Body* body) {
    b2FixtureDef fd;
    fd.friction = std::max(material_.friction, 0.0f);
    fd.restitution = std::max(material_.bounciness, 0.0f);
    fd.isSensor = trigger_;
    // Triggers add no mass; the body's total mass is set by the Rigidbody anyway.
    fd.density = trigger_ ? 0.0f : 1.0f;
    fd.userData.pointer = detail::user_data_for(key_of(this));
    // The contact filter reads the layer index and the ignore group from here (the mask bits
    // are unused; a group is stored negative, as a group whose members never touch).
    fd.filter.categoryBits = uint16_t(filter_layer(layer_));
    fd.filter.maskBits = 0xffff;
    fd.filter.groupIndex = int16_t(-group_);
    b2CircleShape circle;
    b2PolygonShape box;
    if (shape_ == Shape::Circle) {
        circle.m_p.Set(geom_.center.x, geom_.center.y);
        circle.m_radius = geom_.extent.x;
        fd.shape = &circle;
    } else {
        box.SetAsBox(geom_.extent.x, geom_.extent.y, b2Vec2(geom_.center.x, geom_.center.y), geom_.angle);
        fd.shape = &box;
    }
    fixture_ = body->CreateFixture(&fd);
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
}

void Collider::wake_touching() {
    // A static shape that appears or moves must wake resting bodies, or they would not notice.
    if (!fixture_ || !world_) return;
    b2Body* body = fixture_->GetBody();
    if (body->GetType() != b2_staticBody || !body->IsEnabled()) return;
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
    struct Waker final : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            if (f->GetBody()->GetType() != b2_staticBody) f->GetBody()->SetAwake(true);
            return true;
        }
    } waker;
    world_->b2().QueryAABB(&waker, fixture_->GetAABB(0));
}

void Collider::rebuild() {
    if (!fixture_) return;
    b2Body* body = fixture_->GetBody();
    body->DestroyFixture(fixture_);
    fixture_ = nullptr;
    geom_ = compute_geometry();
    make_fixture(body);
    if (rb_) rb_->apply_mass();
    wake_touching();
}

void Collider::apply_layer() {
    layer_ = object().layer();
    apply_filter(true);
}

void Collider::set_ignore_group(int group) {
    if (group < 0 || group > PhysicsWorld::kMaxIgnoreGroup) group = 0;
    if (group == group_) return;
    // Leaving a group lets pairs back in, which are looked for at once; joining only ends some.
    const bool leaving = group_ != 0;
    group_ = group;
    apply_filter(leaving);
}

void Collider::apply_filter(bool look_for_pairs) {
    if (!fixture_) return;
    b2Filter f = fixture_->GetFilterData();
    f.categoryBits = uint16_t(filter_layer(layer_));
    f.groupIndex = int16_t(-group_);
    fixture_->SetFilterData(f);  // refilters existing contacts
    b2Body* body = fixture_->GetBody();
    // New pairs are looked for at the start of the next step (not only after its solve).
    if (look_for_pairs) body->SetTransform(body->GetPosition(), body->GetAngle());
    // A sleeping body skips contact updates; a static one needs its neighbours awake.
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    else wake_touching();
}

void Collider::sync(uint64_t chain) {
    if (!fixture_) return;
    if (is_destroying()) {
        // Leaving at the end of the frame: out of the simulation now.
        detach();
        return;
    }
    if (object().layer() != layer_) apply_layer();
    if (chain == synced_chain_) return;
    synced_chain_ = chain;
    if (own_body_) {
        if (find_body()) {  // moved under a body
            detach();
            attach();
            return;
        }
        const Object& o = object();
        const Vec3 p = o.position();
        own_body_->SetTransform(b2Vec2(p.x, p.y), o.rotation() * kDeg2Rad);
    } else if (rb_ && &rb_->object() != &object() && find_body() != rb_) {  // moved to another body
        detach();
        attach();
        return;
    }
    const Geometry g = compute_geometry();
    if (g == geom_) {
        wake_touching();
        return;
    }
    rebuild();
}

void Collider::set_offset(Vec2 o) {
    offset_ = o;
    rebuild();
}

void Collider::set_trigger(bool on) {
    if (on == trigger_) return;
    trigger_ = on;
    rebuild();
}

void Collider::set_material(const PhysicsMaterial& m) {
    material_ = m;
    if (!fixture_) return;
    fixture_->SetFriction(std::max(m.friction, 0.0f));
    fixture_->SetRestitution(std::max(m.bounciness, 0.0f));
    // Contacts mix the two surfaces when they begin; mix again for those already touching.
    for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (c->GetFixtureA() == fixture_ || c->GetFixtureB() == fixture_) {
            c->ResetFriction();
            c->ResetRestitution();
        }
    }
}

Vec2 Collider::world_center() const {
    if (!fixture_) return object().transform_point(Vec3(offset_.x, offset_.y, 0)).xy();
    const b2Vec2 p = fixture_->GetBody()->GetWorldPoint(b2Vec2(geom_.center.x, geom_.center.y));
    return {p.x, p.y};
}

void CircleCollider::set_radius(float r) {
    extent_.x = extent_.y = std::max(r, 0.0f);
    rebuild();
}

void BoxCollider::set_size(Vec2 s) {
    extent_ = {std::max(s.x, 0.0f), std::max(s.y, 0.0f)};
    rebuild();
}

}  // namespace engine
