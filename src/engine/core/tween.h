#pragma once
// Tweens: animated values with delay, easing, loops, completion callbacks and shakes.
//
// A tween drives one value of a target through a getter and a setter. The target is named by
// its key (engine::key_of(obj) / Ref::key(); 0 = no target): once the key no longer resolves,
// the tween ends quietly, without another setter call and without its completion callback,
// and kill(key) stops every tween made with that key. The start value is read when the tween
// actually starts (after its delay), so "fade to 0 from whatever it is now" holds.
//
// Builders return a Tween& for chaining:
//   app.tweens().to_float(key, get, set, 0.f, 0.3f).delay(0.1f).ease(Ease::OutCubic)
//       .loops(2, LoopType::Yoyo).on_complete([] { ... });
// That reference is valid until the next advance(); keep a TweenHandle to reach it later.
#include <cstdint>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

#include "engine/core/easing.h"
#include "engine/core/math.h"

namespace engine {

class App;
class Object;

/// How a tween with several loops plays the next one: from the start again, or back and forth.
enum class LoopType : uint8_t { Restart, Yoyo };

/// A weak reference to one tween; reads as dead once it has finished or been killed.
struct TweenHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 = the empty handle
    bool operator==(const TweenHandle&) const = default;
};

class Tween {
public:
    /// Made by TweenManager only (public so the manager's pool can build it in place).
    Tween() = default;

    /// Waits `seconds` of the tween's own clock before starting (before it has started only).
    Tween& delay(float seconds);
    /// The easing curve, with that curve's default parameters.
    Tween& ease(Ease e);
    /// The easing curve with an explicit overshoot (back, elastic amplitude, flash count).
    Tween& ease(Ease e, float overshoot);
    /// The easing curve with explicit overshoot and period (elastic period, flash damping).
    Tween& ease(Ease e, float overshoot, float period);
    /// Plays `count` times in all (-1 or any negative: endless; 0 and 1: once).
    Tween& loops(int count, LoopType type = LoopType::Restart);
    /// Called once after the last loop, after the final setter call; not when killed (unless
    /// killed with complete) nor when the target is gone. Replaces an earlier callback.
    Tween& on_complete(std::function<void()> fn);
    /// Called after every setter call (including the final one).
    Tween& on_update(std::function<void()> fn);
    /// Runs on real (unscaled) time instead of game time, or back.
    Tween& unscaled(bool on = true);
    /// The end value is an offset from the start value (read when the tween starts).
    Tween& relative(bool on = true);
    /// Starts from this value instead of reading the getter (applied when the tween starts;
    /// ignored unless it has the tween's own value type).
    Tween& from(float v);
    Tween& from(Vec2 v);
    Tween& from(Vec3 v);
    Tween& from(Color v);

    /// This tween's handle, for is_alive() / kill() later.
    TweenHandle handle() const { return {slot_, generation_}; }
    /// The target key it was made with (0: none).
    uint64_t target_key() const { return key_; }
    /// Still running (waiting in its delay counts).
    bool alive() const { return alive_; }
    /// Its delay is over and its start value has been read.
    bool started() const { return started_; }
    bool is_unscaled() const { return unscaled_; }
    float duration() const { return duration_; }
    /// Loops finished so far.
    int completed_loops() const { return loops_done_; }

private:
    friend class TweenManager;

    enum class Kind : uint8_t { None, Float, Vec2, Vec3, Color };
    struct Value {
        float v[4] = {0, 0, 0, 0};
    };
    template <class T>
    struct Access {
        std::function<T()> get;
        std::function<void(T)> set;
    };
    using Accessors =
        std::variant<std::monostate, Access<float>, Access<engine::Vec2>, Access<engine::Vec3>, Access<engine::Color>>;

    void set_from(Kind k, Value v);

    // Hot fields first: advance() walks these for every live tween every frame.
    bool alive_ = false;
    bool started_ = false;
    bool unscaled_ = false;
    bool relative_ = false;
    bool has_from_ = false;
    bool shake_ = false;
    bool snapping_ = false;
    Kind kind_ = Kind::None;
    Ease ease_ = Ease::OutQuad;
    LoopType loop_type_ = LoopType::Restart;
    int loops_ = 1;
    int loops_done_ = 0;
    float duration_ = 0;
    float overshoot_ = 0;
    float period_ = 0;
    double delay_left_ = 0;
    double elapsed_ = 0;  // within the current loop; double so long runs of small steps add up
    uint64_t key_ = 0;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    Value start_, end_, from_;
    Accessors access_;
    std::function<void()> on_complete_;
    std::function<void()> on_update_;
    std::vector<engine::Vec3> shake_points_;  // offsets from the start; the last one is zero
};

class TweenManager {
public:
    explicit TweenManager(App& app);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Frame step 5: unscaled tweens advance by real_dt, scaled ones by game_dt. Tweens made
    /// during this call (in callbacks) first move on the next call.
    void advance(float real_dt, float game_dt);

    // ---- generic builders (any time; `get` may be empty when from() is given) ----
    /// Animates a float of the target `key` to `end` over `duration` seconds.
    Tween& to_float(uint64_t key, std::function<float()> get, std::function<void(float)> set, float end,
                    float duration);
    Tween& to_vec2(uint64_t key, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
    Tween& to_vec3(uint64_t key, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
    /// Animates all four channels of a colour.
    Tween& to_color(uint64_t key, std::function<Color()> get, std::function<void(Color)> set, Color end,
                    float duration);
    /// A valueless tween: its completion callback runs after `duration` on its own clock.
    Tween& timer(uint64_t key, float duration);

    /// Shakes a float around its start value and returns it there at the end. `vibrato` is
    /// shakes per second (at least two turns in all), `randomness` in degrees (0: a strict
    /// back and forth), `snapping` rounds the value to whole units, `fade_out` shrinks the
    /// swings to nothing by the end. Random draws come from the application's generator.
    Tween& shake_float(uint64_t key, std::function<float()> get, std::function<void(float)> set, float duration,
                       float strength, float vibrato = 10, float randomness = 90, bool snapping = false,
                       bool fade_out = true);
    /// Shakes a Vec3 around its start value with a strength per axis (see shake_float).
    Tween& shake_vec3(uint64_t key, std::function<Vec3()> get, std::function<void(Vec3)> set, float duration,
                      Vec3 strength, float vibrato = 10, float randomness = 90, bool snapping = false,
                      bool fade_out = true);

    // ---- object transforms (the object is the target; its key is key_of(&o)) ----
    /// Moves the object's world position.
    Tween& move(Object& o, Vec3 end, float duration);
    Tween& move_x(Object& o, float end, float duration);
    Tween& move_y(Object& o, float end, float duration);
    Tween& move_z(Object& o, float end, float duration);
    /// Moves the object's local position (relative to its parent).
    Tween& move_local(Object& o, Vec3 end, float duration);
    Tween& move_local_x(Object& o, float end, float duration);
    Tween& move_local_y(Object& o, float end, float duration);
    Tween& move_local_z(Object& o, float end, float duration);
    /// Turns the world rotation about z to `end_degrees` (no wrapping: 350 → 10 turns back 340).
    Tween& rotate(Object& o, float end_degrees, float duration);
    Tween& rotate_local(Object& o, float end_degrees, float duration);
    /// Scales the local scale to `end`, or uniformly on all three axes.
    Tween& scale(Object& o, Vec3 end, float duration);
    Tween& scale(Object& o, float end, float duration);
    /// Shakes the local position (strength per axis, or `strength` on x and y).
    Tween& shake_position(Object& o, float duration, Vec3 strength, float vibrato = 10, float randomness = 90,
                          bool snapping = false, bool fade_out = true);
    Tween& shake_position(Object& o, float duration, float strength, float vibrato = 10, float randomness = 90,
                          bool snapping = false, bool fade_out = true);
    /// Shakes the local rotation by up to `strength_degrees`.
    Tween& shake_rotation(Object& o, float duration, float strength_degrees, float vibrato = 10, float randomness = 90,
                          bool fade_out = true);
    /// Shakes the local scale (strength per axis, or `strength` on x and y).
    Tween& shake_scale(Object& o, float duration, Vec3 strength, float vibrato = 10, float randomness = 90,
                       bool fade_out = true);
    Tween& shake_scale(Object& o, float duration, float strength, float vibrato = 10, float randomness = 90,
                       bool fade_out = true);

    // ---- stopping and asking ----
    /// Kills every live tween made with `key` where it stands; with `complete`, each first
    /// jumps to its final value and runs its completion callback. Key 0 matches nothing.
    void kill(uint64_t key, bool complete = false);
    /// Kills one tween (nothing if it is already dead).
    void kill(TweenHandle h, bool complete = false);
    /// Kills every live tween.
    void kill_all(bool complete = false);
    /// Whether a live tween (waiting in its delay included) was made with `key`; false for 0.
    bool is_tweening(uint64_t key) const;
    /// Whether that tween is still running.
    bool is_alive(TweenHandle h) const;
    /// The tween behind a handle while it runs, else nullptr (do not keep the pointer).
    Tween* find(TweenHandle h);
    /// Number of live tweens.
    size_t count() const { return live_; }

    /// Whether new tweens run on real time (true) or game time (false, the initial default).
    void set_default_unscaled(bool on) { default_unscaled_ = on; }
    bool default_unscaled() const { return default_unscaled_; }

private:
    struct Entry {
        uint64_t key;
        uint32_t slot;
    };
    Tween& make(uint64_t key, float duration);
    void step(Tween& t, double dt);
    bool begin(Tween& t);
    void finish(Tween& t, bool last_leg_backward);
    void complete_now(Tween& t);
    void apply(Tween& t, float u);
    void kill_quietly(Tween& t);
    void release(Tween& t);
    static bool target_alive(const Tween& t);
    void build_shake(Tween& t, float duration, Vec3 strength, float vibrato, float randomness, bool fade_out,
                     bool one_axis);
    void compact();

    App& app_;
    std::deque<Tween> pool_;      // stable addresses: a Tween& survives new tweens being made
    std::vector<uint32_t> free_;  // pool slots ready for reuse
    std::vector<Entry> order_;    // live (and freshly dead) tweens in creation order
    size_t live_ = 0;
    size_t dead_in_order_ = 0;  // dead entries waiting for compact()
    int walking_ = 0;           // walks over order_ in progress: no compacting meanwhile
    bool advancing_ = false;
    bool default_unscaled_ = false;
};

}  // namespace engine
