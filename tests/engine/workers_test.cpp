// The application's worker threads: tasks run off the calling thread, and shutting down drops
// what has not started, waits for what has and refuses more.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/workers.h"

using namespace engine;

namespace {

// A flag one thread raises and others wait for.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void raise() {
        {
            std::lock_guard g(m);
            open = true;
        }
        cv.notify_all();
    }
    void wait() {
        std::unique_lock g(m);
        cv.wait(g, [this] { return open; });
    }
};

// Raises its gate when it goes: a task holding one tells when it is dropped or done.
struct OnDrop {
    Gate& gate;
    ~OnDrop() { gate.raise(); }
};

}  // namespace

TEST(Workers, RunEveryPostedTaskOffTheCallingThread) {
    App app;
    Workers& w = app.module<Workers>();
    EXPECT_EQ(w.threads(), 0u);  // nothing started before there is work
    constexpr int kTasks = 50;
    std::atomic<int> done{0}, on_caller{0};
    Gate all;
    const std::thread::id caller = std::this_thread::get_id();
    for (int i = 0; i < kTasks; ++i)
        ASSERT_TRUE(w.post([&] {
            if (std::this_thread::get_id() == caller) ++on_caller;
            if (++done == kTasks) all.raise();
        }));
    all.wait();
    EXPECT_EQ(done, kTasks);
    EXPECT_EQ(on_caller, 0);
    EXPECT_GE(w.threads(), 1u);
}

TEST(Workers, ShutdownDropsWaitingTasksAndWaitsForRunningOnes) {
    App app;
    Workers& w = app.module<Workers>();
    // Keep every thread busy until the waiting task is dropped: it can only be dropped, never
    // run, since no thread is free before it goes.
    Gate dropped, started;
    std::atomic<int> busy_done{0};
    ASSERT_TRUE(w.post([&] {
        started.raise();
        dropped.wait();
        ++busy_done;
    }));
    started.wait();
    const size_t n = w.threads();
    for (size_t i = 1; i < n; ++i)
        ASSERT_TRUE(w.post([&] {
            dropped.wait();
            ++busy_done;
        }));
    std::atomic<bool> ran{false};
    std::shared_ptr<OnDrop> guard(new OnDrop{dropped});
    ASSERT_TRUE(w.post([&ran, guard] { ran = true; }));
    guard.reset();
    w.shutdown();
    EXPECT_FALSE(ran);
    // The first task was under way: shutdown returned only after it had finished.
    EXPECT_GE(busy_done, 1);
    EXPECT_EQ(w.threads(), 0u);
}

TEST(Workers, TheApplicationStopsThemAndLaterPostsAreRefused) {
    App app;
    Workers& w = app.module<Workers>();
    Gate ran;
    ASSERT_TRUE(w.post([&] { ran.raise(); }));
    ran.wait();
    app.shutdown();
    EXPECT_EQ(w.threads(), 0u);
    Gate gone;
    bool run_late = false;
    std::shared_ptr<OnDrop> guard(new OnDrop{gone});
    EXPECT_FALSE(w.post([&run_late, guard] { run_late = true; }));
    guard.reset();
    gone.wait();  // the refused task went at once, unrun
    EXPECT_FALSE(run_late);
}

TEST(WorkersOnce, IsMadeOnceWhoeverTakesItUpFirst) {
    App app;
    Workers& w = app.module<Workers>();
    Once<int> value;
    std::atomic<int> makes{0};
    auto make = [&] {
        ++makes;
        return 7;
    };
    value.make_soon(w, make);
    value.make_soon(w, make);  // under way or made already: nothing more
    EXPECT_EQ(value.get(make), 7);
    EXPECT_TRUE(value.ready());
    EXPECT_EQ(value.get(make), 7);
    w.shutdown();  // whatever a worker had taken up has finished
    EXPECT_EQ(makes, 1);
}

TEST(WorkersOnce, AMakingTheWorkersNeverStartedIsForgotten) {
    Once<int> value;
    {
        App app;
        Workers& w = app.module<Workers>();
        app.shutdown();
        value.make_soon(w, [] { return 1; });  // refused: the workers have stopped
    }
    // Asked for soon again on a running application, it is taken up as if new; the value is the
    // one that making makes, whether a worker or this asker (with nothing of its own) makes it.
    EXPECT_FALSE(value.ready());
    App app;
    value.make_soon(app.module<Workers>(), [] { return 3; });
    EXPECT_EQ(value.get(nullptr), 3);
    EXPECT_TRUE(value.ready());
}

TEST(WorkersThreadless, TasksWaitForTheRunnerAndRunOnItsThreadInOrder) {
    App app;
    Workers& w = app.module<Workers>();
    w.set_threadless();
    EXPECT_TRUE(w.threadless());
    std::vector<int> order;
    const std::thread::id caller = std::this_thread::get_id();
    bool all_on_caller = true;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(w.post([&, i] {
            all_on_caller &= std::this_thread::get_id() == caller;
            order.push_back(i);
            // A task that posts another: it waits behind the ones already queued.
            if (i == 0) w.post([&] { order.push_back(10); });
        }));
    EXPECT_EQ(w.threads(), 0u);
    EXPECT_TRUE(order.empty());  // nothing runs by itself
    // No time left in the budget: still one task a turn, so the queue always drains.
    EXPECT_EQ(w.run_queued(0), 1u);
    EXPECT_EQ(order, (std::vector<int>{0}));
    EXPECT_EQ(w.run_queued(60), 3u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 10}));
    EXPECT_TRUE(all_on_caller);
    EXPECT_EQ(w.run_queued(60), 0u);
    EXPECT_EQ(w.threads(), 0u);

    // The mode is fixed by the first post; threaded workers leave run_queued() nothing to do.
    App other;
    Workers& threaded = other.module<Workers>();
    Gate ran;
    ASSERT_TRUE(threaded.post([&] { ran.raise(); }));
    threaded.set_threadless();
    EXPECT_FALSE(threaded.threadless());
    ran.wait();
    EXPECT_EQ(threaded.run_queued(60), 0u);
}

TEST(WorkersThreadless, AValueAskedForBeforeItsTurnIsMadeByTheAskerOnce) {
    Once<int> value;
    int makes = 0;
    App app;
    Workers& w = app.module<Workers>();
    w.set_threadless();
    value.make_soon(w, [&] {
        ++makes;
        return 5;
    });
    EXPECT_FALSE(value.ready());
    EXPECT_EQ(value.get(nullptr), 5);  // made here, never waiting for a worker
    EXPECT_EQ(w.run_queued(60), 1u);   // the queued making finds it made and does nothing
    EXPECT_EQ(makes, 1);

    // Left in the queue at shutdown, a making is dropped and forgotten: the next asker makes it.
    Once<int> late;
    late.make_soon(w, [] { return 8; });
    app.shutdown();
    EXPECT_EQ(w.run_queued(60), 0u);
    EXPECT_FALSE(w.post([] {}));
    EXPECT_FALSE(late.ready());
    EXPECT_EQ(late.get([] { return 9; }), 9);
}

TEST(WorkersOnce, ATakenValueIsMadeAgainAndAWaiterNeverWakesToAnEmptyOnce) {
    Once<int> value;
    int makes = 0;
    auto make = [&makes] { return ++makes * 10; };
    EXPECT_EQ(value.copy(make), 10);
    EXPECT_TRUE(value.ready());
    EXPECT_EQ(value.take(make), 10);  // moved out: the Once is empty
    EXPECT_FALSE(value.ready());
    EXPECT_EQ(value.take(make), 20);  // made again by the asker
    EXPECT_EQ(makes, 2);

    // A making under way on a worker, one asker waiting for a copy and another taking it: both
    // get the value, the taker a copy since the other still waits for it.
    App app;
    Workers& w = app.module<Workers>();
    Gate start, made;
    Once<int> slow;
    slow.make_soon(w, [&] {
        start.wait();
        return 7;
    });
    int copied = 0;
    std::thread waiter([&] {
        copied = slow.copy([] { return 7; });  // the same value, should it come too late
        made.raise();
    });
    // Give the waiter a moment to be waiting before the making ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    start.raise();
    EXPECT_EQ(slow.take(nullptr), 7);
    made.wait();
    waiter.join();
    EXPECT_EQ(copied, 7);
}
