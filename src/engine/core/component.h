#pragma once
// Components attach to objects and receive the engine's callbacks. The object owns them.
#include <functional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class App;
class Object;
class Collider;
struct Collision;

class Component : public detail::Tracked {
public:
    ~Component() override;

    /// The object this component is attached to (valid for the component's whole life).
    Object& object() const { return *object_; }
    /// The application the component lives in.
    App& app() const;

    /// The component's own switch; callbacks run only while enabled and the object is active.
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    /// Enabled, its object active in the hierarchy, and not marked for destruction.
    bool is_active_and_enabled() const;
    /// True once destruction has been requested (the component or its object).
    bool is_destroying() const;
    /// True once its end of life (on_disable, on_destroy) has been called by the flush.
    bool ended() const { return ended_; }
    /// Its place in the application's creation order (increasing, never reused).
    uint64_t order() const { return order_; }

    // Callbacks. `created` runs once, when the object's tree has been built (or at once when the
    // component is added to a live object); `enable`/`disable` follow the effective state;
    // `start` runs before the first update or physics step; `destroyed` runs at the flush.
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_start() {}
    // A component that does not override these is left out of the frame's lists after the
    // first call: the frame loop visits only components with per-frame or per-step work.
    virtual void update() { has_update_ = false; }
    virtual void fixed_update() { has_fixed_update_ = false; }
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_stay(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*c*/) {}
    virtual void on_collision_exit(const Collision& /*c*/) {}
    virtual void on_destroy() {}

    /// Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineHandle start_routine(Routine r);
    /// Stops a routine where it stands (its frame is destroyed; code after the wait never runs).
    void stop_routine(RoutineHandle h);
    /// Stops every routine of this component.
    void stop_all_routines();
    /// Calls fn after `delay` seconds of game time (a delayed call by name).
    void invoke(const std::string& name, float delay, std::function<void()> fn);
    /// Cancels the pending delayed calls of that name of this component.
    void cancel_invoke(const std::string& name);
    /// Whether a delayed call of that name is pending.
    bool is_invoking(const std::string& name) const;

private:
    friend class Object;
    friend class App;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;       // on_create has run
    bool started_ = false;       // on_start has run
    bool live_enabled_ = false;  // last state reported through on_enable/on_disable
    bool destroying_ = false;
    bool ended_ = false;            // on_disable/on_destroy of its end of life have been called
    bool pending_ = false;          // added during a build that has not finished
    bool has_update_ = true;        // update() is (still thought to be) overridden
    bool has_fixed_update_ = true;  // fixed_update() likewise
    uint64_t order_ = 0;            // creation order, for the per-frame lists
};

}  // namespace engine
