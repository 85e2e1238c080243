/*
 * Runs coroutines and delayed calls from one list, in start order. A routine runs to its first
 * wait when started, then its wait request is turned into a due time and a due frame. run_due()
 * compares these with the clock, resumes or calls what is due, and parks a routine that waits
 * again. Stopping or cancelling only marks an entry dead. Dead entries and their coroutine frames
 * go at the end of run_due(), so callbacks may stop or add entries while the list is being walked.
 */
#include "engine/core/scheduler.h"

#include "engine/core/app.h"

namespace engine {

namespace {
// Frame times are sums of 1/60 s: allow for the rounding of such sums.
constexpr double kTimeSlack = 1e-6;
}  // namespace

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    for (Entry& e : routines_)
        if (e.h) e.h.destroy();
    routines_.clear();
}

// An owner that is being destroyed already counts as gone, even though its key still resolves.
bool Scheduler::owner_alive(const Entry& e) const {
    if (!e.has_owner) return true;
    auto* t = resolve_key(e.owner);
    if (!t) return false;
    auto* c = static_cast<Component*>(t);
    return !c->is_destroying();
}

void Scheduler::park(Entry& e) {
    auto& p = e.h.promise();
    const Time& t = app_.time();
    // Even a wait of zero seconds ends on a later frame, since run_due() skips an entry until the
    // frame number has passed this one.
    e.due_frame = t.frame;
    switch (p.wake) {
        case Routine::promise_type::Wake::RealTime:
            e.real_time = true;
            e.due = t.real + p.wait_seconds;
            break;
        case Routine::promise_type::Wake::GameTime:
            e.real_time = false;
            e.due = t.game + p.wait_seconds;
            break;
        default:
            e.real_time = false;
            e.due = t.game;
            break;
    }
}

RoutineHandle Scheduler::start(Component* owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return {};
    Entry e;
    e.id = next_id_++;
    e.has_owner = owner != nullptr;
    e.owner = owner ? key_of(owner) : 0;
    e.h = h;
    // Runs before the entry is listed: a routine that ends without waiting is destroyed here, and
    // is_running() finds no entry for the id returned.
    h.resume();
    if (h.done()) {
        h.destroy();
        return {e.id};
    }
    park(e);
    routines_.push_back(std::move(e));
    return {routines_.back().id};
}

void Scheduler::stop(RoutineHandle h) {
    if (!h) return;
    // Only marks: a routine may stop itself, and its frame must not be destroyed while it is
    // running.
    for (Entry& e : routines_)
        if (e.id == h.id) e.dead = true;
}

void Scheduler::stop_all(const Component* owner) {
    uint64_t k = key_of(owner);
    for (Entry& e : routines_)
        if (e.has_owner && e.owner == k && e.h) e.dead = true;
}

bool Scheduler::is_running(RoutineHandle h) const {
    for (const Entry& e : routines_)
        if (e.id == h.id && e.h) return !e.dead;
    return false;
}

void Scheduler::invoke(Component* owner, std::string name, float delay, std::function<void()> fn) {
    Entry e;
    e.id = next_id_++;
    e.has_owner = owner != nullptr;
    e.owner = owner ? key_of(owner) : 0;
    e.fn = std::move(fn);
    e.name = std::move(name);
    e.due = app_.time().game + delay;
    e.due_frame = app_.time().frame;
    routines_.push_back(std::move(e));
}

void Scheduler::cancel_invoke(const Component* owner, const std::string& name) {
    uint64_t k = key_of(owner);
    for (Entry& e : routines_)
        if (!e.h && e.has_owner == (owner != nullptr) && e.owner == k && e.name == name) e.dead = true;
}

bool Scheduler::is_invoking(const Component* owner, const std::string& name) const {
    uint64_t k = key_of(owner);
    for (const Entry& e : routines_)
        if (!e.h && !e.dead && e.owner == k && e.name == name) return true;
    return false;
}

void Scheduler::run_due() {
    const Time& t = app_.time();
    // Entries added while running (new routines, new calls) wait for a later frame.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (routines_[i].dead) continue;
        if (!owner_alive(routines_[i])) {
            routines_[i].dead = true;
            continue;
        }
        {
            const Entry& e = routines_[i];
            if (t.frame <= e.due_frame) continue;  // never in the frame that asked to wait
            double now = e.real_time ? t.real : t.game;
            if (now + kTimeSlack < e.due) continue;
        }
        if (routines_[i].h) {
            // A routine whose object has been switched off stops, as it would on deactivation.
            auto* owner = routines_[i].has_owner ? static_cast<Component*>(resolve_key(routines_[i].owner)) : nullptr;
            if (owner && !owner->object().active_in_hierarchy()) {
                routines_[i].dead = true;
                continue;
            }
            // Copied out, and the entry is looked up again by index after the resume, because a
            // reference to it would dangle once routines_ reallocates.
            Routine::Handle h = routines_[i].h;
            h.resume();  // may start routines or calls: routines_ may grow and move
            if (h.done()) routines_[i].dead = true;
            else if (!routines_[i].dead) park(routines_[i]);
        } else {
            // The call runs from a local, as adding entries could move the list from under it.
            auto fn = std::move(routines_[i].fn);
            routines_[i].dead = true;
            fn();
        }
    }
    std::erase_if(routines_, [](Entry& e) {
        if (!e.dead) return false;
        if (e.h) e.h.destroy();
        return true;
    });
}

}  // namespace engine
