#include "engine/core/workers.h"

#include <algorithm>
#include <chrono>

namespace engine {

Workers::~Workers() { shutdown(); }

bool Workers::post(std::function<void()> task) {
    {
        std::lock_guard g(lock_);
        if (stopped_) return false;
        posted_ = true;
        if (!threadless_) start_threads();
        queue_.push_back(std::move(task));
        if (threadless_) return true;
    }
    wake_.notify_one();
    return true;
}

void Workers::shutdown() {
    std::deque<std::function<void()>> dropped;
    std::vector<std::thread> threads;
    {
        std::lock_guard g(lock_);
        stopped_ = true;
        dropped.swap(queue_);
        threads.swap(threads_);
    }
    // Dropped tasks go outside the lock, before the wait: whatever they hold may clean up
    // after itself, and a task under way may be waiting for that.
    dropped.clear();
    wake_.notify_all();
    for (std::thread& t : threads) t.join();
}

void Workers::set_threadless() {
    std::lock_guard g(lock_);
    if (!posted_) threadless_ = true;
}

bool Workers::threadless() const {
    std::lock_guard g(lock_);
    return threadless_;
}

size_t Workers::run_queued(double budget_seconds) {
    using Steady = std::chrono::steady_clock;
    const auto until = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                           std::chrono::duration<double>(std::max(0.0, budget_seconds)));
    size_t ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard g(lock_);
            if (!threadless_ || stopped_ || queue_.empty()) return ran;
            if (ran > 0 && Steady::now() >= until) return ran;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // Outside the lock: a task may post more (they queue behind the others).
        task();
        ++ran;
    }
}

size_t Workers::threads() const {
    std::lock_guard g(lock_);
    return threads_.size();
}

void Workers::start_threads() {
    if (!threads_.empty()) return;
    // A few: the main thread goes on meanwhile, and other programs need their share too.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const unsigned n = std::min(6u, cores - 1);
    for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
}

void Workers::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock g(lock_);
            wake_.wait(g, [this] { return stopped_ || !queue_.empty(); });
            if (stopped_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

}  // namespace engine
