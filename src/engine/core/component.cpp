/*
 * Turns changes of a component's own switch into enable and disable callbacks, and passes its
 * routines and delayed calls to the application's scheduler with the component as their owner.
 */
#include "engine/core/component.h"

#include "engine/core/app.h"
#include "engine/core/scheduler.h"

namespace engine {

Component::~Component() = default;

App& Component::app() const { return object_->app(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (on) object_->app().may_start_ = true;
    // Before creation only the flag changes, so no callback can precede on_create.
    if (!created_) return;
    bool eff = is_active_and_enabled();
    // Under an inactive object the effective state stays false, so nothing is reported. Storing it
    // before the callback lets a nested set_enabled compare against the new state.
    if (eff != live_enabled_) {
        live_enabled_ = eff;
        if (eff) on_enable();
        else on_disable();
    }
}

bool Component::is_active_and_enabled() const {
    return enabled_ && !destroying_ && !object_->is_destroying() && object_->active_in_hierarchy();
}

bool Component::is_destroying() const { return destroying_ || object_->is_destroying(); }

RoutineHandle Component::start_routine(Routine r) { return app().scheduler().start(this, std::move(r)); }
void Component::stop_routine(RoutineHandle h) { app().scheduler().stop(h); }
void Component::stop_all_routines() { app().scheduler().stop_all(this); }
void Component::invoke(const std::string& name, float delay, std::function<void()> fn) {
    app().scheduler().invoke(this, name, delay, std::move(fn));
}
void Component::cancel_invoke(const std::string& name) { app().scheduler().cancel_invoke(this, name); }
bool Component::is_invoking(const std::string& name) const { return app().scheduler().is_invoking(this, name); }

}  // namespace engine
