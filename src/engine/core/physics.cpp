#include "engine/core/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/app.h"
#include "engine/core/check.h"
#include "engine/core/collider.h"
#include "engine/core/physics_detail.h"
#include "engine/core/rigidbody.h"

// Box2D times every part of every step for its b2Profile (b2World::GetProfile), which the game
// never reads. Debian's libbox2d 2.4.1 has no switch for it, and on Linux each reading is a
// gettimeofday call: a dozen or more a step, 200 steps a game second, a fifth of a run that
// draws nothing. The library calls its timer through its exported symbols, so the program's own
// definitions below take their place (the usual ELF interposition, the way a program supplies
// its own malloc): a timer that costs nothing and reads 0. Everything in Box2D but the profile
// is untouched. The layout is the installed header's; other platforms keep Box2D's own timer.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.f; }
#endif

namespace engine {

namespace {

// A pair of colliders by their handle keys, smaller key first.
struct PairKey {
    uint64_t lo = 0, hi = 0;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        return size_t((k.lo * 0x9e3779b97f4a7c15ull) ^ (k.hi + 0x632be59bd9b4e019ull + (k.lo << 7)));
    }
};
PairKey make_key(uint64_t a, uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

// What Box2D told us, kept until the step's callbacks run. Normal and relative velocity are
// oriented from fixture a to fixture b.
struct ContactEvent {
    uint64_t a = 0, b = 0;
    bool begin = false;
    Vec2 point{}, normal{}, rel{};
};

// One touching pair of colliders as the callbacks know it.
struct Pair {
    Ref<Collider> a, b;  // a: the earlier collider
    uint64_t key_a = 0;
    uint32_t seq_a = 0, seq_b = 0;
    int touching = 0;       // Box2D contacts touching right now
    bool reported = false;  // an enter has gone out and no exit yet
    bool reported_trigger = false;
    bool changed = false;           // in this step's changed list
    Vec2 point{}, normal{}, rel{};  // first touch, oriented a → b
};

enum class CallKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

struct Call {
    CallKind kind;
    uint32_t seq_a, seq_b;
    Ref<Collider> a, b;
    Vec2 point, normal, rel;
};

Vec2 to_vec(const b2Vec2& v) { return {v.x, v.y}; }

// Sleeping bodies skip contact updates: whoever changes a filter wakes the bodies involved.
void wake(b2Body* b) {
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
}

// Box2D looks for new pairs of refiltered shapes only after the next step's solve; a transform
// set in place makes it look at the start of the next step, so a pair let back in touches at once.
void look_for_new_pairs(b2Body* b) { b->SetTransform(b->GetPosition(), b->GetAngle()); }

Collider* collider_of_key(uint64_t key) { return static_cast<Collider*>(static_cast<Component*>(resolve_key(key))); }

// Where a key does not fit in Box2D's user data: the numbers standing for keys, both ways.
constexpr bool kKeyFitsUserData = sizeof(uintptr_t) >= sizeof(uint64_t);
struct UserDataTable {
    std::unordered_map<uint64_t, uintptr_t> number_of;
    std::unordered_map<uintptr_t, uint64_t> key_of;
    uintptr_t next = 1;
};
UserDataTable& user_data_table() {
    static UserDataTable t;
    return t;
}

}  // namespace

namespace detail {

uintptr_t user_data_for(uint64_t key) {
    if constexpr (kKeyFitsUserData) {
        return uintptr_t(key);
    } else {
        if (key == 0) return 0;
        UserDataTable& t = user_data_table();
        auto [it, added] = t.number_of.try_emplace(key, 0);
        if (added) {
            // Numbers are not used again while a table entry holds them; 0 stays "none".
            while (t.next == 0 || t.key_of.count(t.next)) ++t.next;
            it->second = t.next++;
            t.key_of[it->second] = key;
        }
        return it->second;
    }
}

uint64_t key_from_user_data(uintptr_t data) {
    if constexpr (kKeyFitsUserData) {
        return uint64_t(data);
    } else {
        const UserDataTable& t = user_data_table();
        const auto it = t.key_of.find(data);
        return it == t.key_of.end() ? 0 : it->second;
    }
}

void drop_user_data(uint64_t key) {
    if constexpr (!kKeyFitsUserData) {
        UserDataTable& t = user_data_table();
        const auto it = t.number_of.find(key);
        if (it == t.number_of.end()) return;
        t.key_of.erase(it->second);
        t.number_of.erase(it);
    } else {
        (void)key;
    }
}

}  // namespace detail

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
    b2World world{b2Vec2(0.0f, -9.81f)};
    int velocity_iterations = 8;
    int position_iterations = 3;

    std::vector<std::string> layer_names{"Default"};
    std::vector<std::string> group_names;  // ignore group i + 1
    std::array<uint32_t, kMaxLayers> matrix{};
    std::unordered_set<PairKey, PairKeyHash> ignored;
    // Each collider's partners in `ignored`, so that forgetting one costs its own pairs only.
    std::unordered_map<uint64_t, std::unordered_set<uint64_t>> partners;

    void add_partners(uint64_t a, uint64_t b) {
        partners[a].insert(b);
        partners[b].insert(a);
    }
    void remove_partner(uint64_t of, uint64_t p) {
        auto it = partners.find(of);
        if (it == partners.end()) return;
        it->second.erase(p);
        if (it->second.empty()) partners.erase(it);
    }

    std::vector<Rigidbody*> bodies;    // registration order
    std::vector<Collider*> colliders;  // registration order
    uint32_t next_seq = 1;

    std::vector<ContactEvent> events, events_work;
    std::unordered_map<PairKey, Pair, PairKeyHash> pairs;
    std::vector<PairKey> changed;
    int reported_triggers = 0;
    std::vector<Call> calls, calls_work;

    Impl() {
        matrix.fill(0xffffffffu);
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    // ---- Box2D callbacks: record only, never touch the world or call game code ----
    void BeginContact(b2Contact* c) override { record(c, true); }
    void EndContact(b2Contact* c) override { record(c, false); }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const uint16_t la = fa->GetFilterData().categoryBits, lb = fb->GetFilterData().categoryBits;
        if (!((matrix[la] >> lb) & 1u)) return false;
        const int16_t ga = fa->GetFilterData().groupIndex;
        if (ga != 0 && ga == fb->GetFilterData().groupIndex) return false;
        if (!ignored.empty() && ignored.count(make_key(detail::key_from_user_data(fa->GetUserData().pointer),
                                                       detail::key_from_user_data(fb->GetUserData().pointer))))
            return false;
        return true;
    }

    void record(b2Contact* c, bool begin) {
        ContactEvent e;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        e.a = detail::key_from_user_data(fa->GetUserData().pointer);
        e.b = detail::key_from_user_data(fb->GetUserData().pointer);
        e.begin = begin;
        if (begin) {
            b2Body* ba = fa->GetBody();
            b2Body* bb = fb->GetBody();
            b2Vec2 p;
            const int n = c->GetManifold()->pointCount;
            if (n > 0) {
                b2WorldManifold wm;
                c->GetWorldManifold(&wm);
                p = n > 1 ? 0.5f * (wm.points[0] + wm.points[1]) : wm.points[0];
                e.normal = to_vec(wm.normal);
            } else {
                // Sensors carry no manifold: the midpoint of the two shapes is a fair "where".
                p = 0.5f * (fa->GetAABB(0).GetCenter() + fb->GetAABB(0).GetCenter());
            }
            e.point = to_vec(p);
            e.rel = to_vec(bb->GetLinearVelocityFromWorldPoint(p) - ba->GetLinearVelocityFromWorldPoint(p));
        }
        events.push_back(e);
    }

    // ---- after the step ----
    void absorb_events() {
        events_work.swap(events);
        for (const ContactEvent& e : events_work) {
            const PairKey k = make_key(e.a, e.b);
            Pair* p = nullptr;
            if (e.begin) {
                auto [it, inserted] = pairs.try_emplace(k);
                p = &it->second;
                if (inserted) {
                    Collider* ca = collider_of_key(e.a);
                    Collider* cb = collider_of_key(e.b);
                    if (!ca || !cb) {
                        pairs.erase(it);
                        continue;
                    }
                    if (ca->creation_order() > cb->creation_order()) std::swap(ca, cb);
                    p->a = ca;
                    p->b = cb;
                    p->key_a = key_of(ca);
                    p->seq_a = ca->creation_order();
                    p->seq_b = cb->creation_order();
                }
                ++p->touching;
                const bool flip = e.a != p->key_a;
                p->point = e.point;
                p->normal = flip ? -e.normal : e.normal;
                p->rel = flip ? -e.rel : e.rel;
            } else {
                auto it = pairs.find(k);
                if (it == pairs.end()) continue;
                p = &it->second;
                if (p->touching > 0) --p->touching;
            }
            if (!p->changed) {
                p->changed = true;
                changed.push_back(k);
            }
        }
        events_work.clear();
    }

    void push(CallKind kind, const Pair& p) {
        calls.push_back(Call{kind, p.seq_a, p.seq_b, p.a, p.b, p.point, p.normal, p.rel});
    }

    void set_reported(Pair& p, bool reported, bool trigger) {
        const bool was = p.reported && p.reported_trigger;
        p.reported = reported;
        p.reported_trigger = trigger;
        const bool is = reported && trigger;
        reported_triggers += int(is) - int(was);
    }

    // Compares what the callbacks last said about a pair with what is true now. Returns whether
    // the pair can be forgotten.
    bool evaluate(Pair& p) {
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        // A contact with a collider that is being destroyed ends silently for both sides.
        const bool alive = a && b && !a->is_destroying() && !b->is_destroying();
        const bool now = alive && p.touching > 0;
        const bool trig = now ? (a->is_trigger() || b->is_trigger()) : p.reported_trigger;
        if (p.reported && alive) {
            const CallKind exit = p.reported_trigger ? CallKind::TriggerExit : CallKind::CollisionExit;
            if (!now) {
                push(exit, p);
            } else if (trig != p.reported_trigger) {
                push(exit, p);
                push(trig ? CallKind::TriggerEnter : CallKind::CollisionEnter, p);
            } else if (trig) {
                push(CallKind::TriggerStay, p);
            }
        } else if (!p.reported && now) {
            push(trig ? CallKind::TriggerEnter : CallKind::CollisionEnter, p);
        }
        set_reported(p, now, trig);
        return p.touching == 0 || !a || !b;
    }

    void collect_calls() {
        // Stays of trigger pairs nothing happened to this step.
        if (reported_triggers > 0) {
            for (auto it = pairs.begin(); it != pairs.end();) {
                Pair& p = it->second;
                if (!p.changed && p.reported && p.reported_trigger && evaluate(p)) {
                    set_reported(p, false, false);
                    it = pairs.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const PairKey& k : changed) {
            auto it = pairs.find(k);
            if (it == pairs.end()) continue;
            it->second.changed = false;
            if (evaluate(it->second)) {
                set_reported(it->second, false, false);
                pairs.erase(it);
            }
        }
        changed.clear();
        std::sort(calls.begin(), calls.end(), [](const Call& x, const Call& y) {
            if (x.kind != y.kind) return x.kind < y.kind;
            if (x.seq_a != y.seq_a) return x.seq_a < y.seq_a;
            return x.seq_b < y.seq_b;
        });
    }
};

// ---- delivery ----

namespace {

Vec2 body_velocity(const Collider& c) {
    Rigidbody* rb = c.attached_rigidbody();
    return rb ? rb->velocity() : Vec2{};
}

void notify(Object& o, CallKind kind, Collider& other, const Collision& col) {
    // Index loop: a callback may add components to this object.
    for (size_t i = 0; i < o.components().size(); ++i) {
        if (o.is_destroying()) return;
        Component* comp = o.components()[i].get();
        if (!comp->is_active_and_enabled()) continue;
        switch (kind) {
            case CallKind::TriggerEnter: comp->on_trigger_enter(other); break;
            case CallKind::TriggerStay: comp->on_trigger_stay(other); break;
            case CallKind::TriggerExit: comp->on_trigger_exit(other); break;
            case CallKind::CollisionEnter: comp->on_collision_enter(col); break;
            case CallKind::CollisionExit: comp->on_collision_exit(col); break;
        }
    }
}

// One side of a call: `self` hears about `other`. `side_b` is set for the later collider,
// whose view matches the stored a → b orientation. A side that has been marked for destruction
// (also by the other side's callbacks just now) hears nothing, nor does a side whose partner has.
void deliver(const Call& call, Collider* self, Collider* other, bool side_b) {
    if (!self || !other || self->is_destroying() || other->is_destroying()) return;
    Collision col;
    col.collider = self;
    col.other = other;
    col.other_object = &other->object();
    col.other_rigidbody = other->attached_rigidbody();
    if (call.kind == CallKind::CollisionEnter) {
        col.point = call.point;
        // Stored: normal a → b, rel = v_b − v_a. Side a is pushed along −normal.
        col.normal = side_b ? call.normal : -call.normal;
        col.relative_velocity = side_b ? call.rel : -call.rel;
    } else if (call.kind == CallKind::CollisionExit) {
        col.relative_velocity = body_velocity(*self) - body_velocity(*other);
    }
    Object& own = self->object();
    notify(own, call.kind, *other, col);
    Rigidbody* rb = self->attached_rigidbody();
    if (rb && &rb->object() != &own && !rb->object().is_destroying()) notify(rb->object(), call.kind, *other, col);
}

}  // namespace

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(App& app) : app_(app), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not reach into it.
    for (Rigidbody* rb : impl_->bodies) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
        rb->colliders_.clear();
    }
    for (Collider* c : impl_->colliders) {
        c->world_ = nullptr;
        c->fixture_ = nullptr;
        c->own_body_ = nullptr;
        c->rb_ = nullptr;
    }
}

b2World& PhysicsWorld::b2() { return impl_->world; }
const b2World& PhysicsWorld::box2d_world() const { return impl_->world; }

void PhysicsWorld::add_body(Rigidbody* rb) { impl_->bodies.push_back(rb); }
void PhysicsWorld::remove_body(Rigidbody* rb) { std::erase(impl_->bodies, rb); }
void PhysicsWorld::add_collider(Collider* c) {
    c->seq_ = impl_->next_seq++;
    impl_->colliders.push_back(c);
}
void PhysicsWorld::remove_collider(Collider* c) { std::erase(impl_->colliders, c); }

void PhysicsWorld::forget_ignores(const Collider* c) {
    const uint64_t k = key_of(c);
    auto it = impl_->partners.find(k);
    if (it == impl_->partners.end()) return;
    const std::unordered_set<uint64_t> mine = std::move(it->second);
    impl_->partners.erase(it);
    for (uint64_t p : mine) {
        impl_->ignored.erase(make_key(k, p));
        impl_->remove_partner(p, k);
    }
}

uint32_t PhysicsWorld::layer_mask_of(int layer) const {
    return (layer >= 0 && layer < kMaxLayers) ? impl_->matrix[size_t(layer)] : 0u;
}

Vec2 PhysicsWorld::gravity() const { return to_vec(impl_->world.GetGravity()); }
void PhysicsWorld::set_gravity(Vec2 g) {
    impl_->world.SetGravity(b2Vec2(g.x, g.y));
    // Resting bodies must notice the change.
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}
void PhysicsWorld::set_iterations(int velocity, int position) {
    impl_->velocity_iterations = std::max(1, velocity);
    impl_->position_iterations = std::max(1, position);
}

int PhysicsWorld::layer(std::string name) {
    const int found = find_layer(name);
    if (found >= 0) return found;
    if (int(impl_->layer_names.size()) >= kMaxLayers) {
        app_.log().debug("physics: no room for layer '" + name + "', using Default");
        return 0;
    }
    impl_->layer_names.push_back(std::move(name));
    return int(impl_->layer_names.size()) - 1;
}

int PhysicsWorld::find_layer(std::string_view name) const {
    for (size_t i = 0; i < impl_->layer_names.size(); ++i)
        if (impl_->layer_names[i] == name) return int(i);
    return -1;
}

const std::string& PhysicsWorld::layer_name(int layer) const {
    static const std::string none;
    return (layer >= 0 && size_t(layer) < impl_->layer_names.size()) ? impl_->layer_names[size_t(layer)] : none;
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return;
    auto& m = impl_->matrix;
    const uint32_t before_a = m[size_t(a)], before_b = m[size_t(b)];
    if (collide) {
        m[size_t(a)] |= 1u << b;
        m[size_t(b)] |= 1u << a;
    } else {
        m[size_t(a)] &= ~(1u << b);
        m[size_t(b)] &= ~(1u << a);
    }
    if (m[size_t(a)] == before_a && m[size_t(b)] == before_b) return;
    // Existing contacts are filtered again at the next step; new pairs are looked for.
    for (b2Body* body = impl_->world.GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        wake(body);
    }
    if (b2Body* any = impl_->world.GetBodyList()) look_for_new_pairs(any);
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return false;
    return (impl_->matrix[size_t(a)] >> b) & 1u;
}

void PhysicsWorld::ignore(Collider* a, Collider* b, bool on) {
    if (!a || !b || a == b) return;
    const PairKey k = make_key(key_of(a), key_of(b));
    if (on) {
        if (!impl_->ignored.insert(k).second) return;
        impl_->add_partners(key_of(a), key_of(b));
        a->has_ignores_ = b->has_ignores_ = true;
        if (a->fixture_ && b->fixture_) {
            // Every contact of a is filtered again at the next step; the one with b fails.
            a->fixture_->Refilter();
            wake(a->fixture_->GetBody());
            wake(b->fixture_->GetBody());
        }
    } else {
        if (!impl_->ignored.erase(k)) return;
        impl_->remove_partner(key_of(a), key_of(b));
        impl_->remove_partner(key_of(b), key_of(a));
        // Touching the proxy makes the broad phase offer the pair again.
        if (a->fixture_) {
            a->fixture_->Refilter();
            wake(a->fixture_->GetBody());
            look_for_new_pairs(a->fixture_->GetBody());
        }
        if (b->fixture_) wake(b->fixture_->GetBody());
    }
}

int PhysicsWorld::ignore_group(std::string_view name) {
    auto& names = impl_->group_names;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i) + 1;
    if (int(names.size()) >= kMaxIgnoreGroup) {
        app_.log().debug("physics: no room for ignore group '" + std::string(name) + "'");
        return 0;
    }
    names.emplace_back(name);
    return int(names.size());
}

bool PhysicsWorld::is_ignored(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    if (a->ignore_group() != 0 && a->ignore_group() == b->ignore_group()) return true;
    return impl_->ignored.count(make_key(key_of(a), key_of(b))) != 0;
}

void PhysicsWorld::sync_transforms() {
    Impl& I = *impl_;
    for (size_t i = 0; i < I.bodies.size(); ++i) {
        Rigidbody* rb = I.bodies[i];
        b2Body* body = rb->body_;
        if (!body) continue;
        if (rb->is_destroying()) {
            // Leaving at the end of the frame: out of the simulation now.
            if (body->IsEnabled()) body->SetEnabled(false);
            continue;
        }
        if (!body->IsEnabled()) continue;  // synced when enabled again
        const uint64_t chain = detail::transform_chain_key(&rb->object());
        if (chain == rb->synced_chain_) continue;
        const Object& o = rb->object();
        const Vec3 p = o.position();
        body->SetTransform(b2Vec2(p.x, p.y), o.rotation() * kDeg2Rad);
        if (body->GetType() != b2_staticBody) body->SetAwake(true);
        rb->z_ = p.z;
        rb->synced_chain_ = chain;
    }
    for (size_t i = 0; i < I.colliders.size(); ++i) {
        Collider* c = I.colliders[i];
        if (c->fixture_) c->sync(detail::transform_chain_key(&c->object()));
    }
}

std::vector<Collider*> PhysicsWorld::overlap_circle(Vec2 center, float radius, uint32_t layer_mask,
                                                    bool include_triggers) {
    std::vector<Collider*> out;
    if (radius < 0) return out;
    sync_transforms();
    struct Query final : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } q;
    b2AABB box;
    box.lowerBound = b2Vec2(center.x - radius, center.y - radius);
    box.upperBound = b2Vec2(center.x + radius, center.y + radius);
    impl_->world.QueryAABB(&q, box);
    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform xf(b2Vec2(center.x, center.y), b2Rot(0.0f));
    for (b2Fixture* f : q.found) {
        if (f->IsSensor() && !include_triggers) continue;
        if (!(layer_mask & layer_bit(f->GetFilterData().categoryBits))) continue;
        if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) continue;
        Collider* c = collider_of_key(detail::key_from_user_data(f->GetUserData().pointer));
        if (!c || c->is_destroying()) continue;
        out.push_back(c);
    }
    std::sort(out.begin(), out.end(),
              [](const Collider* x, const Collider* y) { return x->creation_order() < y->creation_order(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int PhysicsWorld::body_count() const { return impl_->world.GetBodyCount(); }

void PhysicsWorld::step(float dt) {
    Impl& I = *impl_;
    sync_transforms();
    I.world.Step(dt, I.velocity_iterations, I.position_iterations);

    // Bodies → objects. Through the object setters, so parents are respected.
    for (size_t i = 0; i < I.bodies.size(); ++i) {
        Rigidbody* rb = I.bodies[i];
        b2Body* body = rb->body_;
        if (!body || body->GetType() == b2_staticBody || !body->IsAwake() || !body->IsEnabled()) continue;
        Object& o = rb->object();
        const b2Vec2 p = body->GetPosition();
        o.set_position(Vec3(p.x, p.y, rb->z_));
        o.set_rotation(body->GetAngle() * kRad2Deg);
        rb->synced_chain_ = detail::transform_chain_key(&o);
        for (Collider* c : rb->colliders_)
            c->synced_chain_ = &c->object() == &o ? rb->synced_chain_ : detail::transform_chain_key(&c->object());
    }

    if (I.events.empty() && I.reported_triggers == 0) return;
    I.absorb_events();
    I.collect_calls();
    if (I.calls.empty()) return;
    // Contact callbacks are physics-step callbacks: time().in_physics_step holds while they run.
    RIMSHOT_ASSERT(app_.time().in_physics_step,
                   "contact callbacks run inside the frame's physics step (PhysicsWorld::step is App::frame's)");
    // Callbacks may toggle colliders (which records new events) but never run a step.
    I.calls_work.swap(I.calls);
    for (const Call& call : I.calls_work) {
        deliver(call, call.a.get(), call.b.get(), false);
        deliver(call, call.b.get(), call.a.get(), true);
    }
    I.calls_work.clear();
}

}  // namespace engine
