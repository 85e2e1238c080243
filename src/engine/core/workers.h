#pragma once
// A few background threads of one application, for work that may run beside the frame loop
// (painting pictures, synthesizing sounds). The threads start with the first task; the
// application stops them when it shuts down, before its objects go and long before the process
// ends, so no task runs on into the destruction of what it reads.
//
// Threadless (always in the browser, whose page would need special headers for threads): the
// tasks wait in the queue and the runner takes them up between frames, a few milliseconds'
// worth at a time, on its own thread. Whatever the frame needs before its turn comes is made
// by the asker itself (Once::get), so nothing ever waits for a task that cannot run.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/app.h"

namespace engine {

/// The application's worker threads. Get them with App::module<Workers>(); any thread may post.
class Workers : public Module {
public:
    explicit Workers(App&) {}
    ~Workers() override;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    /// Runs `task` on a worker soon (threadless: at a later run_queued()); false (and `task`
    /// dropped unrun) once the workers have stopped.
    bool post(std::function<void()> task);
    /// Makes these workers threadless: no thread ever starts, posted tasks wait for
    /// run_queued(). Call before the first post (later calls do nothing). Always so in the browser.
    void set_threadless();
    bool threadless() const;
    /// Threadless: runs waiting tasks on the calling thread, oldest first, until none waits or
    /// at least `budget_seconds` have gone (one task at least, if any waits). Returns how many
    /// ran. With threads it runs nothing (they take the tasks up themselves). Frame thread,
    /// between frames.
    size_t run_queued(double budget_seconds);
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
#ifdef __EMSCRIPTEN__
    bool threadless_ = true;
#else
    bool threadless_ = false;
#endif
    bool posted_ = false;  // a task has been posted: the mode is fixed
};

/// A value made once, by the first thread that asks for it, or by the workers when it was asked
/// for soon; a second asker waits for the first. Keep it as long as any workers may hold it (a
/// process-wide table, say): a making that the workers dropped unstarted is forgotten, and the
/// next asker makes the value itself.
template <class T>
class Once {
public:
    Once() = default;
    Once(const Once&) = delete;
    Once& operator=(const Once&) = delete;

    /// The value, made here by `make` (or, if empty, by what make_soon() was given) unless it is
    /// made or under way elsewhere, then once that is done. Any thread.
    const T& get(const std::function<T()>& make) {
        std::unique_lock g(lock_);
        wait_made(g, make);
        return value_;
    }

    /// The same value as a copy, taken under the lock: safe beside a take() on another thread.
    T copy(const std::function<T()>& make) {
        std::unique_lock g(lock_);
        wait_made(g, make);
        return value_;
    }

    /// The value moved out for a user that keeps it elsewhere from now on (a picture whose
    /// texture holds its pixels): the Once is empty again, and the next asker makes it anew.
    /// While another thread waits for the same value it is copied instead, so no waiter ever
    /// wakes to an empty Once. Never while a reference get() returned may still be read.
    T take(const std::function<T()>& make) {
        std::unique_lock g(lock_);
        wait_made(g, make);
        if (waiting_ > 0) return value_;
        T v = std::move(value_);
        value_ = T{};
        state_ = State::Empty;
        return v;
    }

    /// Whether the value is made (never waits; any thread).
    bool ready() const {
        std::lock_guard g(lock_);
        return state_ == State::Done;
    }

    /// Starts making the value on `workers` unless it is made or under way; `make` must own what
    /// it reads (it may run after the asker has gone). A later get() waits for it, or makes the
    /// value itself if no worker has taken it up yet.
    void make_soon(Workers& workers, std::function<T()> make) {
        {
            std::lock_guard g(lock_);
            if (state_ != State::Empty) return;
            state_ = State::Queued;
            queued_ = std::move(make);
        }
        // The job forgets the queued making when it goes unrun (dropped, or refused at once).
        workers.post([job = std::make_shared<Job>(*this)] { job->run(); });
    }

private:
    enum class State { Empty, Queued, Making, Done };

    class Job {
    public:
        explicit Job(Once& once) : once_(once) {}
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
        ~Job() {
            std::lock_guard g(once_.lock_);
            if (once_.state_ != State::Queued) return;
            once_.state_ = State::Empty;
            once_.queued_ = nullptr;
        }
        void run() {
            std::function<T()> fn;
            {
                std::lock_guard g(once_.lock_);
                if (once_.state_ != State::Queued) return;  // an asker took it up
                once_.state_ = State::Making;
                fn = std::move(once_.queued_);
            }
            T v = fn();
            std::lock_guard g(once_.lock_);
            once_.finish(std::move(v));
        }

    private:
        Once& once_;
    };

    // With lock_ held: makes the value here unless it is made or under way, then waits for it.
    void wait_made(std::unique_lock<std::mutex>& g, const std::function<T()>& make) {
        if (state_ == State::Empty || state_ == State::Queued) {
            // Nobody makes it yet: do it here rather than wait for a worker to get round to it.
            std::function<T()> fn = make ? make : std::move(queued_);
            queued_ = nullptr;
            state_ = State::Making;
            g.unlock();
            T v = fn ? fn() : T{};
            g.lock();
            finish(std::move(v));
            return;
        }
        ++waiting_;
        done_.wait(g, [this] { return state_ == State::Done; });
        --waiting_;
    }

    void finish(T v) {  // with lock_ held
        value_ = std::move(v);
        state_ = State::Done;
        done_.notify_all();
    }

    mutable std::mutex lock_;
    std::condition_variable done_;
    State state_ = State::Empty;
    std::function<T()> queued_;
    int waiting_ = 0;  // askers waiting for a making under way
    T value_{};
};

}  // namespace engine
