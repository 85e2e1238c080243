#pragma once
// Delayed routines and delayed calls of one application, run in the frame step after the
// tweens, on game time (or real time for WaitRealSeconds). Owned by App.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class App;
class Component;

class Scheduler {
public:
    explicit Scheduler(App& app) : app_(app) {}
    ~Scheduler();

    /// Starts a routine owned by `owner` (nullptr: owned by the application); runs it up to its
    /// first wait at once.
    RoutineHandle start(Component* owner, Routine r);
    void stop(RoutineHandle h);
    void stop_all(const Component* owner);
    bool is_running(RoutineHandle h) const;
    /// A delayed call of `name` on `owner` after `delay` seconds of game time.
    void invoke(Component* owner, std::string name, float delay, std::function<void()> fn);
    void cancel_invoke(const Component* owner, const std::string& name);
    bool is_invoking(const Component* owner, const std::string& name) const;
    /// Frame step 6: resumes routines and runs calls whose time has come, in the order they were started.
    void run_due();
    size_t routine_count() const { return routines_.size(); }
    /// Destroys every routine frame (application shutdown).
    void clear();

private:
    struct Entry {
        uint64_t id = 0;
        uint64_t owner = 0;  // key of the owning component, 0 = the application
        bool has_owner = false;
        Routine::Handle h{};       // routine; empty for a delayed call
        std::function<void()> fn;  // delayed call
        std::string name;
        bool real_time = false;
        double due = 0;          // game or real seconds
        uint64_t due_frame = 0;  // NextFrame: resume on a frame after this one
        bool dead = false;
    };
    void park(Entry& e);  // reads the routine's wait request into e
    bool owner_alive(const Entry& e) const;
    App& app_;
    std::vector<Entry> routines_;  // routines and delayed calls, in start order
    uint64_t next_id_ = 1;
    bool running_ = false;
};

}  // namespace engine
