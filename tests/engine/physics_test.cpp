// Physics: bodies, colliders, contacts and queries, stepped through the real frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"

using namespace engine;

namespace {

// Builds small scenes in an App and advances them by frames as long as the fixed step, so a test
// can count physics steps exactly. The fixture's helpers make balls with a body and blocks without
// one, and Recorder components on them append the contacts they hear to one shared log. Tests then
// filter that log by prefix and read the step number at an entry's end to check who heard what,
// when and in which order. Motion and queries are checked directly on the bodies, the objects and
// the physics world.
constexpr float kStep = 0.01f;  // one frame of this length runs exactly one physics step

// Writes every contact callback it hears as "<object>:<kind>:<other object>@<step>".
struct Recorder : Component {
    // Not owned: the vector must outlive the component, since callbacks write through this
    // pointer.
    std::vector<std::string>* log;
    // The latest collision_enter only; an exit leaves it alone. It holds pointers to the other
    // side, so it is good only while those objects live.
    Collision last{};
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void on_trigger_enter(Collider& o) override { add("trigger_enter", o); }
    void on_trigger_stay(Collider& o) override { add("trigger_stay", o); }
    void on_trigger_exit(Collider& o) override { add("trigger_exit", o); }
    void on_collision_enter(const Collision& c) override {
        last = c;
        add("collision_enter", *c.other);
    }
    void on_collision_exit(const Collision& c) override { add("collision_exit", *c.other); }
    void add(const char* kind, Collider& other) {
        // The step count is read during the callback, before the running step has been added to
        // it, so contacts of the very first step end in "@0".
        log->push_back(object().name() + ":" + kind + ":" + other.object().name() + "@" +
                       std::to_string(app().time().physics_steps));
    }
};

// Destroys an object (the other side, or its own) from inside a collision callback.
struct Destroyer : Component {
    bool own = false;
    explicit Destroyer(bool destroy_own) : own(destroy_own) {}
    // The destroy call only marks the object; it goes at the end of the frame, so the rest of this
    // callback round still runs with the object in memory.
    void on_collision_enter(const Collision& c) override { app().destroy(own ? &object() : c.other_object); }
};

// Gives each test a fresh App and an empty log, so gravity, layers and ignored pairs set in one
// test do not reach the next.
class PhysicsTest : public ::testing::Test {
protected:
    std::vector<std::string> log;  // outlives the app whose recorders write to it
    App app;

    // With the step equal to the frame length, steps(n) means n physics steps. A different fixed
    // step would break the tests that compare step numbers or multiply by kStep.
    void SetUp() override { app.set_fixed_step(kStep); }

    void steps(int n) {
        for (int i = 0; i < n; ++i) app.frame(kStep);
    }

    PhysicsWorld& physics() { return app.physics(); }

    // A circle with a body, dynamic unless told otherwise. Pass record as false where contacts do
    // not matter, or where the log should stay free of this object.
    Object* ball(const std::string& name, Vec2 pos, float radius, BodyType type = BodyType::Dynamic,
                 bool record = true) {
        Object* o = app.create_object(name);
        o->set_position(Vec3(pos));
        auto* rb = o->add_component<Rigidbody>();
        rb->set_body_type(type);
        o->add_component<CircleCollider>()->set_radius(radius);
        if (record) o->add_component<Recorder>(&log);
        return o;
    }

    // A collider without a body: static.
    Object* block(const std::string& name, Vec2 pos, Vec2 size, bool trigger = false, bool record = true) {
        Object* o = app.create_object(name);
        o->set_position(Vec3(pos));
        auto* c = o->add_component<BoxCollider>();
        c->set_size(size);
        c->set_trigger(trigger);
        // The recorder sits on the same object as the collider, so it hears that collider's
        // contacts under the object's name.
        if (record) o->add_component<Recorder>(&log);
        return o;
    }

    static Rigidbody* rb(Object* o) { return o->get_component<Rigidbody>(); }
    // Asks for the base type, so it finds a circle or a box alike; a caller that needs the size
    // casts to the type it knows the object was built with.
    static Collider* col(Object* o) { return o->get_component<Collider>(); }

    // Picks the entries that start with the prefix, in the order they were logged. "ball:" gives
    // everything the ball heard, while "ball:collision_exit:floor" narrows it to one kind and one
    // partner.
    std::vector<std::string> entries(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    // Reads the number after the first '@': "wall:collision_enter:ball@12" gives 12. Object names
    // therefore must not contain '@', and an entry without one makes stoi throw.
    static int step_of(const std::string& entry) { return std::stoi(entry.substr(entry.find('@') + 1)); }
};

// Keeps the order of the query's result, so comparing with a list of names checks the order as
// well as the content.
std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->object().name());
    return out;
}

// ---------------------------------------------------------------- forces

struct ForceCase {
    ForceMode mode;
    Vec2 f;
    float mass;
    bool freeze_rotation;  // freezing resets Box2D's mass data: ours must survive it
    Vec2 expected;         // velocity after the first step, and still after the second
};

// A force changes the velocity by force × step / mass, an impulse by impulse / mass. So {10, 0} on
// mass 2 gives 10 × 0.01 / 2 = 0.05, and the impulse {3, -4} on mass 0.5 gives {6, -8} at once.
// Gravity is off so that nothing else adds speed.
TEST_F(PhysicsTest, PhysicsForceActsOneStepOnly) {
    physics().set_gravity({0, 0});
    const ForceCase cases[] = {
        {ForceMode::Force, {10, 0}, 2.0f, false, {10 * kStep / 2.0f, 0}},
        {ForceMode::Force, {-3, 6}, 0.5f, true, {-3 * kStep / 0.5f, 6 * kStep / 0.5f}},
        {ForceMode::Impulse, {3, -4}, 0.5f, false, {6, -8}},
        {ForceMode::Impulse, {0, 1}, 4.0f, true, {0, 0.25f}},
    };
    for (const ForceCase& c : cases) {
        // A big collider: the mass must come from the Rigidbody, not from the shape's area.
        Object* o = ball("b", {0, 0}, 2.0f, BodyType::Dynamic, false);
        rb(o)->set_mass(c.mass);
        rb(o)->set_freeze_rotation(c.freeze_rotation);
        rb(o)->add_force(c.f, c.mode);
        // Guards the premise of the table: if a frame ran no step or two, the expected velocities
        // would mean nothing.
        const uint64_t before = app.time().physics_steps;
        steps(1);
        ASSERT_EQ(app.time().physics_steps, before + 1);
        EXPECT_NEAR(rb(o)->velocity().x, c.expected.x, 1e-4f);
        EXPECT_NEAR(rb(o)->velocity().y, c.expected.y, 1e-4f);
        steps(1);
        EXPECT_NEAR(rb(o)->velocity().x, c.expected.x, 1e-4f) << "the force must not act twice";
        EXPECT_NEAR(rb(o)->velocity().y, c.expected.y, 1e-4f);
        app.destroy(o);
        // The frame carries out the destroy, so the next case's ball does not start on top of this
        // one and get pushed away.
        steps(1);
    }
}

TEST_F(PhysicsTest, PhysicsForceFromFixedUpdateActsInThatStep) {
    struct Pusher : Component {
        int calls = 0;
        void fixed_update() override {
            // Counts first and tests the old value, so the push happens on the first call alone;
            // later calls would otherwise keep adding speed.
            if (calls++ == 0) object().get_component<Rigidbody>()->add_force({4, 0});
        }
    };
    physics().set_gravity({0, 0});
    Object* o = ball("b", {0, 0}, 0.5f, BodyType::Dynamic, false);
    o->add_component<Pusher>();
    steps(1);  // the first frame starts the component, its fixed_update runs in this step
    // One step of force 4 on the default mass of 1 gives 0.04. A force held back until the
    // following step would still read 0 here.
    EXPECT_NEAR(rb(o)->velocity().x, 4 * kStep / 1.0f, 1e-4f);
    steps(3);
    EXPECT_NEAR(rb(o)->velocity().x, 4 * kStep / 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, PhysicsGravityScaleAndGlobalGravity) {
    physics().set_gravity({0, -10});
    EXPECT_FLOAT_EQ(physics().gravity().y, -10);
    Object* a = ball("a", {0, 0}, 0.2f, BodyType::Dynamic, false);
    Object* b = ball("b", {5, 0}, 0.2f, BodyType::Dynamic, false);
    rb(b)->set_gravity_scale(0.5f);
    steps(10);
    // Ten steps of 0.01 s at 10 m/s² give -1 m/s, and half the gravity scale gives -0.5 m/s. The
    // balls are 5 m apart, so they do not touch.
    EXPECT_NEAR(rb(a)->velocity().y, -10 * 10 * kStep, 1e-3f);
    EXPECT_NEAR(rb(b)->velocity().y, -5 * 10 * kStep, 1e-3f);
    // The object follows its body.
    EXPECT_NEAR(a->position().y, rb(a)->position().y, 1e-6f);
    EXPECT_LT(a->position().y, 0);
}

// ---------------------------------------------------------------- triggers

TEST_F(PhysicsTest, PhysicsTriggerEnterStayExitCountsAndOrder) {
    physics().set_gravity({0, 0});
    block("zone", {0, 0}, {1, 1}, true);
    // The collider sits on a child of the body: both objects hear about the overlap.
    Object* body = app.create_object("body");
    // The circle's right edge starts at -0.95 and the zone's left edge is at -0.5, so the run
    // begins outside and the enter falls on a later step than the first.
    body->set_position({-1.05f, 0, 0});
    body->add_component<Recorder>(&log);
    auto* r = body->add_component<Rigidbody>();
    Object* shape = app.create_object("shape", body);
    shape->add_component<CircleCollider>()->set_radius(0.1f);
    shape->add_component<Recorder>(&log);
    r->set_velocity({10, 0});  // 0.1 m per step: through the zone in about a dozen steps
    steps(30);

    for (const std::string who : {"zone:", "body:", "shape:"}) {
        SCOPED_TRACE(who);
        auto enters = entries(who + "trigger_enter");
        auto stays = entries(who + "trigger_stay");
        auto exits = entries(who + "trigger_exit");
        ASSERT_EQ(enters.size(), 1u);
        ASSERT_EQ(exits.size(), 1u);
        const int enter = step_of(enters[0]), exit = step_of(exits[0]);
        // Circle and zone overlap while the centre is between -0.6 and 0.6, which is 1.2 m or
        // about 12 steps at 0.1 m each; 10 leaves room for when the edges are noticed.
        EXPECT_GE(exit - enter, 10);
        // A stay on every step after the enter step, up to the exit step.
        ASSERT_EQ(int(stays.size()), exit - enter - 1);
        // With an enter on step 5 and an exit on step 17, the stays must be numbered 6 to 16
        // without a gap, 11 in all.
        for (size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(step_of(stays[i]), enter + 1 + int(i));
    }
    // Cuts off the step number before comparing. The zone is told of the child that carries the
    // collider, not of the body above it.
    EXPECT_EQ(entries("zone:trigger_enter")[0].substr(0, 24), "zone:trigger_enter:shape");
    EXPECT_EQ(entries("body:trigger_enter")[0].substr(0, 23), "body:trigger_enter:zone");
    EXPECT_TRUE(entries("zone:collision").empty());
}

// The order within a step must not depend on how the physics library happens to list its contacts,
// or game code reacting to them could differ from run to run.
TEST_F(PhysicsTest, PhysicsCallbacksOfOneStepComeInAStableOrder) {
    physics().set_gravity({0, 0});
    // Created in this order: the trigger first, then the wall, then the ball.
    block("zone", {0, 0}, {4, 4}, true);
    // The wall's left face is at 0.25 and the ball reaches to 0.3, so they overlap by 0.05 from
    // the start and the contact comes in the same step as the trigger's.
    block("wall", {0.35f, 0}, {0.2f, 4});
    Object* b = ball("ball", {0, 0}, 0.3f);
    steps(1);
    // Same step: trigger callbacks before collision callbacks; the earlier collider's side first.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "zone:trigger_enter:ball@0");
    EXPECT_EQ(log[1], "ball:trigger_enter:zone@0");
    EXPECT_EQ(log[2], "wall:collision_enter:ball@0");
    EXPECT_EQ(log[3], "ball:collision_enter:wall@0");
    log.clear();
    // Half a metre per step to the left: the ball is clear of the zone's edge at -2 once its
    // centre passes -2.3, well within the 8 steps.
    rb(b)->set_velocity({-50, 0});
    steps(8);
    // Out of the wall and the zone: exits, trigger first.
    auto exits = entries("ball:");
    // These entries hold whatever the ball heard since the log was cleared, stays included, so
    // this is a lower bound; the searches below look for the exits themselves.
    ASSERT_GE(exits.size(), 2u);
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& e) { return e.find("zone:trigger_exit:ball") == 0; }),
              log.end());
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& e) { return e.find("wall:collision_exit:ball") == 0; }),
              log.end());
}

TEST_F(PhysicsTest, PhysicsTriggerResizeKeepsTheOverlapGoing) {
    physics().set_gravity({0, 0});
    Object* zone = block("zone", {0, 0}, {1, 1}, true);
    Object* b = ball("ball", {0, 0}, 0.1f);
    steps(3);
    ASSERT_EQ(entries("zone:trigger_enter").size(), 1u);
    // The new sizes still overlap each other, so a change of shape gives no reason for an exit.
    // The casts rely on ball making a circle and block making a box.
    static_cast<CircleCollider*>(col(b))->set_radius(0.3f);
    static_cast<BoxCollider*>(col(zone))->set_size({2, 2});
    steps(3);
    EXPECT_EQ(entries("zone:trigger_enter").size(), 1u) << "a rebuilt shape is the same collider";
    EXPECT_TRUE(entries("zone:trigger_exit").empty());
    // The first three steps give one enter and two stays, the next three give three more stays. A
    // resize that restarted the overlap would lose one.
    EXPECT_EQ(entries("zone:trigger_stay").size(), 5u);
    // The new sizes are live: a query just outside the old box finds the zone.
    EXPECT_EQ(names(physics().overlap_circle({0.9f, 0}, 0.01f)), std::vector<std::string>{"zone"});
}

TEST_F(PhysicsTest, PhysicsDeactivationEndsTheOverlapAndReactivationStartsIt) {
    physics().set_gravity({0, 0});
    block("zone", {0, 0}, {1, 1}, true);
    Object* b = ball("ball", {0, 0}, 0.1f);
    steps(2);
    // Going inactive ends the overlap for the zone, which is still there to be told. The ball's
    // silence is why its exit count is just 1 at the end of the test.
    b->set_active(false);
    steps(2);
    EXPECT_EQ(entries("zone:trigger_exit").size(), 1u);
    EXPECT_TRUE(entries("ball:trigger_exit").empty()) << "an inactive object hears nothing";
    b->set_active(true);
    steps(2);
    EXPECT_EQ(entries("zone:trigger_enter").size(), 2u);
    // Disabling the collider component alone works the same way; the object still hears.
    col(b)->set_enabled(false);
    steps(1);
    EXPECT_EQ(entries("zone:trigger_exit").size(), 2u);
    EXPECT_EQ(entries("ball:trigger_exit").size(), 1u);
}

// ---------------------------------------------------------------- ignoring pairs

TEST_F(PhysicsTest, PhysicsIgnoredPairStopsCollidingAtTheNextStepWhileTouching) {
    Object* floor = block("floor", {0, 0}, {10, 1});
    Object* b = ball("ball", {0, 0.8f}, 0.25f);
    // A second and a half is enough to drop the last 0.05 m, settle and fall asleep. The floor's
    // top is at 0.5 and the radius is 0.25, hence the resting height of 0.75.
    steps(150);
    ASSERT_EQ(entries("ball:collision_enter").size(), 1u);
    const float resting = b->position().y;
    EXPECT_NEAR(resting, 0.75f, 0.02f);
    EXPECT_FALSE(rb(b)->is_awake()) << "asleep: ignoring must still reach it";

    physics().ignore(col(b), col(floor));
    // Asked with the two colliders swapped: a pair has no direction.
    EXPECT_TRUE(physics().is_ignored(col(floor), col(b)));
    // The count before the step is the number the recorder will write during it, so the exit has
    // to carry exactly this value.
    const uint64_t next = app.time().physics_steps;
    steps(1);
    auto exits = entries("ball:collision_exit:floor");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(step_of(exits[0]), int(next));
    // Long enough to sink more than half a metre but not to leave the floor, which the renewed
    // contact below depends on.
    steps(40);
    EXPECT_LT(b->position().y, resting - 0.5f) << "falls through the floor";
    EXPECT_EQ(entries("ball:collision_enter").size(), 1u);

    // Listening again: the floor catches it once more (it is still inside the floor).
    physics().ignore(col(b), col(floor), false);
    steps(1);
    // Switching the pair back on while the two overlap must start a new contact, not wait for them
    // to part first.
    EXPECT_EQ(entries("ball:collision_enter").size(), 2u);
}

TEST_F(PhysicsTest, PhysicsADestroyedColliderTakesOnlyItsOwnIgnoredPairsAlong) {
    Object* a = ball("a", {-2, 3}, 0.25f);
    Object* b = ball("b", {0, 3}, 0.25f);
    Object* c = ball("c", {2, 3}, 0.25f);
    physics().ignore(col(a), col(b));
    physics().ignore(col(a), col(c));
    // The pair is set, cleared and set again with its colliders swapped. It must end up ignored
    // once, as a plain on or off state, whichever way round it is named.
    physics().ignore(col(b), col(c));
    physics().ignore(col(b), col(c), false);
    physics().ignore(col(c), col(b));
    // Two of the three pairs include this ball. Cleaning them up must leave the remaining pair
    // alone.
    app.destroy(a);
    steps(1);
    EXPECT_TRUE(physics().is_ignored(col(b), col(c)));
    // The pair can still be switched off and on once a partner has gone.
    physics().ignore(col(b), col(c), false);
    EXPECT_FALSE(physics().is_ignored(col(c), col(b)));
    physics().ignore(col(b), col(c));
    EXPECT_TRUE(physics().is_ignored(col(c), col(b)));
    app.destroy(b);
    steps(1);
    // A new collider may get the memory of the one just destroyed. If the old pair had been left
    // behind under that address, this ball would wrongly count as ignored.
    Object* d = ball("d", {0, 5}, 0.25f);
    EXPECT_FALSE(physics().is_ignored(col(c), col(d)));
}

// ---------------------------------------------------------------- body types

struct PairCase {
    const char* what;
    BodyType a;
    // False makes b a block without a body, which is static; the body type in the row is then not
    // used.
    bool b_has_body;
    BodyType b;
    bool b_trigger;
    bool contact;
};

TEST_F(PhysicsTest, PhysicsContactsNeedADynamicBody) {
    physics().set_gravity({0, 0});
    const PairCase cases[] = {
        {"kinematic vs kinematic", BodyType::Kinematic, true, BodyType::Kinematic, false, false},
        {"kinematic in a static trigger", BodyType::Kinematic, false, BodyType::Static, true, false},
        {"kinematic vs kinematic trigger", BodyType::Kinematic, true, BodyType::Kinematic, true, false},
        {"dynamic vs kinematic", BodyType::Dynamic, true, BodyType::Kinematic, false, true},
        {"dynamic vs static", BodyType::Dynamic, false, BodyType::Static, false, true},
        {"dynamic in a kinematic trigger", BodyType::Dynamic, true, BodyType::Kinematic, true, true},
    };
    float x = 0;
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        x += 20;  // each case far from the others
        // The gap between the surfaces is 1.4 m, closed at 0.05 m per step after 28 steps, so 60
        // steps leave ample time for a contact to show up if there is one.
        Object* a = ball("a", {x - 1, 0}, 0.3f, c.a);
        rb(a)->set_velocity({5, 0});
        Object* b = c.b_has_body ? ball("b", {x + 1, 0}, 0.3f, c.b) : block("b", {x + 1, 0}, {0.6f, 2});
        col(b)->set_trigger(c.b_trigger);
        steps(60);
        // Either side hearing anything counts, so the rows without contact prove silence on both.
        const bool heard = !entries("a:").empty() || !entries("b:").empty();
        EXPECT_EQ(heard, c.contact);
        // A trigger reports overlaps and no collisions, so the count of one applies to solid pairs
        // only.
        if (c.contact && !c.b_trigger) { EXPECT_EQ(entries("b:collision_enter").size(), 1u); }
        if (c.b_has_body && c.b == BodyType::Kinematic) {
            EXPECT_FLOAT_EQ(rb(b)->velocity().x, 0) << "nothing pushes a kinematic body";
            EXPECT_NEAR(b->position().x, x + 1, 1e-5f);
        }
        app.destroy(a);
        app.destroy(b);
        steps(1);
    }
}

TEST_F(PhysicsTest, PhysicsDynamicBallBouncesOffAKinematicBlock) {
    physics().set_gravity({0, 0});
    Object* b = ball("ball", {-1, 0}, 0.2f);
    // This material gives the ball its bounce: it must leave with nearly the speed it came with,
    // which the check on -5 relies on.
    col(b)->set_material({1.0f, 0.0f});
    Object* k = app.create_object("paddle");
    k->set_position({1, 0, 0});
    k->add_component<Rigidbody>()->set_body_type(BodyType::Kinematic);
    k->add_component<BoxCollider>()->set_size({0.4f, 3});
    k->add_component<Recorder>(&log);
    rb(b)->set_velocity({6, 0});
    // The ball's edge has 1.6 m to go to the paddle's face at 0.8, which takes about 27 steps at
    // 0.06 m; the rest let it fly back.
    steps(40);
    ASSERT_EQ(entries("paddle:collision_enter:ball").size(), 1u);
    EXPECT_LT(rb(b)->velocity().x, -5.0f) << "bounced back";
    EXPECT_NEAR(k->position().x, 1, 1e-5f);
    // The collision data, seen from the ball: pushed left, hit at about 6 m/s.
    Recorder* rec_b = b->get_component<Recorder>();
    Recorder* rec_k = k->get_component<Recorder>();
    ASSERT_TRUE(rec_b && rec_k);
    // Each side gets its own view of the one contact: collider is the listener's, the other_
    // fields belong to the partner, the normal points towards the listener, and the relative
    // velocity is the listener's minus the partner's before the bounce. Ball: normal -1, velocity
    // 6 - 0 = 6; paddle: both signs turned round.
    const Collision& c = rec_b->last;
    EXPECT_EQ(c.other_object, k);
    EXPECT_EQ(c.other_rigidbody, rb(k));
    EXPECT_EQ(c.collider, col(b));
    EXPECT_NEAR(c.normal.x, -1, 1e-3f);
    EXPECT_NEAR(c.relative_velocity.x, 6, 0.1f);
    EXPECT_NEAR(c.point.x, 0.8f, 0.06f);
    const Collision& ck = rec_k->last;
    EXPECT_NEAR(ck.normal.x, 1, 1e-3f);
    EXPECT_NEAR(ck.relative_velocity.x, -6, 0.1f);
}

// ---------------------------------------------------------------- queries

TEST_F(PhysicsTest, PhysicsOverlapCircleByLayerInCreationOrder) {
    // Asking for a layer by an unknown name creates it, so these numbers are taken from the world
    // and not written down as constants.
    const int balls = physics().layer("Ball");
    const int walls = physics().layer("Wall");
    // Created in a scrambled spatial order so that no tree order could pass for creation order.
    struct Placed {
        const char* name;
        Vec2 pos;
        int layer;
        bool trigger;
    };
    const Placed placed[] = {
        {"c0", {0.9f, 0}, 0, false},        {"c1", {-0.5f, 0.2f}, balls, false},  {"c2", {0, -0.8f}, walls, true},
        {"c3", {0.1f, 0.1f}, balls, false}, {"c4", {-0.9f, -0.1f}, walls, false}, {"far", {5, 5}, balls, false},
    };
    for (const Placed& s : placed) {
        Object* o = block(s.name, s.pos, {0.2f, 0.2f}, s.trigger, false);
        o->set_layer(s.layer);
    }
    steps(1);
    struct QueryCase {
        uint32_t mask;
        bool triggers;
        std::vector<std::string> expected;
    };
    // The mask selects layers by bit and the flag decides whether triggers count. For the walls,
    // c2 is a trigger and c4 is solid, so turning triggers off leaves c4. An empty mask finds
    // nothing.
    const QueryCase cases[] = {
        {PhysicsWorld::kAllLayers, true, {"c0", "c1", "c2", "c3", "c4"}},
        {PhysicsWorld::layer_bit(balls), true, {"c1", "c3"}},
        {PhysicsWorld::layer_bit(walls) | PhysicsWorld::layer_bit(0), true, {"c0", "c2", "c4"}},
        {PhysicsWorld::layer_bit(walls), false, {"c4"}},
        {0, true, {}},
    };
    for (const QueryCase& q : cases)
        EXPECT_EQ(names(physics().overlap_circle({0, 0}, 1.0f, q.mask, q.triggers)), q.expected);
    // Only shapes that really overlap: the box corner of c0 is 0.8 m from the centre.
    EXPECT_EQ(names(physics().overlap_circle({0, 0}, 0.75f, PhysicsWorld::layer_bit(0))), std::vector<std::string>{});
    // A moved object is found where it is now, without waiting for a step.
    app.find("c3")->set_position({5, 5, 0});
    EXPECT_EQ(names(physics().overlap_circle({5, 5}, 0.5f, PhysicsWorld::layer_bit(balls))),
              (std::vector<std::string>{"c3", "far"}));
    // Disabled colliders are not found.
    col(app.find("far"))->set_enabled(false);
    EXPECT_EQ(names(physics().overlap_circle({5, 5}, 0.5f)), std::vector<std::string>{"c3"});
}

// ---------------------------------------------------------------- transforms

TEST_F(PhysicsTest, PhysicsMovingAParentMovesChildBodies) {
    physics().set_gravity({0, 0});
    Object* rig = app.create_object("rig");
    Object* kin = app.create_object("kin", rig);
    kin->set_local_position({1, 0, 0});
    kin->add_component<Rigidbody>()->set_body_type(BodyType::Kinematic);
    kin->add_component<CircleCollider>()->set_radius(0.1f);
    Object* wall = app.create_object("wall", rig);
    wall->set_local_position({-1, 0, 0});
    wall->add_component<BoxCollider>()->set_size({0.2f, 0.2f});
    // A dynamic body whose collider sits on a child object, offset from it.
    Object* dyn = app.create_object("dyn", rig);
    dyn->set_local_position({0, 2, 0});
    dyn->add_component<Rigidbody>();
    Object* dyn_shape = app.create_object("dyn_shape", dyn);
    dyn_shape->set_local_position({0.5f, 0, 0});
    dyn_shape->add_component<CircleCollider>()->set_radius(0.1f);
    steps(1);
    // A collider belongs to the body on its own object or on a parent. The wall has none on
    // either, so it reports null although its siblings have bodies.
    EXPECT_EQ(col(dyn_shape)->attached_rigidbody(), rb(dyn));
    EXPECT_EQ(col(wall)->attached_rigidbody(), nullptr);

    rig->set_position({5, 5, 0});
    // A quarter turn takes (x, y) to (-y, x) before the shift by (5, 5). So kin at (1, 0) lands on
    // (5, 6), the wall at (-1, 0) on (5, 4), and dyn at (0, 2) on (3, 5). Its shape, offset by
    // (0.5, 0), ends at (3, 5.5).
    rig->set_rotation(90);
    steps(1);
    auto near = [](Vec2 a, Vec2 b) { return (a - b).length() < 1e-3f; };
    EXPECT_TRUE(near(rb(kin)->position(), {5, 6})) << rb(kin)->position().x << "," << rb(kin)->position().y;
    EXPECT_NEAR(rb(kin)->rotation(), 90, 1e-3f);
    EXPECT_TRUE(near(col(wall)->world_center(), {5, 4}));
    EXPECT_TRUE(near(rb(dyn)->position(), {3, 5}));
    EXPECT_TRUE(near(col(dyn_shape)->world_center(), {3, 5.5f}));
    // Positions read from components could be right while the physics shapes stayed behind, so
    // tiny query circles check where the shapes really are.
    EXPECT_EQ(names(physics().overlap_circle({5, 4}, 0.05f)), std::vector<std::string>{"wall"});
    EXPECT_EQ(names(physics().overlap_circle({3, 5.5f}, 0.05f)), std::vector<std::string>{"dyn_shape"});
    // The objects themselves stay where the parent put them.
    EXPECT_TRUE(near(kin->position().xy(), {5, 6}));
    EXPECT_TRUE(near(dyn->position().xy(), {3, 5}));
}

TEST_F(PhysicsTest, PhysicsTeleportedBodyKeepsItsVelocity) {
    physics().set_gravity({0, 0});
    Object* b = ball("ball", {0, 0}, 0.2f, BodyType::Dynamic, false);
    rb(b)->set_velocity({1, 0});
    steps(10);
    // Sets the position from outside between steps. The body has to jump there and then move on:
    // one step at 1 m/s puts it at -2.99.
    b->set_position({-3, 2, 0.5f});
    steps(1);
    EXPECT_NEAR(rb(b)->position().x, -3 + kStep, 1e-4f);
    EXPECT_NEAR(rb(b)->position().y, 2, 1e-4f);
    EXPECT_NEAR(b->position().x, -3 + kStep, 1e-4f);
    EXPECT_FLOAT_EQ(b->position().z, 0.5f) << "depth is the object's own business";
    EXPECT_NEAR(rb(b)->velocity().x, 1, 1e-5f);
}

TEST_F(PhysicsTest, PhysicsMovingAStaticColliderWakesRestingBodies) {
    Object* shelf = block("shelf", {0, 0}, {2, 0.2f}, false, false);
    Object* b = ball("ball", {0, 0.35f}, 0.25f, BodyType::Dynamic, false);
    // The ball starts exactly at rest height, 0.1 for the shelf's top plus 0.25 for its radius,
    // and needs the time to fall asleep.
    steps(150);
    ASSERT_FALSE(rb(b)->is_awake());
    const float y = b->position().y;
    // A sleeping body is not simulated, so unless the move wakes it, the ball would hang in the
    // air where the shelf was.
    shelf->set_position({5, 0, 0});  // pulled away from under the ball
    steps(20);
    EXPECT_LT(b->position().y, y - 0.1f);
}

TEST_F(PhysicsTest, PhysicsColliderSizeFollowsWorldScale) {
    Object* parent = app.create_object("parent");
    parent->set_local_scale({2, 2, 1});
    Object* o = app.create_object("disc", parent);
    o->set_local_scale({1.5f, 0.5f, 1});
    o->add_component<CircleCollider>()->set_radius(0.5f);  // world radius 0.5 × max(3, 1) = 1.5
    steps(1);
    // The two small circles lie 0.05 either side of the expected edge at 1.5, so a radius worked
    // out from one scale alone would fail one of them.
    EXPECT_EQ(physics().overlap_circle({1.45f, 0}, 0.01f).size(), 1u);
    EXPECT_EQ(physics().overlap_circle({1.55f, 0}, 0.01f).size(), 0u);
    // No step follows, so the query itself has to notice that a parent's scale changed. The radius
    // is now 0.5 × max(1.5, 0.5) = 0.75, between the two points asked about.
    parent->set_local_scale({1, 1, 1});  // radius 0.75 now
    EXPECT_EQ(physics().overlap_circle({1.0f, 0}, 0.01f).size(), 0u);
    EXPECT_EQ(physics().overlap_circle({0.7f, 0}, 0.01f).size(), 1u);
}

// ---------------------------------------------------------------- destruction

TEST_F(PhysicsTest, PhysicsDestroyingInsideAContactCallbackIsSafe) {
    struct Case {
        const char* what;
        bool floor_kills;
    };
    for (const Case& c : {Case{"the other side destroys the ball", true}, Case{"the ball destroys itself", false}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> heard;
        App a;
        a.set_fixed_step(kStep);
        // A world may hold bodies of its own, so the count is compared with this and not with
        // zero.
        const int bodies_before = a.physics().body_count();
        // The floor is the earlier collider: its side hears the contact first.
        Object* floor = a.create_object("floor");
        floor->add_component<BoxCollider>()->set_size({10, 1});
        if (c.floor_kills) floor->add_component<Destroyer>(false);
        floor->add_component<Recorder>(&heard);
        Object* b = a.create_object("ball");
        b->set_position({0, 0.8f, 0});
        b->add_component<Rigidbody>();
        b->add_component<CircleCollider>()->set_radius(0.25f);
        if (!c.floor_kills) b->add_component<Destroyer>(true);
        b->add_component<Recorder>(&heard);  // after the destroyer: must not be called once it has run
        // Turns false once the object is really gone, which lets the loop stop at that frame
        // without touching a dead pointer.
        Ref<Object> ball_ref(b);
        for (int i = 0; i < 40 && ball_ref; ++i) a.frame(kStep);
        EXPECT_FALSE(ball_ref) << "destroyed at the end of the frame";
        // Extra frames give a late exit the chance to show up in heard, which must stay at one
        // entry.
        for (int i = 0; i < 10; ++i) a.frame(kStep);
        // The one extra body is the floor's: a collider without a Rigidbody is held by a static
        // body.
        EXPECT_EQ(a.physics().body_count(), bodies_before + 1) << "the ball's body is gone";
        // The floor's side comes first and hears it whole (its destroyer does not silence its
        // recorder); the ball hears nothing once marked, and no exit follows for anyone.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].substr(0, 26), "floor:collision_enter:ball");
    }
}

TEST_F(PhysicsTest, PhysicsCallbacksMayChangeThePhysics) {
    // Inside its callbacks a component ignores the floor it landed on, speeds itself up and
    // switches off the collider of whatever it flies into.
    struct Meddler : Component {
        void on_collision_enter(const Collision& c) override {
            // The pair is in contact while this runs, so the change has to take effect after the
            // callback; the exit follows in a later step.
            app().physics().ignore(c.collider, c.other);
            // Without the ignored pair this speed would only press the ball into the floor. At 0.2
            // m per step it passes through and reaches the mine about 15 steps later.
            object().get_component<Rigidbody>()->set_velocity({0, -20});
        }
        void on_trigger_enter(Collider& other) override {
            // Disabling the partner during its own enter must still produce exactly one exit, not
            // leave the overlap open or end it twice.
            if (other.object().name() == "mine") other.set_enabled(false);
        }
    };
    block("floor", {0, 0}, {10, 1});
    block("mine", {0, -3}, {1, 1}, true);
    Object* b = ball("ball", {0, 0.8f}, 0.25f);
    b->add_component<Meddler>();
    steps(60);
    EXPECT_EQ(entries("floor:collision_enter:ball").size(), 1u);
    EXPECT_EQ(entries("floor:collision_exit:ball").size(), 1u);
    EXPECT_EQ(entries("mine:trigger_enter:ball").size(), 1u);
    EXPECT_EQ(entries("mine:trigger_exit:ball").size(), 1u) << "switched off: the overlap ends";
    EXPECT_LT(b->position().y, -5.0f);
}

TEST_F(PhysicsTest, PhysicsDestroyingTheBodyAloneMakesItsCollidersStatic) {
    Object* o = ball("b", {0, 3}, 0.2f, BodyType::Dynamic, false);
    steps(5);
    const float y = o->position().y;
    ASSERT_LT(y, 3.0f);
    // Destroys the component, not the object: the collider stays and must move over to a static
    // body at the place where the ball had fallen to.
    app.destroy(rb(o));
    steps(20);
    EXPECT_EQ(col(o)->attached_rigidbody(), nullptr);
    EXPECT_FLOAT_EQ(o->position().y, y) << "no body: it stays put";
    EXPECT_EQ(names(physics().overlap_circle({0, y}, 0.05f)), std::vector<std::string>{"b"});
    // A body added later takes the collider over again.
    o->add_component<Rigidbody>();
    // Checked before any step: the collider belongs to the new body at once, and the following
    // steps show that it falls again.
    EXPECT_EQ(col(o)->attached_rigidbody(), rb(o));
    steps(5);
    EXPECT_LT(o->position().y, y);
}

TEST_F(PhysicsTest, PhysicsBodiesOfDestroyedObjectsAreFreed) {
    const int before = physics().body_count();
    std::vector<Object*> made;
    for (int i = 0; i < 5; ++i) made.push_back(ball("b" + std::to_string(i), {float(i), 0}, 0.2f));
    made.push_back(block("w", {0, -2}, {10, 1}));
    steps(2);
    // Five balls and one block make six: the block counts too, through the static body that holds
    // its collider.
    EXPECT_EQ(physics().body_count(), before + 6);
    for (Object* o : made) app.destroy(o);
    steps(1);
    EXPECT_EQ(physics().body_count(), before);
}

// ---------------------------------------------------------------- layers

TEST_F(PhysicsTest, PhysicsLayerNames) {
    EXPECT_EQ(physics().layer("Default"), 0);
    const int b = physics().layer("Ball");
    EXPECT_EQ(physics().layer("Ball"), b);
    EXPECT_NE(b, 0);
    EXPECT_EQ(physics().find_layer("Ball"), b);
    EXPECT_EQ(physics().find_layer("Nope"), -1);
    EXPECT_EQ(physics().layer_name(b), "Ball");
    EXPECT_TRUE(physics().layers_collide(b, 0));
}

struct MatrixCase {
    const char* a_layer;
    const char* b_layer;
    bool collide;
};

TEST_F(PhysicsTest, PhysicsLayerMatrixDecidesWhoTouches) {
    physics().set_gravity({0, 0});
    const int ball_l = physics().layer("Ball");
    const int ghost_l = physics().layer("Ghost");
    physics().set_layers_collide(ball_l, ghost_l, false);
    // A layer can be kept from touching itself, which is a separate entry from its pairs with
    // other layers.
    physics().set_layers_collide(ghost_l, ghost_l, false);
    // Set as ball and ghost, asked as ghost and ball: the matrix is symmetric, and the table tries
    // both ways round with real bodies too.
    EXPECT_FALSE(physics().layers_collide(ghost_l, ball_l));
    const MatrixCase cases[] = {
        {"Ball", "Ball", true},    {"Ball", "Ghost", false},   {"Ghost", "Ball", false},
        {"Ghost", "Ghost", false}, {"Ghost", "Default", true},
    };
    float x = 0;
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(std::string(c.a_layer) + " vs " + c.b_layer);
        log.clear();
        x += 10;
        Object* a = ball("a", {x - 0.5f, 0}, 0.3f);
        Object* b = ball("b", {x + 0.5f, 0}, 0.3f);
        // The layer is set after the collider was added but before the first step, so the collider
        // has to follow its object's layer and not keep the one it started with.
        a->set_layer(physics().layer(c.a_layer));
        b->set_layer(physics().layer(c.b_layer));
        rb(a)->set_velocity({4, 0});
        // The surfaces are 0.4 m apart and the ball covers 1.6 m, so without contact it ends at x
        // + 1.1, past its partner at x + 0.5.
        steps(40);
        EXPECT_EQ(entries("a:collision_enter").size(), c.collide ? 1u : 0u);
        if (!c.collide) { EXPECT_GT(a->position().x, b->position().x) << "passed through"; }
        app.destroy(a);
        app.destroy(b);
        steps(1);
    }
}

TEST_F(PhysicsTest, PhysicsMatrixChangeSeparatesTouchingColliders) {
    const int ball_l = physics().layer("Ball");
    Object* floor = block("floor", {0, 0}, {10, 1});
    Object* b = ball("ball", {0, 0.8f}, 0.25f);
    b->set_layer(ball_l);
    steps(40);
    ASSERT_EQ(entries("ball:collision_enter").size(), 1u);
    // The two already touch here, so the new rule has to be applied to existing contacts and not
    // just to those still to come.
    physics().set_layers_collide(ball_l, floor->layer(), false);
    steps(1);
    EXPECT_EQ(entries("ball:collision_exit").size(), 1u);
    // Moving the ball to a layer that still collides brings the contact back.
    b->set_layer(physics().layer("Other"));
    steps(1);
    EXPECT_EQ(entries("ball:collision_enter").size(), 2u);
}

}  // namespace
