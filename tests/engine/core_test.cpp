// The engine's object model and frame loop: lifecycle order, handles, destruction, scenes,
// templates, routines, delayed calls, observer lists, the seeded generator and who hears the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/scheduler.h"
#include "engine/core/tween.h"

using namespace engine;

namespace {

// Passed to frame() as real seconds; the time scale is applied on top of it.
constexpr float kFrame = 1.f / 60.f;

// Records every callback it receives into a shared log, tagged with its name.
struct Recorder : Component {
    std::vector<std::string>* log;
    std::string name;
    // The log is borrowed and must outlive the component, since on_destroy still writes to it.
    Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void on_create() override { log->push_back(name + ".create"); }
    void on_enable() override { log->push_back(name + ".enable"); }
    void on_disable() override { log->push_back(name + ".disable"); }
    void on_start() override { log->push_back(name + ".start"); }
    void update() override { log->push_back(name + ".update"); }
    void fixed_update() override { log->push_back(name + ".fixed"); }
    void on_destroy() override { log->push_back(name + ".destroy"); }
};

// Gives the first position of an entry. An absent one yields the largest size_t, so in the order
// checks it compares as later than every present entry: a missing left side fails EXPECT_LT, a
// missing right side does not.
size_t index_of(const std::vector<std::string>& v, const std::string& s) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == s) return i;
    return size_t(-1);
}

}  // namespace

TEST(CoreLifecycle, BuildDefersCreationUntilTheTreeExists) {
    std::vector<std::string> log;  // outlives the app: destruction callbacks write to it
    App app;
    int seen_field = 0;
    // Copies its field out at the moment of creation, which shows whether the assignment made
    // after add_component was already in place.
    struct Reads : Component {
        int field = 0;
        int* out;
        explicit Reads(int* o) : out(o) {}
        void on_create() override { *out = field; }
    };
    app.build([&] {
        Object* a = app.create_object("a");
        a->add_component<Recorder>(&log, "a");
        auto* r = a->add_component<Reads>(&seen_field);
        r->field = 7;  // set by scene building before the component is created
        Object* b = app.create_object("b", a);
        b->add_component<Recorder>(&log, "b");
        // Still inside the build function: both components exist, but neither has had a callback.
        EXPECT_TRUE(log.empty());
    });
    EXPECT_EQ(seen_field, 7);
    // Each component is created and enabled before the next one is created, parent before child.
    EXPECT_EQ(log, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
}

TEST(CoreLifecycle, StartRunsBeforeFirstPhysicsStepAndUpdate) {
    std::vector<std::string> log;  // outlives the app: destruction callbacks write to it
    App app;
    app.build([&] { app.create_object("a")->add_component<Recorder>(&log, "a"); });
    // Drops the create and enable entries so that the first entry left comes from the frame
    // itself.
    log.clear();
    // One frame of 1/60 s holds three whole physics steps of 0.005 s, so a single frame is enough
    // to produce a "fixed" entry.
    app.frame(kFrame);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "a.start");
    EXPECT_LT(index_of(log, "a.start"), index_of(log, "a.fixed"));
    EXPECT_LT(index_of(log, "a.fixed"), index_of(log, "a.update"));
    EXPECT_EQ(log.back(), "a.update");
}

TEST(CoreLifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    std::vector<std::string> log;  // outlives the app: destruction callbacks write to it
    App app;
    // Creates another object from within the update pass, once only; without the flag each frame
    // would add one more.
    struct Spawner : Component {
        std::vector<std::string>* log;
        bool done = false;
        explicit Spawner(std::vector<std::string>* l) : log(l) {}
        void update() override {
            if (done) return;
            done = true;
            app().create_object("late")->add_component<Recorder>(log, "late");
        }
    };
    app.build([&] { app.create_object("s")->add_component<Spawner>(&log); });
    app.frame(kFrame);
    // Creation and enabling happen within the spawning frame, but the newcomer gets neither start
    // nor update there, although the update pass was still running.
    EXPECT_EQ(log, (std::vector<std::string>{"late.create", "late.enable"}));
    log.clear();
    app.frame(kFrame);
    EXPECT_EQ(log.front(), "late.start");
    EXPECT_EQ(log.back(), "late.update");
}

TEST(CoreLifecycle, InactiveObjectsWaitForActivation) {
    std::vector<std::string> log;  // outlives the app: destruction callbacks write to it
    App app;
    Object* parent = nullptr;
    app.build([&] {
        parent = app.create_object("p");
        parent->set_active(false);
        // The object is active itself, but its inactive parent holds it back, so its component is
        // not even created.
        app.create_object("c", parent)->add_component<Recorder>(&log, "c");
    });
    app.frame(kFrame);
    EXPECT_TRUE(log.empty());
    parent->set_active(true);
    // No frame runs between the activation and this check: set_active makes the waiting callbacks
    // itself.
    EXPECT_EQ(log, (std::vector<std::string>{"c.create", "c.enable"}));
    parent->set_active(false);
    // Switching off again disables the component but does not destroy it.
    EXPECT_EQ(log.back(), "c.disable");
}

TEST(CoreLifecycle, ComponentsThatStartLateStillRunInCreationOrder) {
    // The first component waits (its object inactive, or itself disabled) while the second runs
    // for a few frames; once it may, it starts at the next frame and then runs first, as it was
    // made first. Either way of letting it go must wake it.
    for (const bool via_object : {true, false}) {
        SCOPED_TRACE(via_object ? "object activated" : "component enabled");
        std::vector<std::string> log;  // outlives the app: destruction callbacks write to it
        App app;
        Object* holder = nullptr;
        Recorder* first = nullptr;
        app.build([&] {
            holder = app.create_object("holder");
            first = holder->add_component<Recorder>(&log, "first");
            if (via_object) holder->set_active(false);
            else first->set_enabled(false);
            app.create_object("other")->add_component<Recorder>(&log, "second");
        });
        for (int i = 0; i < 3; ++i) app.frame(kFrame);
        // size_t(-1) is the "not found" result: three frames have passed without a start.
        EXPECT_EQ(index_of(log, "first.start"), size_t(-1));
        if (via_object) holder->set_active(true);
        else first->set_enabled(true);
        // Cleared after the wake-up, so an enable entry written by it cannot take the place of
        // "first.start" at the front.
        log.clear();
        app.frame(kFrame);
        EXPECT_EQ(log.front(), "first.start");
        EXPECT_LT(index_of(log, "first.fixed"), index_of(log, "second.fixed"));
        EXPECT_LT(index_of(log, "first.update"), index_of(log, "second.update"));
    }
}

TEST(CoreHandles, ReadEmptyOnceDestroyedChildrenIncluded) {
    // Must stay above the app: locals are destroyed in reverse order, and the app's end may still
    // write here.
    std::vector<std::string> log;
    App app;
    Object* a = app.create_object("a");
    Object* b = app.create_object("b", a);
    auto* rec = b->add_component<Recorder>(&log, "b");
    Ref<Object> ra(a), rb(b);
    Ref<Recorder> rr(rec);
    app.destroy(a);
    EXPECT_TRUE(ra);  // marked, gone at the end of the frame
    // The raw pointers may be used up to the end of the frame, because destroy() only marks the
    // object and its children.
    EXPECT_TRUE(a->is_destroying());
    EXPECT_TRUE(b->is_destroying());
    // Lookup by name skips a marked object at once, while handles still resolve to it.
    EXPECT_EQ(app.find("a"), nullptr);
    app.frame(kFrame);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rr);
    // A reused slot never resolves to the new occupant.
    for (int i = 0; i < 10; ++i) app.create_object("x");
    EXPECT_FALSE(ra);
    // get() is the way to ask without risk: it returns null for an empty handle, where -> and *
    // end the process.
    EXPECT_EQ(ra.get(), nullptr);
    // Following an empty handle with -> or * stops the process with one line, not a wild read.
    EXPECT_DEATH(ra->name(), "a handle to a destroyed object or component was followed");
    EXPECT_DEATH((void)*rr, "a handle to a destroyed object or component was followed");
}

TEST(CoreHandles, DestroyingAComponentLeavesItsObject) {
    std::vector<std::string> log;  // outlives the app: destruction callbacks write to it
    App app;
    Object* a = app.create_object("a");
    auto* rec = a->add_component<Recorder>(&log, "a");
    Ref<Recorder> r(rec);
    app.frame(kFrame);
    app.destroy(rec);
    app.frame(kFrame);
    EXPECT_FALSE(r);
    EXPECT_EQ(a->components().size(), 0u);
    EXPECT_EQ(app.find("a"), a);
    // The component was enabled by the earlier frame, so its removal has to disable it before
    // destroying it. These are the last two entries, so no callback follows.
    EXPECT_EQ(log[log.size() - 2], "a.disable");
    EXPECT_EQ(log.back(), "a.destroy");
}

TEST(CoreDestroy, DelayedDestructionRunsOnGameTime) {
    App app;
    Ref<Object> r(app.create_object("a"));
    app.set_time_scale(0.5f);
    app.destroy(r.get(), 1.0f);  // one game second = two real seconds at half speed
    // Each frame adds 1/120 game second. After 119 frames about 0.992 has passed; the 120th
    // reaches 1.0 and the object is gone when that frame returns.
    for (int i = 0; i < 119; ++i) app.frame(kFrame);
    EXPECT_TRUE(r);
    app.frame(kFrame);
    EXPECT_FALSE(r);
}

TEST(CoreTransform, WorldValuesFollowTheParentChain) {
    App app;
    Object* p = app.create_object("p");
    p->set_local_position({2, 1, 0});
    p->set_local_rotation(90);
    p->set_local_scale({2, 2, 1});
    Object* c = app.create_object("c", p);
    c->set_local_position({1, 0, 0});
    // The child's (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2), then moved by
    // the parent's (2, 1), giving (2, 3).
    Vec3 w = c->position();
    EXPECT_NEAR(w.x, 2, 1e-5);
    EXPECT_NEAR(w.y, 3, 1e-5);
    EXPECT_NEAR(c->rotation(), 90, 1e-5);
    // Setting a world position has to undo the parent's move, turn and scale to find the local
    // one; reading it back checks that both directions agree.
    c->set_position({0, 0, 0});
    EXPECT_NEAR(c->position().x, 0, 1e-5);
    EXPECT_NEAR(c->position().y, 0, 1e-5);

    // Re-parenting keeps the world position unless asked otherwise.
    Object* q = app.create_object("q");
    q->set_local_position({5, 5, 0});
    c->set_position({1, 1, 0});
    // With true the local position is worked out anew: world (1, 1) under a parent at (5, 5)
    // becomes (-4, -4).
    c->set_parent(q, true);
    EXPECT_NEAR(c->position().x, 1, 1e-5);
    EXPECT_NEAR(c->position().y, 1, 1e-5);
    EXPECT_NEAR(c->local_position().x, -4, 1e-5);
    // With false the local (-4, -4) is kept and the world position jumps instead, here to (10, -7)
    // under p.
    c->set_parent(p, false);
    EXPECT_NEAR(c->local_position().x, -4, 1e-5);
}

TEST(CoreScenes, LoadAtEndOfFrameKeepsAliveAndAnnounces) {
    std::vector<int> loaded;
    App app;
    app.register_scene(0, [](App& a) { a.create_object("zero"); });
    app.register_scene(3, [](App& a) { a.create_object("three"); });
    app.load_scene_now(0);
    Object* keeper = app.create_object("keeper");
    Object* kept_child = app.create_object("kept_child", keeper);
    // Only the parent is marked; the child survives the scene change along with it.
    app.keep_alive(keeper);
    Ref<Object> zero(app.find("zero"));
    // Subscribed after scene 0 was loaded, so only the change to scene 3 is recorded.
    app.on_scene_loaded.add([&](int i) { loaded.push_back(i); });

    struct Loader : Component {
        // load_scene only notes the request. The swap waits for the end of the frame, so the
        // loader is not torn down in the middle of its own update.
        void update() override { app().load_scene(3); }
    };
    Object* l = app.create_object("loader");
    l->add_component<Loader>();
    app.frame(kFrame);
    EXPECT_EQ(app.scene_index(), 3);
    EXPECT_FALSE(zero);
    EXPECT_EQ(app.find("loader"), nullptr);
    EXPECT_NE(app.find("three"), nullptr);
    EXPECT_EQ(app.find("keeper"), keeper);
    EXPECT_EQ(app.find("kept_child"), kept_child);
    EXPECT_EQ(loaded, std::vector<int>{3});
}

TEST(CoreTemplates, InstantiateBuildsTheTreeThenCreates) {
    std::vector<std::string> log;  // outlives the app: destruction callbacks write to it
    App app;
    // The function receives a root that already exists and fills it in. Callbacks are held back
    // until it returns, as in build().
    app.register_template("ball", [&](App& a, Object& root) {
        root.add_component<Recorder>(&log, "root");
        Object* v = a.create_object("visual", &root);
        v->add_component<Recorder>(&log, "visual");
    });
    Object* parent = app.create_object("_container_");
    parent->set_local_position({1, 0, 0});
    // The position is local to the parent: (0, 2) under a container at (1, 0) ends up at world (1,
    // 2). Read as a world position, x would be 0.
    Object* b = app.instantiate("ball", parent, {0, 2, 0});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent(), parent);
    EXPECT_NEAR(b->position().x, 1, 1e-6);
    EXPECT_NEAR(b->position().y, 2, 1e-6);
    EXPECT_NE(b->find_child("visual"), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"root.create", "root.enable", "visual.create", "visual.enable"}));
    EXPECT_EQ(app.instantiate("nothing"), nullptr);
}

namespace {
struct Waiter : Component {
    // Holds real time, not game time, so that the tests can see how a time scale stretches the
    // waits.
    std::vector<double> wakes;
    int steps = 0;
    // The second wait begins when the first one ends, so any delay from frame boundaries carries
    // over into it.
    Routine Twice(float s) {
        co_await WaitSeconds{s};
        wakes.push_back(app().time().real);
        co_await WaitSeconds{s};
        wakes.push_back(app().time().real);
    }
    // Never finishes by itself; it ends only when it is stopped or its owner is destroyed. Each
    // resume adds one step, so steps counts the frames it lived through, plus the first run.
    Routine Counting() {
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
};
}  // namespace

TEST(CoreRoutines, WaitsStretchUnderATimeScaleBelowOne) {
    App app;
    auto* w = app.create_object("w")->add_component<Waiter>();
    app.set_time_scale(0.2f);
    w->start_routine(w->Twice(0.5f));  // 0.5 game s = 2.5 real s at 0.2
    // 400 frames are about 6.7 real seconds, enough for both waits, which end near 2.5 and 5.0.
    for (int i = 0; i < 400; ++i) app.frame(kFrame);
    ASSERT_EQ(w->wakes.size(), 2u);
    // A wait can only end on a frame, so it may be up to one frame off; the extra hundredth leaves
    // room for rounding.
    EXPECT_NEAR(w->wakes[0], 2.5, kFrame * 1.01);
    EXPECT_NEAR(w->wakes[1], 5.0, kFrame * 1.01);
}

TEST(CoreRoutines, StopByHandleAndWithTheOwner) {
    App app;
    auto* w = app.create_object("w")->add_component<Waiter>();
    RoutineHandle h = w->start_routine(w->Counting());
    EXPECT_EQ(w->steps, 1);  // runs at once up to its first wait
    app.frame(kFrame);
    app.frame(kFrame);
    // One step from the start call and one from each of the two frames.
    EXPECT_EQ(w->steps, 3);
    w->stop_routine(h);
    app.frame(kFrame);
    EXPECT_EQ(w->steps, 3);
    EXPECT_FALSE(app.scheduler().is_running(h));

    auto* w2 = app.create_object("w2")->add_component<Waiter>();
    w2->start_routine(w2->Counting());
    // The routine is not stopped by hand here: destroying the owning object has to remove it from
    // the scheduler.
    app.destroy(&w2->object());
    app.frame(kFrame);
    app.frame(kFrame);
    EXPECT_EQ(app.scheduler().routine_count(), 0u);
}

TEST(CoreRoutines, DelayedCallsByNameAndCancel) {
    App app;
    auto* c = app.create_object("c")->add_component<Waiter>();
    int a = 0, b = 0;
    c->invoke("A", 0.1f, [&] { ++a; });
    c->invoke("B", 0.1f, [&] { ++b; });
    EXPECT_TRUE(c->is_invoking("A"));
    c->cancel_invoke("B");
    // Ten frames are about 0.167 s, well past the 0.1 s delay, so a count of exactly 1 also shows
    // that the call does not repeat.
    for (int i = 0; i < 10; ++i) app.frame(kFrame);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(c->is_invoking("A"));
}

namespace {
struct Listener : Component {
    std::vector<int>* out;
    int id;
    Listener(std::vector<int>* o, int i) : out(o), id(i) {}
    // Packs the listener and the value into one number: listener 2 hearing 5 gives 205. This lets
    // a single list show who was called, with what and in which order.
    void On(int v) { out->push_back(id * 100 + v); }
};
}  // namespace

TEST(CoreSignal, AnnouncementRunsOverASnapshot) {
    std::vector<int> out;
    App app;
    Signal<int> sig;
    sig.announce(1);  // no subscribers: nothing happens
    auto* l1 = app.create_object("1")->add_component<Listener>(&out, 1);
    auto* l2 = app.create_object("2")->add_component<Listener>(&out, 2);
    auto* l3 = app.create_object("3")->add_component<Listener>(&out, 3);
    sig.add(l1, &Listener::On);
    // During the announcement l1 removes l2 and adds l3: both count from the next one.
    sig.add([&](int) {
        sig.remove(l2, &Listener::On);
        sig.add(l3, &Listener::On);
    });
    sig.add(l2, &Listener::On);
    sig.announce(5);
    // l2 is still called although it was removed before its turn, and l3 is not called although it
    // was already added.
    EXPECT_EQ(out, (std::vector<int>{105, 205}));
    out.clear();
    sig.announce(6);
    // The lambda runs again and adds l3 a second time, but after this announcement's snapshot was
    // taken, so 306 appears only once.
    EXPECT_EQ(out, (std::vector<int>{106, 306}));
}

// Subscribers taken out, one by one or most of a long list, leave the rest called in the order
// they subscribed; one subscribed twice loses its first subscription only; one taken out and
// subscribed again comes last; taking out what is not there changes nothing.
TEST(CoreSignal, RemovalsKeepTheOthersInTheirOrder) {
    struct Case {
        const char* name;
        int listeners;
        std::vector<int> removed;  // in this order; an id removed twice is not there the second time
        std::vector<int> readded;
    };
    const Case cases[] = {
        {"one from the middle", 5, {2}, {}},
        {"the first and the last", 5, {0, 4}, {}},
        {"most of a long list",
         40,
         {0,  1,  2,  3,  5,  8,  13, 21, 34, 6,  7,  9,  10, 11, 12, 14,
          15, 16, 17, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
         {}},
        {"removed twice, then back", 6, {3, 3, 1}, {3}},
        {"all, then two back", 4, {0, 1, 2, 3}, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> out;
        App app;
        Signal<int> sig;
        std::vector<Listener*> ls;
        for (int i = 0; i < c.listeners; ++i) {
            ls.push_back(app.create_object(std::to_string(i))->add_component<Listener>(&out, i));
            sig.add(ls.back(), &Listener::On);
        }
        sig.add(ls[1], &Listener::On);  // listener 1 twice: its second place stays after the first goes
        std::vector<int> want;
        for (int i = 0; i < c.listeners; ++i) want.push_back(i);
        want.push_back(1);
        for (int id : c.removed) {
            sig.remove(ls[size_t(id)], &Listener::On);
            const auto at = std::find(want.begin(), want.end(), id);
            if (at != want.end()) want.erase(at);
        }
        for (int id : c.readded) {
            sig.add(ls[size_t(id)], &Listener::On);
            want.push_back(id);
        }
        EXPECT_EQ(sig.count(), want.size());
        sig.announce(0);
        std::vector<int> called;
        for (int v : out) called.push_back(v / 100);
        EXPECT_EQ(called, want);
    }
}

// A long-lived signal whose subscribers come and go (each subscribed, then destroyed or taken
// out) does not grow without end.
TEST(CoreSignal, SubscribersThatComeAndGoDoNotPileUp) {
    std::vector<int> out;
    App app;
    Signal<int> sig;
    auto* stays = app.create_object("stays")->add_component<Listener>(&out, 1);
    sig.add(stays, &Listener::On);
    for (int i = 0; i < 2000; ++i) {
        auto* l = app.create_object("passing")->add_component<Listener>(&out, 2);
        sig.add(l, &Listener::On);
        if (i % 2) sig.remove(l, &Listener::On);
        app.destroy(&l->object());
        app.frame(kFrame);
        EXPECT_LE(sig.count(), 32u) << "after " << i;
    }
    sig.announce(3);
    EXPECT_EQ(out, std::vector<int>{103});
}

TEST(CoreSignal, DestroyedSubscribersAreNeverCalled) {
    std::vector<int> out;
    App app;
    Signal<int> sig;
    auto* l1 = app.create_object("1")->add_component<Listener>(&out, 1);
    auto* l2 = app.create_object("2")->add_component<Listener>(&out, 2);
    sig.add(l1, &Listener::On);
    sig.add(l2, &Listener::On);
    // l1 is never removed from the signal; its destruction alone must be enough to silence it.
    app.destroy(&l1->object());
    app.frame(kFrame);
    sig.announce(1);
    EXPECT_EQ(out, std::vector<int>{201});
    sig.remove(l2, &Listener::On);
    sig.announce(2);
    EXPECT_EQ(out, std::vector<int>{201});
}

TEST(CoreRandom, RangeIncludesBothBoundsInEitherOrderAndRepeatsBySeed) {
    // Two generators with one seed are drawn in step, so every draw is compared, not just the
    // first.
    Random r(42), again(42);
    for (int i = 0; i < 100000; ++i) {
        // The bounds are given high to low on purpose; the result must still lie in 1 to 3.
        float v = r.range(3.f, 1.f);
        ASSERT_GE(v, 1.f);
        ASSERT_LE(v, 3.f);
        ASSERT_EQ(v, again.range(3.f, 1.f));
    }
    EXPECT_EQ(Random(5).range(2.f, 2.f), 2.f);
    EXPECT_EQ(Random(1).next(), Random(1).next());
    // The seeds are fixed, so this inequality comes out the same on every run and does not depend
    // on luck.
    EXPECT_NE(Random(1).next(), Random(2).next());
}

TEST(CoreTime, FixedStepsFollowGameTimeAndTheBound) {
    App app;
    struct Counter : Component {
        int n = 0;
        void fixed_update() override { ++n; }
    };
    auto* c = app.create_object("c")->add_component<Counter>();
    for (int i = 0; i < 60; ++i) app.frame(kFrame);
    EXPECT_EQ(c->n, 200);  // 200 steps per second at the 0.005 s step
    c->n = 0;
    app.set_time_scale(0.1f);
    for (int i = 0; i < 60; ++i) app.frame(kFrame);
    EXPECT_EQ(c->n, 20);
    c->n = 0;
    app.set_time_scale(1);
    app.frame(1.0f);  // a stall: bounded
    EXPECT_EQ(c->n, app.time().max_steps_per_frame);
    c->n = 0;
    app.set_physics_paused(true);
    for (int i = 0; i < 10; ++i) app.frame(kFrame);
    EXPECT_EQ(c->n, 0);
}

TEST(CoreFrameOrder, DelayedCallDueWithATweenCompletionRunsAfterIt) {
    std::vector<std::string> order;
    App app;
    auto* c = app.create_object("c")->add_component<Waiter>();
    // Both are due after 0.5 s: the tween completes in step 5, the call runs in step 6.
    c->invoke("later", 0.5f, [&] { order.push_back("call"); });
    float v = 0;
    app.tweens()
        .to_float(
            key_of(c), [&] { return v; }, [&](float x) { v = x; }, 1.f, 0.5f)
        .on_complete([&] { order.push_back("tween"); });
    for (int i = 0; i < 40 && order.size() < 2; ++i) app.frame(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"tween", "call"}));
    EXPECT_EQ(v, 1.f);
}

TEST(CoreInput, TheListenerHearsWhatRunnersFeedNotWhatTheGameFeedsDuringAFrame) {
    App app;
    // The game's own finger, as a built-in player presses: during the frame.
    struct Player : Component {
        TapFinger finger;
        int frames = 0;
        // Presses in its first update and lifts in its second, both while a frame is running. The
        // listener must stay silent for these two.
        void update() override {
            if (++frames == 1) finger.press(app().input(), {7, 8});
            else finger.lift_if_held(app().input());
        }
    };
    app.build([&] { app.create_object("player")->add_component<Player>(); });
    std::vector<PointerEvent> heard;
    app.input().set_feed_listener([&](const PointerEvent& e) { heard.push_back(e); });

    app.input().feed_move({1, 2});
    app.input().feed_press({3, 4});
    app.frame(kFrame);  // the player presses
    app.frame(kFrame);  // which this frame sees; the player lifts
    // The press was fed during the previous frame's update, after that frame's input had been
    // taken, so it shows up in this one. The position is the player's 7, not the 3 fed from
    // outside.
    EXPECT_TRUE(app.input().pointer().went_down);
    EXPECT_EQ(app.input().pointer().position.x, 7);
    app.input().feed_release({5, 6});
    app.input().feed_wheel(-2.5f);
    app.frame(kFrame);
    EXPECT_EQ(app.input().pointer().wheel, -2.5f);

    using K = PointerEvent::Kind;
    // Only the four events fed between frames are expected. The wheel call passes no position, so
    // its event carries that of the release before it, (5, 6).
    const PointerEvent want[] = {
        {K::Move, {1, 2}, 0}, {K::Press, {3, 4}, 0}, {K::Release, {5, 6}, 0}, {K::Wheel, {5, 6}, -2.5f}};
    // Must be fatal: the loop below indexes heard by the length of want, and a shorter list would
    // be read past its end.
    ASSERT_EQ(heard.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(heard[i].kind, want[i].kind) << i;
        EXPECT_EQ(heard[i].position.x, want[i].position.x) << i;
        EXPECT_EQ(heard[i].position.y, want[i].position.y) << i;
        EXPECT_EQ(heard[i].notches, want[i].notches) << i;
    }
}
