/*
 * Animates values from a start to an end over time. Factories take a pooled slot through make(),
 * store typed get and set closures unless the tween is a bare timer, and return it for chained
 * settings. advance() steps the live tweens in creation order: step() uses up the delay, begin()
 * fixes the start value, apply() writes the eased value through the setter, and finish() runs the
 * completion callback. Death only clears a flag; compact() frees the slots later, outside any
 * walk, so callbacks may kill and make tweens during one.
 */
#include "engine/core/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/random.h"

namespace engine {

namespace {

// Deltas arrive as floats, so a loop of 1 s made of 60 steps of 1/60 may fall a hair short of
// the duration; within this fraction of it the loop counts as finished on that frame.
constexpr double kEndTolerance = 1e-6;
// The same slack for delays, in seconds.
constexpr double kDelayTolerance = 1e-6;
// Endless yoyo loops only need the parity of the loop counter; keep it far from overflow.
constexpr int kLoopWrap = 1 << 30;

Object* object_at(uint64_t key) { return static_cast<Object*>(resolve_key(key)); }

}  // namespace

// ---- Tween: chainable settings ----

Tween& Tween::delay(float seconds) {
    // Replaces what is left of the delay rather than adding to it, and has no effect once the
    // tween has started. Zero, negative and NaN delays all become 0.
    if (!started_) delay_left_ = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::ease(Ease e) { return ease(e, ease_default_overshoot(e), ease_default_period(e)); }

Tween& Tween::ease(Ease e, float overshoot) { return ease(e, overshoot, ease_default_period(e)); }

Tween& Tween::ease(Ease e, float overshoot, float period) {
    ease_ = e;
    overshoot_ = overshoot;
    period_ = period;
    return *this;
}

Tween& Tween::loops(int count, LoopType type) {
    // Any negative count means endless and is stored as -1; 0 becomes 1, so a counted tween plays
    // at least once.
    loops_ = count < 0 ? -1 : std::max(1, count);
    loop_type_ = type;
    return *this;
}

Tween& Tween::on_complete(std::function<void()> fn) {
    // Called once, after the final value has been written. A tween that is killed without
    // completing, or whose target is gone, ends without calling it.
    on_complete_ = std::move(fn);
    return *this;
}

Tween& Tween::on_update(std::function<void()> fn) {
    on_update_ = std::move(fn);
    return *this;
}

Tween& Tween::unscaled(bool on) {
    unscaled_ = on;
    return *this;
}

Tween& Tween::relative(bool on) {
    // Read once, when the tween begins: setting it later changes nothing.
    relative_ = on;
    return *this;
}

void Tween::set_from(Kind k, Value v) {
    // A start value of another type than the tween's own would be read as garbage channels.
    if (k != kind_) return;
    from_ = v;
    has_from_ = true;
}

Tween& Tween::from(float v) {
    set_from(Kind::Float, Value{{v, 0, 0, 0}});
    return *this;
}
Tween& Tween::from(engine::Vec2 v) {
    set_from(Kind::Vec2, Value{{v.x, v.y, 0, 0}});
    return *this;
}
Tween& Tween::from(engine::Vec3 v) {
    set_from(Kind::Vec3, Value{{v.x, v.y, v.z, 0}});
    return *this;
}
Tween& Tween::from(engine::Color v) {
    set_from(Kind::Color, Value{{v.r, v.g, v.b, v.a}});
    return *this;
}

// ---- TweenManager ----

namespace {

int channel_count(uint8_t kind_index) {
    // Kind order: None, Float, Vec2, Vec3, Color.
    static constexpr int kCounts[] = {0, 1, 2, 3, 4};
    // Indexed without a check: a new kind needs its count here, at the position of its enum value.
    return kCounts[kind_index];
}

}  // namespace

TweenManager::TweenManager(App& app) : app_(app) {}

TweenManager::~TweenManager() = default;

bool TweenManager::target_alive(const Tween& t) { return t.key_ == 0 || resolve_key(t.key_) != nullptr; }

Tween& TweenManager::make(uint64_t key, float duration) {
    // Kills made outside advance() leave dead entries behind, so a long run of kill and make
    // between frames is tidied here: 65 dead of 129 entries compact, 65 of 130 do not. During a
    // walk this would shift the entries being indexed.
    if (walking_ == 0 && dead_in_order_ > 64 && dead_in_order_ * 2 > order_.size()) compact();
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = uint32_t(pool_.size());
        // Callers up the stack may hold a Tween& while a callback of theirs makes a new tween, so
        // growing the pool must leave existing tweens at their addresses.
        pool_.emplace_back();
    }
    Tween& t = pool_[slot];
    // Fresh settings, but the shake buffer keeps its capacity for the next shake.
    std::vector<Vec3> points = std::move(t.shake_points_);
    points.clear();
    // The reset below wipes the generation, so it is saved and raised by one: handles to the
    // slot's earlier tween stop matching. It skips 0 on wrap-around because is_alive() takes 0 for
    // an empty handle.
    const uint32_t gen = t.generation_;
    t = Tween();
    t.shake_points_ = std::move(points);
    t.generation_ = gen + 1 == 0 ? 1 : gen + 1;
    t.slot_ = slot;
    t.key_ = key;
    t.alive_ = true;
    t.duration_ = duration > 0 ? duration : 0;
    t.unscaled_ = default_unscaled_;
    order_.push_back({key, slot});
    ++live_;
    return t;
}

Tween& TweenManager::to_float(uint64_t key, std::function<float()> get, std::function<void(float)> set, float end,
                              float duration) {
    Tween& t = make(key, duration);
    // kind_ and the type held in access_ must be set as a pair: begin() and apply() pick std::get
    // by the kind, and std::get throws when the variant holds another type.
    t.kind_ = Tween::Kind::Float;
    t.end_ = Tween::Value{{end, 0, 0, 0}};
    t.access_ = Tween::Access<float>{std::move(get), std::move(set)};
    return t;
}

Tween& TweenManager::to_vec2(uint64_t key, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end,
                             float duration) {
    Tween& t = make(key, duration);
    t.kind_ = Tween::Kind::Vec2;
    t.end_ = Tween::Value{{end.x, end.y, 0, 0}};
    t.access_ = Tween::Access<Vec2>{std::move(get), std::move(set)};
    return t;
}

Tween& TweenManager::to_vec3(uint64_t key, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                             float duration) {
    Tween& t = make(key, duration);
    t.kind_ = Tween::Kind::Vec3;
    t.end_ = Tween::Value{{end.x, end.y, end.z, 0}};
    t.access_ = Tween::Access<Vec3>{std::move(get), std::move(set)};
    return t;
}

Tween& TweenManager::to_color(uint64_t key, std::function<Color()> get, std::function<void(Color)> set, Color end,
                              float duration) {
    Tween& t = make(key, duration);
    t.kind_ = Tween::Kind::Color;
    t.end_ = Tween::Value{{end.r, end.g, end.b, end.a}};
    t.access_ = Tween::Access<Color>{std::move(get), std::move(set)};
    return t;
}

Tween& TweenManager::timer(uint64_t key, float duration) {
    Tween& t = make(key, duration);
    // With no channels nothing is read or written, but delay, loops and callbacks run as for any
    // other tween.
    t.kind_ = Tween::Kind::None;
    return t;
}

void TweenManager::build_shake(Tween& t, float duration, Vec3 strength, float vibrato, float randomness, bool fade_out,
                               bool one_axis) {
    t.shake_ = true;
    t.ease_ = Ease::Linear;
    Random& rng = app_.random();
    randomness = std::clamp(randomness, 0.f, 180.f);
    // At most 90 degrees, so the cosine that shortens a lone-axis swing stays between 0 and 1 up
    // to rounding and cannot undo the sign flip.
    const float axis_deviation = std::min(randomness, 90.f);
    // vibrato is turns per second: 10 over 0.5 s gives 5 points. At least two are needed, one
    // swing and the way home, and the fade below divides by turns - 1.
    const int turns = std::max(2, int(vibrato * duration));

    // The x/y plane shakes along a direction that turns about half a circle each time, give or
    // take `randomness`. A lone axis (a float, z, or a plane with one zero strength) flips sign
    // each time instead, and `randomness` tilts each swing off the axis, shortening it; that
    // keeps a one-axis shake from fading to nothing when a random direction lies across it.
    const bool plane = !one_axis && strength.x != 0 && strength.y != 0;
    float angle = rng.range(0.f, 360.f);
    float sign_xy = rng.chance(0.5f) ? 1.f : -1.f;
    float sign_z = rng.chance(0.5f) ? 1.f : -1.f;
    auto& pts = t.shake_points_;
    pts.clear();
    pts.reserve(size_t(turns));
    for (int k = 0; k < turns; ++k) {
        if (k == turns - 1) {
            pts.push_back({});  // the last turn comes home
            break;
        }
        // With 5 turns the fade gives 1, 0.75, 0.5 and 0.25 before the last point at zero.
        const float m = fade_out ? float(turns - 1 - k) / float(turns - 1) : 1.f;
        if (k > 0) {
            // From 30 degrees with a randomness of 90 the next direction lies between 120 and 300.
            angle += 180.f + rng.range(-randomness, randomness);
            sign_xy = -sign_xy;
            sign_z = -sign_z;
        }
        Vec3 p;
        if (one_axis) {
            p.x = sign_xy * std::cos(rng.range(-axis_deviation, axis_deviation) * kDeg2Rad) * strength.x * m;
        } else {
            if (plane) {
                p.x = std::cos(angle * kDeg2Rad) * strength.x * m;
                p.y = std::sin(angle * kDeg2Rad) * strength.y * m;
            } else if (strength.x != 0 || strength.y != 0) {
                // Exactly one of the two strengths is zero here, so this single factor moves one
                // axis.
                const float s = sign_xy * std::cos(rng.range(-axis_deviation, axis_deviation) * kDeg2Rad) * m;
                p.x = s * strength.x;
                p.y = s * strength.y;
            }
            if (strength.z != 0)
                p.z = sign_z * std::cos(rng.range(-axis_deviation, axis_deviation) * kDeg2Rad) * strength.z * m;
        }
        pts.push_back(p);
    }
}

Tween& TweenManager::shake_float(uint64_t key, std::function<float()> get, std::function<void(float)> set,
                                 float duration, float strength, float vibrato, float randomness, bool snapping,
                                 bool fade_out) {
    // The end value of 0 is not used: apply() moves a shake around its start value and does not
    // read end_.
    Tween& t = to_float(key, std::move(get), std::move(set), 0.f, duration);
    build_shake(t, t.duration_, {strength, 0, 0}, vibrato, randomness, fade_out, true);
    t.snapping_ = snapping;
    return t;
}

Tween& TweenManager::shake_vec3(uint64_t key, std::function<Vec3()> get, std::function<void(Vec3)> set, float duration,
                                Vec3 strength, float vibrato, float randomness, bool snapping, bool fade_out) {
    Tween& t = to_vec3(key, std::move(get), std::move(set), {}, duration);
    build_shake(t, t.duration_, strength, vibrato, randomness, fade_out, false);
    t.snapping_ = snapping;
    return t;
}

// ---- object transforms ----

namespace {

// Captures the key, not the object, so a tween that outlives its target reads zero instead of
// following a dangling pointer.
std::function<Vec3()> world_pos_getter(uint64_t k) {
    return [k] {
        Object* o = object_at(k);
        return o ? o->position() : Vec3{};
    };
}
std::function<Vec3()> local_pos_getter(uint64_t k) {
    return [k] {
        Object* o = object_at(k);
        return o ? o->local_position() : Vec3{};
    };
}

}  // namespace

Tween& TweenManager::move(Object& o, Vec3 end, float duration) {
    const uint64_t k = key_of(&o);
    return to_vec3(
        k, world_pos_getter(k),
        [k](Vec3 v) {
            if (Object* ob = object_at(k)) ob->set_position(v);
        },
        end, duration);
}

Tween& TweenManager::move_local(Object& o, Vec3 end, float duration) {
    const uint64_t k = key_of(&o);
    return to_vec3(
        k, local_pos_getter(k),
        [k](Vec3 v) {
            if (Object* ob = object_at(k)) ob->set_local_position(v);
        },
        end, duration);
}

namespace {

// One axis of the world (local = false) or local position as a float tween's getter and setter.
// The captures stay within 16 bytes so std::function keeps them inline (no allocation).
struct AxisRef {
    uint64_t key;
    uint8_t axis;  // 0 x, 1 y, 2 z
    bool local;
    Vec3 read(const Object& o) const { return local ? o.local_position() : o.position(); }
};

float& component(Vec3& v, uint8_t axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

std::pair<std::function<float()>, std::function<void(float)>> axis_access(uint64_t k, uint8_t axis, bool local) {
    const AxisRef r{k, axis, local};
    static_assert(sizeof(AxisRef) <= 16);
    auto get = [r] {
        Object* o = object_at(r.key);
        if (!o) return 0.f;
        Vec3 p = r.read(*o);
        return component(p, r.axis);
    };
    auto set = [r](float v) {
        Object* o = object_at(r.key);
        if (!o) return;
        // Rereads the whole position at each write and changes one axis, so separate tweens on x
        // and y of one object can run at the same time without undoing each other.
        Vec3 p = r.read(*o);
        component(p, r.axis) = v;
        if (r.local) o->set_local_position(p);
        else o->set_position(p);
    };
    return {get, set};
}

}  // namespace

Tween& TweenManager::move_x(Object& o, float end, float duration) {
    auto [g, s] = axis_access(key_of(&o), 0, false);
    return to_float(key_of(&o), std::move(g), std::move(s), end, duration);
}
Tween& TweenManager::move_y(Object& o, float end, float duration) {
    auto [g, s] = axis_access(key_of(&o), 1, false);
    return to_float(key_of(&o), std::move(g), std::move(s), end, duration);
}
Tween& TweenManager::move_z(Object& o, float end, float duration) {
    auto [g, s] = axis_access(key_of(&o), 2, false);
    return to_float(key_of(&o), std::move(g), std::move(s), end, duration);
}
Tween& TweenManager::move_local_x(Object& o, float end, float duration) {
    auto [g, s] = axis_access(key_of(&o), 0, true);
    return to_float(key_of(&o), std::move(g), std::move(s), end, duration);
}
Tween& TweenManager::move_local_y(Object& o, float end, float duration) {
    auto [g, s] = axis_access(key_of(&o), 1, true);
    return to_float(key_of(&o), std::move(g), std::move(s), end, duration);
}
Tween& TweenManager::move_local_z(Object& o, float end, float duration) {
    auto [g, s] = axis_access(key_of(&o), 2, true);
    return to_float(key_of(&o), std::move(g), std::move(s), end, duration);
}

Tween& TweenManager::rotate(Object& o, float end_degrees, float duration) {
    const uint64_t k = key_of(&o);
    // Angles are blended as plain numbers with no shortest way round: from 350 to 10 turns back
    // through 340 degrees.
    return to_float(
        k,
        [k] {
            Object* ob = object_at(k);
            return ob ? ob->rotation() : 0.f;
        },
        [k](float v) {
            if (Object* ob = object_at(k)) ob->set_rotation(v);
        },
        end_degrees, duration);
}

Tween& TweenManager::rotate_local(Object& o, float end_degrees, float duration) {
    const uint64_t k = key_of(&o);
    return to_float(
        k,
        [k] {
            Object* ob = object_at(k);
            return ob ? ob->local_rotation() : 0.f;
        },
        [k](float v) {
            if (Object* ob = object_at(k)) ob->set_local_rotation(v);
        },
        end_degrees, duration);
}

namespace {

std::function<Vec3()> scale_getter(uint64_t k) {
    return [k] {
        Object* o = object_at(k);
        return o ? o->local_scale() : Vec3::one();
    };
}
std::function<void(Vec3)> scale_setter(uint64_t k) {
    return [k](Vec3 v) {
        if (Object* o = object_at(k)) o->set_local_scale(v);
    };
}

}  // namespace

Tween& TweenManager::scale(Object& o, Vec3 end, float duration) {
    const uint64_t k = key_of(&o);
    return to_vec3(k, scale_getter(k), scale_setter(k), end, duration);
}

Tween& TweenManager::scale(Object& o, float end, float duration) { return scale(o, Vec3{end, end, end}, duration); }

Tween& TweenManager::shake_position(Object& o, float duration, Vec3 strength, float vibrato, float randomness,
                                    bool snapping, bool fade_out) {
    const uint64_t k = key_of(&o);
    // Each write is the position read at the start plus an offset, so a move made by other code
    // during the shake is overwritten.
    return shake_vec3(
        k, local_pos_getter(k),
        [k](Vec3 v) {
            if (Object* ob = object_at(k)) ob->set_local_position(v);
        },
        duration, strength, vibrato, randomness, snapping, fade_out);
}

Tween& TweenManager::shake_position(Object& o, float duration, float strength, float vibrato, float randomness,
                                    bool snapping, bool fade_out) {
    return shake_position(o, duration, Vec3{strength, strength, 0}, vibrato, randomness, snapping, fade_out);
}

Tween& TweenManager::shake_rotation(Object& o, float duration, float strength_degrees, float vibrato, float randomness,
                                    bool fade_out) {
    const uint64_t k = key_of(&o);
    return shake_float(
        k,
        [k] {
            Object* ob = object_at(k);
            return ob ? ob->local_rotation() : 0.f;
        },
        [k](float v) {
            if (Object* ob = object_at(k)) ob->set_local_rotation(v);
        },
        duration, strength_degrees, vibrato, randomness, false, fade_out);
}

Tween& TweenManager::shake_scale(Object& o, float duration, Vec3 strength, float vibrato, float randomness,
                                 bool fade_out) {
    const uint64_t k = key_of(&o);
    return shake_vec3(k, scale_getter(k), scale_setter(k), duration, strength, vibrato, randomness, false, fade_out);
}

Tween& TweenManager::shake_scale(Object& o, float duration, float strength, float vibrato, float randomness,
                                 bool fade_out) {
    return shake_scale(o, duration, Vec3{strength, strength, 0}, vibrato, randomness, fade_out);
}

// ---- running ----

bool TweenManager::begin(Tween& t) {
    // Runs once, when the delay is over or skipped, so without from() the start is whatever the
    // target holds by then and not what it held when the tween was made. Later loops reuse start_.
    const int n = channel_count(uint8_t(t.kind_));
    if (t.has_from_) {
        t.start_ = t.from_;
    } else {
        Tween::Value v;
        switch (t.kind_) {
            case Tween::Kind::None: break;
            case Tween::Kind::Float:
                if (auto& a = std::get<Tween::Access<float>>(t.access_); a.get) v.v[0] = a.get();
                break;
            case Tween::Kind::Vec2:
                if (auto& a = std::get<Tween::Access<Vec2>>(t.access_); a.get) {
                    Vec2 g = a.get();
                    v = Tween::Value{{g.x, g.y, 0, 0}};
                }
                break;
            case Tween::Kind::Vec3:
                if (auto& a = std::get<Tween::Access<Vec3>>(t.access_); a.get) {
                    Vec3 g = a.get();
                    v = Tween::Value{{g.x, g.y, g.z, 0}};
                }
                break;
            case Tween::Kind::Color:
                if (auto& a = std::get<Tween::Access<Color>>(t.access_); a.get) {
                    Color g = a.get();
                    v = Tween::Value{{g.r, g.g, g.b, g.a}};
                }
                break;
        }
        t.start_ = v;
    }
    // Turns the offset into an absolute end just this once: start 5 and end 3 give 8. Later loops
    // therefore replay the same span rather than moving on from where the last one ended.
    if (t.relative_ && !t.shake_)
        for (int c = 0; c < n; ++c) t.end_.v[c] += t.start_.v[c];
    t.started_ = true;
    return t.alive_;  // the getter is game code and may have killed the tween
}

void TweenManager::apply(Tween& t, float u) {
    const int n = channel_count(uint8_t(t.kind_));
    if (n == 0) return;
    Tween::Value val;
    if (t.shake_) {
        const auto& pts = t.shake_points_;
        // Both ends of a shake give the exact start value, unrounded even with snapping, so the
        // target comes to rest where it was.
        if (u <= 0.f || u >= 1.f || pts.empty()) {
            val = t.start_;
        } else {
            // Clamped because overshooting eases leave the range 0 to 1, and a negative product
            // would be converted to an invalid index.
            const float p = clamp01(engine::ease(t.ease_, u, t.overshoot_, t.period_));
            const float s = p * float(pts.size());
            // Five points at p = 0.5 give s = 2.5: segment 2, half-way from point 1 to point 2.
            // Segment 0 starts from a zero offset. The min covers p = 1, where s equals the point
            // count and the last point is reached with a fraction of 1.
            const size_t i = std::min(size_t(s), pts.size() - 1);
            const Vec3 a = i == 0 ? Vec3{} : pts[i - 1];
            const Vec3 off = lerp(a, pts[i], s - float(i));
            const float o[3] = {off.x, off.y, off.z};
            for (int c = 0; c < n; ++c) {
                val.v[c] = t.start_.v[c] + (c < 3 ? o[c] : 0.f);
                if (t.snapping_) val.v[c] = std::round(val.v[c]);
            }
        }
    } else {
        const float e = engine::ease(t.ease_, u, t.overshoot_, t.period_);
        for (int c = 0; c < n; ++c) {
            // The ends are assigned, not computed: a + (b - a) * 1 need not equal b in floats.
            if (e == 0.f) val.v[c] = t.start_.v[c];
            else if (e == 1.f) val.v[c] = t.end_.v[c];
            else val.v[c] = t.start_.v[c] + (t.end_.v[c] - t.start_.v[c]) * e;
        }
    }
    // The setter is game code and may kill this tween, so callers check alive_ again before going
    // on.
    const float* v = val.v;
    switch (t.kind_) {
        case Tween::Kind::None: break;
        case Tween::Kind::Float:
            if (auto& a = std::get<Tween::Access<float>>(t.access_); a.set) a.set(v[0]);
            break;
        case Tween::Kind::Vec2:
            if (auto& a = std::get<Tween::Access<Vec2>>(t.access_); a.set) a.set({v[0], v[1]});
            break;
        case Tween::Kind::Vec3:
            if (auto& a = std::get<Tween::Access<Vec3>>(t.access_); a.set) a.set({v[0], v[1], v[2]});
            break;
        case Tween::Kind::Color:
            if (auto& a = std::get<Tween::Access<Color>>(t.access_); a.set) a.set({v[0], v[1], v[2], v[3]});
            break;
    }
}

void TweenManager::kill_quietly(Tween& t) {
    if (!t.alive_) return;
    // The entry and its closures stay until compact(), which lets a tween be killed from inside
    // one of its own callbacks during a walk.
    t.alive_ = false;
    --live_;
    ++dead_in_order_;
}

void TweenManager::finish(Tween& t, bool last_leg_backward) {
    apply(t, last_leg_backward ? 0.f : 1.f);
    if (t.alive_ && t.on_update_) t.on_update_();
    if (!t.alive_) return;  // killed from its own update callback
    // Dead before the callback runs, so killing the tween from there does nothing and completion
    // cannot run twice.
    kill_quietly(t);
    // Moved out first: the callback may make new tweens, and this slot's closures must not be
    // what is running if anything resets them.
    if (auto fn = std::move(t.on_complete_)) fn();
}

void TweenManager::step(Tween& t, double dt) {
    if (!t.started_) {
        // With 0.02 s left and a step of 0.05 s the delay ends and 0.03 s goes to the animation. A
        // tween with no delay plays the whole of its first step.
        t.delay_left_ -= dt;
        if (t.delay_left_ > kDelayTolerance) return;
        dt = std::max(0.0, -t.delay_left_);  // the part of this frame past the delay already counts
        t.delay_left_ = 0;
        if (!target_alive(t)) {
            kill_quietly(t);
            return;
        }
        if (!begin(t)) return;
    }
    const bool yoyo = t.loop_type_ == LoopType::Yoyo;
    const double d = t.duration_;
    t.elapsed_ += dt;
    // A long frame can end several loops: 2.5 s into a 1 s loop ends two and carries 0.5 s over.
    // At 0.9999995 s the tolerance counts the loop as ended, and the carry is held at 0 instead of
    // going negative.
    if (d <= 0 || t.elapsed_ >= d * (1.0 - kEndTolerance)) {
        // One or more loops end in this step. A zero-length tween ends one loop per step.
        int64_t legs = d <= 0 ? 1 : std::max<int64_t>(1, int64_t(std::floor(t.elapsed_ / d + kEndTolerance)));
        const bool counted = t.loops_ > 0;
        if (counted && t.loops_done_ + legs >= t.loops_) {
            // Two yoyo loops end on index 1, a backward one, so the tween finishes at its start
            // value; three end on index 2 and finish at the end value.
            const int last = t.loops_ - 1;  // index of the final loop
            t.loops_done_ = t.loops_;
            if (!target_alive(t)) {
                kill_quietly(t);
                return;
            }
            finish(t, yoyo && last % 2 == 1);
            return;
        }
        // Both terms are below 2^30, so the sum is at most 2^31 - 2 and fits an int; subtracting
        // an even wrap keeps the parity that yoyo needs.
        t.loops_done_ += int(legs % kLoopWrap);
        if (t.loops_done_ >= kLoopWrap) t.loops_done_ -= kLoopWrap;  // kLoopWrap is even
        t.elapsed_ = d <= 0 ? 0 : std::max(0.0, t.elapsed_ - double(legs) * d);
    }
    // A lost target ends the tween without a last write or any callback.
    if (!target_alive(t)) {
        kill_quietly(t);
        return;
    }
    // Loops are counted from 0, so odd ones run backward: a quarter of the way through loop 1, u
    // is 0.75. The ease is applied to the mirrored u, so the way back retraces the same curve. A
    // zero-length yoyo jumps between its two ends, one per step.
    const bool backward = yoyo && (t.loops_done_ % 2 == 1);
    float u = d <= 0 ? 1.f : float(std::min(1.0, t.elapsed_ / d));
    if (backward) u = 1.f - u;
    apply(t, u);
    if (t.alive_ && t.on_update_) t.on_update_();
}

void TweenManager::advance(float real_dt, float game_dt) {
    if (advancing_) return;  // a callback driving a frame must not re-enter the walk
    advancing_ = true;
    // Holds off compact() during the walk, so index i keeps naming the same entry even when
    // callbacks kill tweens or append new ones.
    ++walking_;
    // Negative and NaN deltas count as 0. A zero delta still steps: with game time frozen, a tween
    // whose delay is over begins and writes its first value.
    const double real = real_dt > 0 ? real_dt : 0;
    const double game = game_dt > 0 ? game_dt : 0;
    // Tweens made by callbacks land past `n` and wait for the next call.
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = pool_[order_[i].slot];
        if (!t.alive_) continue;
        step(t, t.unscaled_ ? real : game);
    }
    --walking_;
    advancing_ = false;
    compact();
}

// Drops the closures and whatever they hold now instead of when the slot is next used, but leaves
// the shake buffer for make() to recycle. Must run once for each dead tween, or its slot would be
// handed out twice; compact() ensures this, as a slot in use has a single entry in order_.
void TweenManager::release(Tween& t) {
    t.access_ = std::monostate{};
    t.on_complete_ = nullptr;
    t.on_update_ = nullptr;
    free_.push_back(t.slot_);
}

void TweenManager::compact() {
    // Survivors keep their creation order: A, dead B, C becomes A, C, with w never ahead of r.
    // During a walk the entries must stay put, so the dead wait for a later call.
    if (dead_in_order_ == 0 || walking_ > 0) return;
    size_t w = 0;
    for (size_t r = 0; r < order_.size(); ++r) {
        Tween& t = pool_[order_[r].slot];
        if (t.alive_) order_[w++] = order_[r];
        else release(t);
    }
    order_.resize(w);
    dead_in_order_ = 0;
}

// ---- stopping and asking ----

void TweenManager::complete_now(Tween& t) {
    if (!target_alive(t)) {
        kill_quietly(t);
        return;
    }
    // A tween still in its delay skips the rest, but must begin all the same: finish() needs the
    // start value for a backward ending and the resolved end for a relative one.
    if (!t.started_) {
        t.delay_left_ = 0;
        if (!begin(t)) return;
    }
    const bool yoyo = t.loop_type_ == LoopType::Yoyo;
    // Endless tweens finish the loop they are in; counted ones jump to the end of the last.
    const bool backward = yoyo && (t.loops_ < 0 ? t.loops_done_ % 2 == 1 : (t.loops_ - 1) % 2 == 1);
    finish(t, backward);
}

void TweenManager::kill(TweenHandle h, bool complete) {
    Tween* t = find(h);
    if (!t) return;
    if (complete) complete_now(*t);
    else kill_quietly(*t);
}

void TweenManager::kill(uint64_t key, bool complete) {
    // Key 0 is shared by tweens of no object, so it names no target; those are reached by handle
    // or by kill_all().
    if (key == 0) return;
    // Tweens that completion callbacks make meanwhile are new animations and stay.
    ++walking_;
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        if (order_[i].key != key) continue;
        Tween& t = pool_[order_[i].slot];
        if (!t.alive_) continue;
        if (complete) complete_now(t);
        else kill_quietly(t);
    }
    --walking_;
}

void TweenManager::kill_all(bool complete) {
    // As in the walk by key, completion callbacks may kill or make tweens; the new ones lie past n
    // and survive.
    ++walking_;
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = pool_[order_[i].slot];
        if (!t.alive_) continue;
        if (complete) complete_now(t);
        else kill_quietly(t);
    }
    --walking_;
}

bool TweenManager::is_tweening(uint64_t key) const {
    if (key == 0) return false;
    // Counts tweens that are still in their delay. Dead entries can linger in the list until
    // compact(), hence the alive_ test.
    for (const Entry& e : order_)
        if (e.key == key && pool_[e.slot].alive_) return true;
    return false;
}

bool TweenManager::is_alive(TweenHandle h) const {
    // The slot alone is not enough, as it is reused: the generation tells this tween from later
    // ones in the same place, and alive_ rules out one that died but whose slot has not been taken
    // again.
    return h.generation != 0 && h.slot < pool_.size() && pool_[h.slot].generation_ == h.generation &&
           pool_[h.slot].alive_;
}

Tween* TweenManager::find(TweenHandle h) { return is_alive(h) ? &pool_[h.slot] : nullptr; }

}  // namespace engine
