#pragma once
// A few background threads of one application, for work that may run beside the frame loop
// (painting pictures, synthesizing sounds). The threads start with the first task; the
// application stops them when it shuts down, before its objects go and long before the process
// ends, so no task runs on into the destruction of what it reads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/app.h"

namespace engine {

/// The application's worker threads. Get them with App::module<Workers>(); any thread may post.
class Workers : public Module {
public:
    explicit Workers(App&) {}
    ~Workers() override;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    /// Runs `task` on a worker soon; false (and `task` dropped unrun) once the workers have stopped.
    bool post(std::function<void()> task);
    /// Drops the tasks no worker has started, waits for those under way and stops the threads;
    /// later posts are refused. The application calls it when it shuts down.
    void shutdown() override;
    /// How many threads run tasks (0 until the first post, and after shutdown).
    size_t threads() const;

private:
    void start_threads();  // with lock_ held
    void work();

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    bool stopped_ = false;
};

}  // namespace engine
