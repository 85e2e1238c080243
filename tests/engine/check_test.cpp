// RIMSHOT_ASSERT (engine/core/check.h): on in this build, and a failed check is one line on
// stderr (file:line, the condition, the message) and an abort. Then each invariant the engine
// checks with it, broken on purpose: a dead handle followed, a component added where none may
// be, a scene load inside another, a contact callback outside a physics step. Each death test
// makes its whole world inside the dying statement, so the test's own process never breaks it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/check.h"
#include "engine/core/collider.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// A check that fails, and its line.
void two_and_two_make_five() { RIMSHOT_ASSERT(2 + 2 == 5, "sums hold"); }
constexpr int kFailingLine = __LINE__ - 1;

// `text` as a POSIX extended regular expression matching it literally.
std::string literal(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(ch) != std::string_view::npos) out += '\\';
        out += ch;
    }
    return out;
}

// The line a failed check writes, its source file being `file` (the path's end) at any line.
std::string check_line(const std::string& file, const std::string& cond, const std::string& what) {
    return "/" + literal(file) + ":[0-9]+: check failed: " + literal(cond) + ": " + literal(what) + "\n";
}

class Checks : public ::testing::Test {
protected:
    // Each death test's child starts afresh (the engine may have threads running).
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A check compiled out cannot fire: where checks are off, AreOnInThisBuild alone says so.
#define SKIP_WITHOUT_CHECKS() \
    if (!kChecksOn) GTEST_SKIP() << "RIMSHOT_ASSERT is compiled out in this build"

struct Plain : Component {};

}  // namespace

// ---------------------------------------------------------------- the macro

TEST_F(Checks, AreOnInThisBuild) {
    ASSERT_TRUE(kChecksOn) << "the tests run with RIMSHOT_ASSERT on: not a Release build, nor RIMSHOT_CHECKS=OFF";
    // On: the condition is evaluated, once; one that holds lets the program go on.
    int evaluated = 0;
    RIMSHOT_ASSERT(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, 1);
    // One that fails: exactly one line on stderr, with the file and line of the check, the
    // condition as written and the message; then the process aborts.
    EXPECT_DEATH(two_and_two_make_five(), "^[^\n]*/tests/engine/check_test\\.cpp:" + std::to_string(kFailingLine) +
                                              ": check failed: 2 \\+ 2 == 5: sums hold\n$");
}

// ---------------------------------------------------------------- 1. a handle to a dead object

TEST_F(Checks, AHandleFollowedAfterItsObjectDiedFires) {
    // In every build, checks on or off: a dead handle is never followed into freed memory.
    EXPECT_DEATH(
        {
            App app;
            Object* o = app.create_object("gone");
            Ref<Object> ro(o);
            app.destroy(o);
            app.frame(kFrame);
            (void)ro->name();
        },
        check_line("engine/core/handle.cpp", "Ref::get() != nullptr",
                   "a handle to a destroyed object or component was followed"));
}

// ---------------------------------------------------------------- 2. components added where none may be

TEST_F(Checks, SeveralComponentsOfOneTypeAreAllowed) {
    App app;
    Object* o = app.create_object("shapes");
    o->add_component<Plain>();
    o->add_component<Plain>();
    o->add_component<CircleCollider>();
    o->add_component<BoxCollider>();
    o->add_component<BoxCollider>();
    app.frame(kFrame);
    EXPECT_EQ(o->get_components<Plain>().size(), 2u);
    EXPECT_EQ(o->get_components<Collider>().size(), 3u);
}

TEST_F(Checks, AComponentAddedToAnObjectBeingFreedFires) {
    SKIP_WITHOUT_CHECKS();
    // The only code that still reaches an object being freed: its components' destructors.
    struct AddsWhileFreed : Component {
        ~AddsWhileFreed() override { object().add_component<Plain>(); }
    };
    EXPECT_DEATH(
        {
            App app;
            Object* o = app.create_object("doomed");
            o->add_component<AddsWhileFreed>();
            app.destroy(o);
            app.frame(kFrame);
        },
        check_line("engine/core/object.cpp", "!freeing_", "no component is added to an object that is being freed"));
}

TEST_F(Checks, ASecondRigidbodyOnOneObjectFires) {
    SKIP_WITHOUT_CHECKS();
    EXPECT_DEATH(
        {
            App app;
            Object* o = app.create_object("ball");
            o->add_component<Rigidbody>();
            o->add_component<Rigidbody>();
        },
        check_line("engine/core/rigidbody.cpp", "is_only_body()",
                   "an object has one Rigidbody (another only once the first is being destroyed)"));
    // Inside a build too: the first one's body is made once both are there.
    EXPECT_DEATH(
        {
            App app;
            app.build([&] {
                Object* o = app.create_object("ball");
                o->add_component<Rigidbody>();
                o->add_component<CircleCollider>();
                o->add_component<Rigidbody>();
            });
        },
        check_line("engine/core/rigidbody.cpp", "is_only_body()",
                   "an object has one Rigidbody (another only once the first is being destroyed)"));
}

TEST_F(Checks, ARigidbodyBeingDestroyedMayBeReplacedAtOnce) {
    App app;
    Object* o = app.create_object("ball");
    auto* old_body = o->add_component<Rigidbody>();
    o->add_component<CircleCollider>()->set_radius(0.5f);
    app.frame(kFrame);
    app.destroy(old_body);
    auto* new_body = o->add_component<Rigidbody>();
    app.frame(kFrame);
    EXPECT_EQ(o->get_components<Rigidbody>().size(), 1u);
    EXPECT_EQ(o->get_component<Rigidbody>(), new_body);
    EXPECT_EQ(o->get_component<Collider>()->attached_rigidbody(), new_body);
}

// ---------------------------------------------------------------- 3. one scene load at a time

TEST_F(Checks, ASceneLoadFromTheBuilderOfAnotherFires) {
    SKIP_WITHOUT_CHECKS();
    EXPECT_DEATH(
        {
            App app;
            app.register_scene(1, [](App& a) { a.create_object("second"); });
            app.register_scene(0, [](App& a) {
                a.create_object("first");
                a.load_scene_now(1);
            });
            app.load_scene_now(0);
        },
        check_line("engine/core/app.cpp", "!loading_scene_",
                   "no scene load starts while another scene is being built"));
}

TEST_F(Checks, ASceneLoadFromTheLoadedAnnouncementFires) {
    SKIP_WITHOUT_CHECKS();
    // on_scene_loaded is part of the load: its flush has not run yet.
    EXPECT_DEATH(
        {
            App app;
            app.register_scene(0, [](App& a) { a.create_object("first"); });
            app.register_scene(1, [](App& a) { a.create_object("second"); });
            app.on_scene_loaded.add([&app](int index) {
                if (index == 0) app.load_scene_now(1);
            });
            app.load_scene_now(0);
        },
        check_line("engine/core/app.cpp", "!loading_scene_",
                   "no scene load starts while another scene is being built"));
}

TEST_F(Checks, ASceneLoadInsideABuildFires) {
    SKIP_WITHOUT_CHECKS();
    EXPECT_DEATH(
        {
            App app;
            app.register_scene(0, [](App& a) { a.create_object("first"); });
            app.build([&] {
                app.create_object("half-made");
                app.load_scene_now(0);
            });
        },
        check_line("engine/core/app.cpp", "build_depth_ == 0",
                   "no scene load starts inside a build (App::build, instantiate)"));
}

TEST_F(Checks, LoadSceneNowInsideAFrameFires) {
    SKIP_WITHOUT_CHECKS();
    struct LoadsNow : Component {
        void update() override { app().load_scene_now(1); }
    };
    EXPECT_DEATH(
        {
            App app;
            app.register_scene(0, [](App& a) { a.create_object("first")->add_component<LoadsNow>(); });
            app.register_scene(1, [](App& a) { a.create_object("second"); });
            app.load_scene_now(0);
            app.frame(kFrame);
        },
        check_line("engine/core/app.cpp", "!in_frame_",
                   "load_scene_now runs between frames (inside one, load_scene loads at its end)"));
}

TEST_F(Checks, LoadsFromInsideAFrameOrAScenesBuildWaitForTheFramesEnd) {
    // What the checks leave: load_scene anywhere, and load_scene_now between frames.
    struct Loads : Component {
        int to = 0;
        void update() override { app().load_scene(to); }
    };
    App app;
    app.register_scene(0, [](App& a) {
        a.create_object("first")->add_component<Loads>()->to = 1;
        a.load_scene(1);
    });
    app.register_scene(1, [](App& a) { a.create_object("second"); });
    app.load_scene_now(0);
    EXPECT_EQ(app.scene_index(), 0);
    app.frame(kFrame);
    EXPECT_EQ(app.scene_index(), 1);
    EXPECT_NE(app.find("second"), nullptr);
    app.load_scene_now(0);
    app.load_scene_now(1);
    EXPECT_EQ(app.scene_index(), 1);
}

// ---------------------------------------------------------------- 4. contact callbacks in a physics step

namespace {

// A trigger zone that notes, for every enter, whether it came inside a physics step.
struct Zone : Component {
    std::vector<bool>* in_step = nullptr;
    void on_trigger_enter(Collider&) override { in_step->push_back(app().time().in_physics_step); }
};

// A trigger zone with a ball resting in it: the first step reports the pair.
void zone_and_ball(App& app, std::vector<bool>* in_step) {
    Object* zone = app.create_object("zone");
    auto* box = zone->add_component<BoxCollider>();
    box->set_size({2, 2});
    box->set_trigger(true);
    zone->add_component<Zone>()->in_step = in_step;
    Object* ball = app.create_object("ball");
    ball->add_component<Rigidbody>()->set_gravity_scale(0);
    ball->add_component<CircleCollider>()->set_radius(0.25f);
}

}  // namespace

TEST_F(Checks, ContactCallbacksComeInsideThePhysicsStep) {
    std::vector<bool> in_step;
    App app;
    zone_and_ball(app, &in_step);
    app.frame(kFrame);
    EXPECT_EQ(in_step, std::vector<bool>{true});
}

TEST_F(Checks, AContactCallbackOutsideAPhysicsStepFires) {
    SKIP_WITHOUT_CHECKS();
    // PhysicsWorld::step is App::frame's: stepped by hand, it would call the game outside a step.
    EXPECT_DEATH(
        {
            std::vector<bool> in_step;
            App app;
            zone_and_ball(app, &in_step);
            app.physics().step(app.time().fixed_step);
        },
        check_line("engine/core/physics.cpp", "app_.time().in_physics_step",
                   "contact callbacks run inside the frame's physics step (PhysicsWorld::step is App::frame's)"));
}
