// The level run through the real level scenes and the frame loop: the first touch, the
// counting and failing rules, the end popups and where they lead, what a pass stores, and no
// ball that can rest anywhere but the ground.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/rigidbody.h"
#include "engine/ui/ui_graphic.h"
#include "level_fixture.h"
#include "modes/levels/Level_Controller.h"
#include "modes/levels/PopUp_LevelComplete.h"
#include "engine/ui/ui_rect_transform.h"
#include "game/playfield/Basket.h"
#include "game/playfield/TapBall.h"
#include "game/playfield/Wall.h"
#include "game/scene_context.h"

namespace level_test {
namespace {

using engine::Vec2;
using rimshot::TapBall;

constexpr const char* kComplete = "PopUp_LevelComplete";
constexpr const char* kFail = "PopUp_LevelFail";
constexpr const char* kLevelCountKey = "challanges.level_count";

std::string counter(const Levels& g) {
    const engine::Text* t = g.level().txt_goalCounter.get();
    return t ? t->text : "(no counter)";
}

// Runs until the level's count or end changes from what it is (at most `seconds`).
void until_counted(Levels& g, float seconds = 2) {
    const int before = g.level().score_current;
    for (int i = 0; i < int(seconds * 60); ++i) {
        g.frames(1);
        if (g.level().score_current != before || g.level().session_end) return;
    }
}

// A weightless ball sent flying level: it meets whatever stands in its way at that height.
void send(Levels& g, TapBall& b, Vec2 from, Vec2 vel) { g.place(b, from, vel, 0); }

// Drops the ball onto the floor.
void drop(Levels& g, TapBall& b, float x = 0) { g.place(b, {x, 2.2f}, {0, -3}, 1); }

// A static ledge across the field at `centre`: somewhere a ball could come to rest.
void add_ledge(Levels& g, Vec2 centre) {
    g.app->build([&] {
        engine::Object* o = g.app->create_object("test_ledge");
        o->set_position({centre.x, centre.y, 0});
        o->add_component<engine::BoxCollider>()->set_size({1.f, 0.2f});
    });
}

class LevelRun : public ::testing::Test {
protected:
    Levels g;
};

TEST_F(LevelRun, FirstTouchAnywhereReleasesEveryBallAndShowsZeroOfTheGoal) {
    g.open_levels();
    g.load(kHit);
    ASSERT_TRUE(g.in_level());
    EXPECT_EQ(g.app->scene_index(), kHit);
    ASSERT_EQ(g.level_balls().size(), 2u);
    g.run_for(0.5f);
    for (TapBall* b : g.level_balls()) {
        EXPECT_EQ(b->rb_ball->body_type(), engine::BodyType::Kinematic) << "balls hang until the first touch";
        EXPECT_FLOAT_EQ(b->object().position().y, 4.f);
    }
    EXPECT_FALSE(g.level().Is_Ready());
    EXPECT_EQ(counter(g), "0/3");

    // A touch far from the balls and outside the tap area starts it all the same.
    g.tap({40, 40});
    EXPECT_TRUE(g.level().Is_Ready());
    EXPECT_EQ(counter(g), "0/3");
    for (TapBall* b : g.level_balls()) {
        EXPECT_EQ(b->rb_ball->body_type(), engine::BodyType::Dynamic);
        EXPECT_GT(b->rb_ball->velocity().y, 5.f) << "every ball gets the start kick at once";
    }
}

TEST_F(LevelRun, OneTapKnockingTwoBallsCountsTwoAndTheCounterStopsAtTheGoal) {
    g.open_levels();
    g.load(kHit);
    g.touch();
    g.hold();
    auto balls = g.level_balls();
    ASSERT_EQ(balls.size(), 2u);
    const engine::Vec3 a = balls[0]->object().position(), b = balls[1]->object().position();
    // Between and just under the two balls: both are within the tap radius.
    const engine::Vec3 under{(a.x + b.x) / 2, std::min(a.y, b.y) - 0.3f, 0};
    g.tap(g.to_screen(under));
    EXPECT_EQ(g.level().score_current, 2);
    EXPECT_EQ(counter(g), "2/3");
    EXPECT_FALSE(g.level().session_end);

    // The next tap knocks two again: the count stops at the goal and the level is passed.
    g.tap(g.to_screen(under));
    EXPECT_EQ(g.level().score_current, 3);
    EXPECT_EQ(counter(g), "3/3");
    EXPECT_TRUE(g.level().session_end);
    EXPECT_TRUE(g.wait_popup(kComplete));
    EXPECT_FALSE(g.popup(kFail));
    EXPECT_EQ(g.stored("run_hit"), rimshot::Level_Controller::kPassed);
    EXPECT_EQ(g.stored("run_left"), rimshot::Level_Controller::kUnlocked);
    EXPECT_EQ(g.store.get_int(kLevelCountKey), 1);
}

TEST_F(LevelRun, LeftWallRuleCountsTheLeftWallAndFailsTheRightOneAndTheMiddle) {
    struct Case {
        const char* name;
        float wall_x;  // where the wall stands (the field's own walls at ±3.45; 0 a wall put there)
        Vec2 from, vel;
        int count;
        bool failed;
    };
    const Case cases[] = {
        {"left wall", -3.45f, {-2.f, 4.f}, {-6.f, 0}, 1, false},
        {"right wall", 3.45f, {2.f, 4.f}, {6.f, 0}, 0, true},
        {"a wall at x = 0", 0.f, {-1.2f, 4.f}, {6.f, 0}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Levels lg;
        lg.open_levels();
        lg.load(kLeftWall);
        if (c.wall_x == 0.f)
            lg.app->build([&] {
                engine::Object* w = lg.app->create_object("Wall_Middle");
                w->set_position({0, 4, 0});
                w->add_component<engine::BoxCollider>()->set_size({0.2f, 2.f});
                w->add_component<rimshot::Wall>();
            });
        lg.touch();
        send(lg, *lg.level_balls().at(0), c.from, c.vel);
        until_counted(lg);
        EXPECT_EQ(lg.level().score_current, c.count);
        EXPECT_EQ(lg.level().session_end, c.failed);
        if (c.failed) { EXPECT_TRUE(lg.wait_popup(kFail)); }
    }
}

TEST_F(LevelRun, ABallOnTheGroundFailsTheLevelWhileTheOtherIsStillUp) {
    g.open_levels();
    g.load(kHit);
    g.touch();
    auto balls = g.level_balls();
    ASSERT_EQ(balls.size(), 2u);
    g.park(*balls[1], {1.f, 8.f});
    drop(g, *balls[0], -1.f);
    EXPECT_TRUE(g.wait_end(2));
    EXPECT_TRUE(g.wait_popup(kFail));
    EXPECT_FALSE(g.popup(kComplete));
    EXPECT_EQ(g.stored("run_hit"), rimshot::Level_Controller::kUnlocked);
    EXPECT_EQ(g.stored("run_left"), rimshot::Level_Controller::kLocked);
}

TEST_F(LevelRun, PassingAPassedLevelAgainShowsTheCompletePopupAndStoresNothing) {
    g.store.set_int(rimshot::level_keys::kMarker, 1);
    g.store.set_int("run_hit", rimshot::Level_Controller::kPassed);
    g.open_levels();
    g.load(kHit);
    const int64_t passes = g.store.get_int(kLevelCountKey);
    g.touch();
    g.hold();
    auto balls = g.level_balls();
    const engine::Vec3 p = balls.at(0)->object().position();
    for (int i = 0; i < 3 && !g.level().session_end; ++i) g.tap(g.to_screen({p.x, p.y - 0.3f, 0}));
    EXPECT_TRUE(g.wait_popup(kComplete));
    EXPECT_EQ(g.stored("run_hit"), rimshot::Level_Controller::kPassed);
    EXPECT_EQ(g.stored("run_left"), rimshot::Level_Controller::kLocked) << "a replayed level opens nothing";
    EXPECT_EQ(g.store.get_int(kLevelCountKey), passes) << "a replayed level counts no statistic";
}

TEST_F(LevelRun, ReplayAfterAFailureBuildsTheLevelAgainFromItsStart) {
    g.open_levels();
    g.load(kHit);
    g.touch();
    drop(g, *g.level_balls().at(0));
    ASSERT_TRUE(g.wait_popup(kFail));
    const engine::Ref<rimshot::Game_Controller_1> before(&g.level());
    ASSERT_TRUE(g.press("PopUp_LevelFail.btn_Replay"));
    g.frames(2);
    ASSERT_TRUE(g.in_level());
    EXPECT_EQ(g.app->scene_index(), kHit);
    EXPECT_FALSE(before) << "a new scene makes a new controller";
    EXPECT_FALSE(g.level().Is_Ready());
    EXPECT_FALSE(g.level().session_end);
    EXPECT_EQ(counter(g), "0/3");
    EXPECT_FALSE(g.popup(kFail));
    auto balls = g.level_balls();
    ASSERT_EQ(balls.size(), 2u);
    for (TapBall* b : balls) {
        EXPECT_EQ(b->rb_ball->body_type(), engine::BodyType::Kinematic);
        EXPECT_FLOAT_EQ(b->object().position().y, 4.f);
    }
}

TEST_F(LevelRun, OkAndCancelLeadBackToTheMainScene) {
    struct Case {
        int level;
        bool pass;
        const char* button;
    };
    const Case cases[] = {{kHit, true, "PopUp_LevelComplete.btn_OK"},
                          {kNoWalls, false, "PopUp_LevelFail.btn_Cancel"},
                          {kBasket, false, "PopUp_LevelFail.btn_Cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button + std::string(" from level ") + std::to_string(c.level));
        Levels lg;
        lg.open_levels();
        lg.load(c.level);
        lg.touch();
        if (c.pass) {
            lg.hold();
            const engine::Vec3 p = lg.level_balls().at(0)->object().position();
            for (int i = 0; i < 3 && !lg.level().session_end; ++i) lg.tap(lg.to_screen({p.x, p.y - 0.3f, 0}));
        } else {
            drop(lg, *lg.level_balls().at(0));
        }
        ASSERT_TRUE(lg.wait_popup(c.pass ? kComplete : kFail));
        ASSERT_TRUE(lg.press(c.button));
        lg.frames(2);
        EXPECT_EQ(lg.app->scene_index(), rimshot::scenes::kMainScene);
        EXPECT_FALSE(lg.in_level());
        EXPECT_EQ(lg.gc().mode_name(), std::string("endless"));
    }
}

// The complete popup of each level of the "next" fixtures: NEXT opens the following level, and
// stands down (OK alone, centred) after the last level and before a level that cannot be built.
TEST(LevelComplete, NextOpensTheFollowingLevelAndIsAbsentWhereNoneCanBePlayed) {
    const std::string dir = std::string(RIMSHOT_LEVEL_FIXTURES) + "/next";
    struct Case {
        int level;
        int next;  // 0: no NEXT
        const char* why;
    };
    const Case cases[] = {{1, 2, "a level followed by a playable one"},
                          {2, 0, "the last level"},
                          {3, 0, "the level before a broken one"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Levels lg(dir);
        lg.open_levels();
        lg.load(c.level);
        ASSERT_TRUE(lg.in_level());
        lg.touch();
        lg.hold();
        const engine::Vec3 p = lg.level_balls().at(0)->object().position();
        lg.tap(lg.to_screen({p.x, p.y - 0.3f, 0}));
        ASSERT_TRUE(lg.wait_popup(kComplete));
        rimshot::PopUp_LevelComplete& pop = *lg.level().pp_Complete;
        const engine::Object& next = pop.btn_Next->object();
        const auto* ok = pop.btn_OK->object().get_component<engine::RectTransform>();
        const auto* next_rt = next.get_component<engine::RectTransform>();
        ASSERT_TRUE(ok && next_rt);
        if (c.next == 0) {
            EXPECT_FALSE(next.active_in_hierarchy());
            EXPECT_FLOAT_EQ(ok->anchored_position().x, 0.f) << "OK alone stands in the middle";
            lg.run_for(1);
            EXPECT_FALSE(lg.click("PopUp_LevelComplete.btn_Next"));
            EXPECT_EQ(lg.app->scene_index(), c.level);
            continue;
        }
        EXPECT_TRUE(next.active_in_hierarchy());
        EXPECT_LT(ok->anchored_position().x, next_rt->anchored_position().x) << "OK, then NEXT";
        ASSERT_TRUE(lg.press("PopUp_LevelComplete.btn_Next"));
        lg.frames(3);
        ASSERT_TRUE(lg.in_level());
        EXPECT_EQ(lg.app->scene_index(), c.next);
        EXPECT_EQ(lg.level().id_level, "next_last");
        EXPECT_EQ(lg.level().score_current, 0);
        EXPECT_FALSE(lg.level().Is_Ready()) << "the next level waits for its first touch";
        EXPECT_FALSE(lg.popup(kComplete));
    }
}

// The stars land one after another, each from nothing to its full size, and the burst behind
// them spreads and clears.
TEST(LevelComplete, StarsPopInOneAfterAnotherAndSettle) {
    Levels lg;
    lg.open_levels();
    lg.load(kHit);
    lg.touch();
    lg.hold();
    const engine::Vec3 a = lg.level_balls().at(0)->object().position(), b = lg.level_balls().at(1)->object().position();
    const engine::Vec3 under{(a.x + b.x) / 2, std::min(a.y, b.y) - 0.3f, 0};
    for (int i = 0; i < 3 && !lg.level().session_end; ++i) lg.tap(lg.to_screen(under));
    ASSERT_TRUE(lg.wait_popup(kComplete));
    rimshot::PopUp_LevelComplete& pop = *lg.level().pp_Complete;
    ASSERT_EQ(pop.img_stars.size(), 3u);
    auto scale = [&](size_t i) { return pop.img_stars[i]->local_scale().x; };
    EXPECT_LT(scale(0), 0.2f) << "the stars start from nothing";
    // Halfway between the first star's landing and the last one's, the first is up, the last not yet.
    float first_up = -1, last_up = -1;
    for (int f = 0; f < 90; ++f) {
        lg.frames(1);
        if (first_up < 0 && scale(0) > 0.9f) first_up = float(f);
        if (last_up < 0 && scale(2) > 0.9f) last_up = float(f);
    }
    ASSERT_GE(first_up, 0);
    ASSERT_GE(last_up, 0);
    EXPECT_GT(last_up - first_up, 10) << "the stars land one after another";
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(scale(i), 1.f, 1e-3f);
        EXPECT_NEAR(pop.img_stars[i]->local_rotation(), 0.f, 1e-3f);
    }
    ASSERT_TRUE(pop.img_burst);
    const auto* ring = pop.img_burst->get_component<engine::Graphic>();
    ASSERT_TRUE(ring);
    EXPECT_NEAR(ring->color.a, 0.f, 1e-3f) << "the burst has cleared";
}

TEST_F(LevelRun, LateWallHitsAfterAFailedLevelDoNotPassIt) {
    g.open_levels();
    g.load(kLeftWall);
    g.touch();
    TapBall& ball = *g.level_balls().at(0);
    send(g, ball, {-2.f, 4.f}, {-6.f, 0});
    until_counted(g);
    ASSERT_EQ(g.level().score_current, 1);
    drop(g, ball);
    ASSERT_TRUE(g.wait_end(2));
    // The ball bounces on after the failure and meets the counting wall again.
    send(g, ball, {-2.f, 4.f}, {-6.f, 0});
    g.run_for(1.f);
    EXPECT_EQ(g.level().score_current, 1);
    EXPECT_EQ(counter(g), "1/2");
    EXPECT_TRUE(g.popup(kFail));
    EXPECT_FALSE(g.popup(kComplete));
    EXPECT_EQ(g.stored("run_left"), 0) << "the failed level is not recorded as passed";
}

TEST_F(LevelRun, ABallAtRestOffTheGroundIsNudgedOffInBothModes) {
    for (bool level : {false, true}) {
        SCOPED_TRACE(level ? "level" : "endless");
        Levels lg;
        lg.calm();
        lg.open_levels();
        TapBall* ball = nullptr;
        if (level) {
            lg.load(kNoWalls);
            lg.touch();
            ball = lg.level_balls().at(0);
        } else {
            lg.start(false);
            ball = lg.balls().at(0);
        }
        add_ledge(lg, {0, 5.f});
        lg.place(*ball, {0, 5.5f}, {0, 0});
        engine::Ref<TapBall> ref(ball);
        // Well past the rest limit: the ball has come off the ledge and fallen to the floor.
        bool off = false;
        for (int i = 0; i < 6 * 60 && ref && !off; ++i) {
            lg.frames(1);
            off = ref && ref->object().position().y < 3.f;
        }
        EXPECT_TRUE(off);
        if (level) { EXPECT_TRUE(lg.wait_end(2)) << "the ball on the ground fails the level"; }
    }
}

TEST_F(LevelRun, ALevelWhoseBasketNeverHidesStillEndsWithABallOnTheRim) {
    g.open_levels();
    g.load(kBasket);
    g.touch();
    ASSERT_EQ(g.baskets().size(), 1u);
    rimshot::Basket& basket = *g.baskets()[0];
    EXPECT_FALSE(basket.auto_hide);
    // Laid on the rim's front end, where a ball can balance.
    const engine::Vec3 rim = basket.coll_a->object().position();
    g.place(*g.level_balls().at(0), {rim.x, rim.y + 0.07f + 0.35f}, {0, 0});
    EXPECT_TRUE(g.wait_end(10));
}

// A shipped throw level whose only basket hides by itself, each followed by a new one: however
// long it waits for its first touch, its basket is there when play starts, hides only once play
// has run its while, and a successor takes its place.
TEST(LevelWaiting, AThrowLevelThatWaitsLongForItsFirstTouchKeepsAWayToScore) {
    Levels lg(RIMSHOT_SHIPPED_LEVELS);
    lg.draw_frames = false;
    lg.open_levels();
    for (int level : {9, 16, 19, 23}) {
        SCOPED_TRACE("level " + std::to_string(level));
        lg.load(level);
        ASSERT_TRUE(lg.in_level());
        lg.run_for(rimshot::Basket::kAutoHideDelay + 1);
        ASSERT_EQ(lg.baskets().size(), 1u) << "the waiting level's basket is still up";
        EXPECT_TRUE(lg.baskets()[0]->ready);
        lg.touch();
        lg.hold(true);
        lg.run_for(1);
        ASSERT_EQ(lg.baskets().size(), 1u);
        EXPECT_TRUE(lg.baskets()[0]->ready) << "play has only just started";
        lg.run_for(rimshot::Basket::kAutoHideDelay + rimshot::Basket::kDestroyDelay);
        // The first basket hid during play: the level made the next one.
        ASSERT_EQ(lg.baskets().size(), 1u);
        EXPECT_TRUE(lg.baskets()[0]->ready);
        EXPECT_TRUE(lg.level().Is_Ready());
        lg.hold(false);
    }
}

}  // namespace
}  // namespace level_test
