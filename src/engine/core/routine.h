#pragma once
// Delayed routines as C++20 coroutines:
//
//     engine::Routine IE_Blink() {
//         co_await engine::WaitSeconds{0.5f};   // game time: stretched by the time scale
//         co_await engine::NextFrame{};
//     }
//     auto h = component->start_routine(IE_Blink());
//
// A routine runs at once up to its first wait; later it resumes in the frame step of delayed
// routines. It stops when it returns, when stopped by its handle, or when its owner is gone.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

// The coroutine types: the standard ones, or, in a standard library that keeps them apart still
// (the browser build's), the same types under experimental.
namespace coro {
#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif
}  // namespace coro

/// Wait this many seconds of game time (at least until the next frame).
struct WaitSeconds {
    float seconds = 0;
};
/// Wait this many seconds of real (unscaled) time (at least until the next frame).
struct WaitRealSeconds {
    float seconds = 0;
};
/// Wait until the next frame's delayed-routine step.
struct NextFrame {};

class Scheduler;

class Routine {
public:
    struct promise_type {
        enum class Wake { Now, GameTime, RealTime, NextFrame };
        Wake wake = Wake::Now;
        double wait_seconds = 0;  // for GameTime / RealTime: measured from the moment of the wait

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct Waiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(coro::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Waiter await_transform(WaitSeconds w) {
            wake = Wake::GameTime;
            wait_seconds = w.seconds;
            return {};
        }
        Waiter await_transform(WaitRealSeconds w) {
            wake = Wake::RealTime;
            wait_seconds = w.seconds;
            return {};
        }
        Waiter await_transform(NextFrame) {
            wake = Wake::NextFrame;
            wait_seconds = 0;
            return {};
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    /// Hands the coroutine frame over (to the scheduler).
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_{};
};

/// Identifies a started routine; stopping a finished or unknown one does nothing.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
