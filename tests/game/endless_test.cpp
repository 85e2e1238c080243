// The endless run through the real main scene: starting from the menu's button, scoring,
// combos and perfect mode, the best score, the score-based physics, the tap radius over runs,
// the day check, the end of a run (second chance or game over) and the hand-over to the
// game-over screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/playfield/Input_Controller.h"
#include "game/sSettings.h"
#include "game/playfield/Score_Trigger.h"
#include "endless_fixture.h"
#include "test_support.h"
#include "engine/platform/clock.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/platform/platform.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/ui/ui_canvas.h"
#include "engine/core/tween.h"
#include "engine/ui/ui_graphic.h"
#include "game/feedback/Effect_Manager.h"
#include "game/playfield/TapBall.h"
#include "features/progression/Challange_System.h"
#include "game/Skin_Controller.h"
#include "game/themes/Theme_Controller.h"
#include "game/playfield/Slow_Motion.h"
#include "features/tutorial/Tutor_Controller.h"
#include "screens/UI_Controller.h"

using endless_test::Endless;
using rimshot::TapBall;

namespace {

// For values that are set outright and differ only by float rounding. Values at the end of a fade
// get 0.01 instead.
constexpr float kTol = 1e-4f;

// A missing label gives a text that no score can equal, so the comparison fails with a readable
// message and nothing dereferences null.
std::string best_text(Endless& g) {
    const engine::Text* t = g.gc().txt_scoreBest.get();
    return t ? t->text : "<no best text>";
}

engine::Color line_color(Endless& g) { return g.gc().score_line->sRend_Line->color; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The menu and the start

TEST(Endless, MenuWaitsWithAStillBallAndTheStoredBest) {
    Endless g;
    // Stored before open, because the scene reads the best as it starts.
    g.store.set_int(rimshot::keys::kBest, 37);
    g.open();
    auto& gc = g.gc();
    EXPECT_FALSE(gc.Is_Ready());
    EXPECT_EQ(best_text(g), "37") << "the best shows as soon as the scene starts";
    // Stops the test here if the list is empty, since front() on an empty vector is undefined.
    ASSERT_EQ(g.balls().size(), 1u);
    TapBall* b = g.balls().front();
    EXPECT_EQ(b, gc.ball.get());
    EXPECT_NEAR(b->object().position().y, 4.8f, kTol);
    EXPECT_NEAR(b->object().position().x, 0.f, kTol);
    // A kinematic body ignores gravity, which is why the ball hangs at 4.8 until the start makes
    // it dynamic.
    EXPECT_EQ(b->rb_ball->body_type(), engine::BodyType::Kinematic);
    // These are the waiting ball's own values. The first point replaces them with the lowest score
    // row, as ScoreBasedPhysicsRows shows.
    EXPECT_FLOAT_EQ(b->force_y, 25000.f);
    EXPECT_FLOAT_EQ(b->max_vel, 17.f);
    EXPECT_FLOAT_EQ(b->rb_ball->gravity_scale(), 2.5f);
    EXPECT_FLOAT_EQ(gc.tmesh_score->color.a, 0.f) << "the score is invisible in the menu";
    EXPECT_FALSE(gc.score_line->ready);
    EXPECT_FLOAT_EQ(gc.Get_TapRadius(), 1.5f);
    EXPECT_FLOAT_EQ(g.app->physics().gravity().y, -9.81f);
}

TEST(Endless, PlayStartsTheRunInItsOrder) {
    Endless g;
    g.open();
    // Both counters are read before the start, so the checks below see a rise of exactly one
    // whatever they held before.
    const int plays = g.store.get_int(rimshot::keys::kPlayCount);
    const int counted = g.stats().play_count;
    // The physics keeps running, because the kick's upward speed is read from the body further
    // down.
    g.start(false);
    auto& gc = g.gc();
    EXPECT_TRUE(gc.Is_Ready());
    EXPECT_FALSE(gc.session_end);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kPlayCount), plays + 1);
    EXPECT_EQ(rimshot::sSettings::instance->Get_SessionCount(), 1);
    EXPECT_EQ(g.stats().perfect_count, 0) << "no perfect streak at the start";
    EXPECT_EQ(g.stats().play_count, counted + 1);
    EXPECT_TRUE(g.tutor().Is_Running()) << "the first run teaches the tap";
    EXPECT_TRUE(g.tutor().tMesh->object().active_self()) << "with its text";
    EXPECT_EQ(g.zone().Get_Mode(), 1);
    EXPECT_TRUE(g.zone().Is_Active());
    EXPECT_TRUE(gc.score_line->ready);
    TapBall* b = gc.ball.get();
    EXPECT_EQ(b->rb_ball->body_type(), engine::BodyType::Dynamic);
    EXPECT_GT(b->rb_ball->velocity().y, 10.f) << "the start kick sends the waiting ball up";
    // The ice block waits below the ball, outside the container.
    engine::Object* ice = g.app->find("Ice");
    ASSERT_NE(ice, nullptr);
    EXPECT_NEAR(ice->position().y, 2.01f, kTol);
    EXPECT_EQ(ice->parent(), nullptr);

    // The score fades in to its resting colour over a second (the only running score, it reads
    // from the first throw); the line to 0.5; the background takes the skin's tint.
    g.run_for(1.1f);
    const engine::Color tint = rimshot::Skin_Controller::instance->currentSkin.color_Blur;
    const engine::Color blur = g.fx().sRend_Blur->color;
    EXPECT_NEAR(blur.r, tint.r, 0.01f);
    EXPECT_NEAR(blur.g, tint.g, 0.01f);
    EXPECT_NEAR(blur.b, tint.b, 0.01f);
    EXPECT_NEAR(blur.a, tint.a, 0.01f);
    EXPECT_NEAR(gc.tmesh_score->color.a, gc.color_ScoreDark.a, 0.01f);
    EXPECT_NEAR(gc.score_line->sRend_Line->color.a, 0.5f, 0.01f);
}

TEST(Endless, PressesCountHalfASecondAfterTheStart) {
    Endless g;
    g.open();
    g.start(true);
    auto* in = rimshot::Input_Controller::instance.get();
    // The two waits add up to 0.4 and then 0.55 seconds, one on each side of the half second. The
    // held physics keeps the ball from landing meanwhile.
    g.run_for(0.4f);
    EXPECT_FALSE(in->ready);
    g.run_for(0.15f);
    EXPECT_TRUE(in->ready);
}

TEST(Endless, ChoosingAnotherSkinReplacesTheWaitingBall) {
    Endless g;
    g.open();
    // A reference and not a raw pointer: it turns null once the ball is destroyed, which is what
    // the test looks for.
    engine::Ref<TapBall> old = g.gc().ball;
    // Sends the event itself, without a visit to the skins screen. The frame after it lets the old
    // ball's destruction finish.
    rimshot::UI_Controller::instance->OnSkinChange.announce();
    g.frames(1);
    EXPECT_FALSE(old) << "the old ball is gone";
    ASSERT_EQ(g.balls().size(), 1u);
    TapBall* b = g.balls().front();
    EXPECT_NEAR(b->object().position().y, 4.8f, kTol);
    EXPECT_EQ(b->rb_ball->body_type(), engine::BodyType::Kinematic);
}

// ---------------------------------------------------------------------------------------------
// Events while playing

TEST(Endless, AKnockHitsTheBallAndStopsTheSlowDown) {
    Endless g;
    g.open();
    g.start(true);
    // Longer than the half second in which presses do not count yet. The ball is held so that it
    // cannot fall during the wait.
    g.run_for(0.6f);
    TapBall* b = g.gc().ball.get();
    g.hold(false);
    // Weightless and still, so any upward speed measured later comes from the knock and not from
    // the start kick.
    g.park(*b, {0.5f, 4.f});
    g.frames(1);
    g.app->set_time_scale(0.3f);  // as the zone slows the game
    // The tap lands 0.5 below the ball's centre, well inside the tap radius of 1.5, so the ball is
    // pushed away from it, upwards.
    g.tap(g.to_screen({0.5f, 3.5f, 0}));
    EXPECT_FLOAT_EQ(g.app->time_scale(), 1.f) << "the knock ends the slow-down";
    EXPECT_FALSE(g.zone().Is_Slowed());
    EXPECT_GT(b->rb_ball->velocity().y, 5.f) << "knocked up from below";
}

TEST(Endless, AMultiplierBringsAKickedBallThatIgnoresTheOthers) {
    Endless g;
    g.open();
    // The slow-motion zone changes the time scale too. With it off, the values below come from the
    // multiplication alone.
    g.calm();
    g.start(false);
    g.gc().BallMultiply_Process({-1.2f, 8.f, 0});
    ASSERT_EQ(g.balls().size(), 2u);
    TapBall* fresh = g.balls().back();
    EXPECT_NEAR(fresh->object().position().x, -1.2f, kTol);
    EXPECT_NEAR(fresh->object().position().y, 8.f, kTol);
    EXPECT_TRUE(fresh->Is_Ready());
    EXPECT_TRUE(g.app->physics().is_ignored(fresh->c2d_ball.get(), g.gc().ball->c2d_ball.get()));
    // The kick needs a physics step, so the speed can be read only after a frame.
    g.frames(1);
    EXPECT_GT(fresh->rb_ball->velocity().y, 5.f) << "the new ball is kicked up";
    // The game slows to 0.2 within half a second and from one second after the multiplication
    // comes back to normal speed within another half.
    g.run_for(0.55f);
    EXPECT_NEAR(g.app->time_scale(), 0.2f, 0.01f);
    // About 0.92 seconds after the multiplication, so the slow phase is still holding. The next
    // wait leads to about 1.52, just past the end of the return to normal speed.
    g.run_for(0.35f);
    EXPECT_NEAR(g.app->time_scale(), 0.2f, 0.01f);
    g.run_for(0.6f);
    EXPECT_FLOAT_EQ(g.app->time_scale(), 1.f);
}

TEST(Endless, TwoBallsTheFirstToLandBurnsOutTheSecondEndsTheRun) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    auto& gc = g.gc();
    // The new ball is placed far to the left, because land drops the first one at x 1.8 by default
    // and the two must not meet.
    gc.BallMultiply_Process({-1.8f, 4.f, 0});
    TapBall* first = gc.ball.get();
    TapBall* second = g.balls().back();
    // Taken before any landing, so the later checks can tell a ball that stayed from one that was
    // destroyed.
    engine::Ref<TapBall> second_ref(second);
    g.land(*first);
    EXPECT_FALSE(first->Is_Ready()) << "burning out";
    EXPECT_TRUE(gc.Is_Ready());
    EXPECT_FALSE(gc.session_end);
    // The burning ball may still be in the field but no longer counts as active. The next landing
    // is therefore the last ball's and ends the run.
    EXPECT_EQ(gc.Get_ActiveBallCount(), 1);
    g.land(*second_ref, -1.8f);
    EXPECT_TRUE(gc.session_end);
    EXPECT_FALSE(gc.Is_Ready());
    ASSERT_TRUE(second_ref.get()) << "the last ball stays in the field at the game over";
    EXPECT_TRUE(second_ref->Is_Settling()) << "out of play, coming to rest";
    EXPECT_FALSE(second_ref->object().is_destroying());
}

TEST(Endless, TwoBallsLandingInTheSameStepOneBurnsOneEnds) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    auto& gc = g.gc();
    gc.BallMultiply_Process({-1.8f, 4.f, 0});
    auto balls = g.balls();
    ASSERT_EQ(balls.size(), 2u);
    g.hold(false);
    g.frames(1);  // the new ball's kick
    // The same height, speed and gravity on both sides of the field make the two balls reach the
    // floor in the same physics step. The frame before this has used up the kick, which would
    // otherwise change the new ball's speed after it is placed.
    g.place(*balls[0], {1.8f, 2.0f}, {0, -2});
    g.place(*balls[1], {-1.8f, 2.0f}, {0, -2});
    for (int i = 0; i < 60 && !gc.session_end; ++i) g.frames(1);
    EXPECT_TRUE(gc.session_end);
    // The run's end settles the ball that ended it; the burning one goes its own way.
    int settling = 0, burning = 0;
    for (TapBall* b : g.balls()) {
        settling += b->Is_Settling() ? 1 : 0;
        // Out of play but not settling means burning out. Such a ball is still listed, because
        // balls() leaves out only objects that are already being destroyed.
        burning += !b->Is_Ready() && !b->Is_Settling() ? 1 : 0;
    }
    EXPECT_EQ(settling, 1) << "one ended the run";
    EXPECT_EQ(burning, 1) << "one burnt out";
}

// ---------------------------------------------------------------------------------------------
// Scoring, combos and perfect mode

TEST(Endless, ThreeQuickThrowsSwitchPerfectModeOnAndTheFourthScoresThree) {
    Endless g;
    g.open();
    g.start(true);
    auto& gc = g.gc();
    TapBall* b = gc.ball.get();
    // A throw gives 2, and 3 once perfect mode is on. The third throw switches the mode on but
    // still scores 2, so the totals run 2, 4, 6, 9.
    const int points[] = {2, 2, 2, 3};
    int total = 0;
    for (int i = 0; i < 4; ++i) {
        const int throws = g.stats().throw_count;
        gc.Throw_Process(b);
        total += points[i];
        EXPECT_EQ(gc.score, total) << "throw " << i + 1;
        // The combo stops at 3; the fourth throw does not raise it.
        EXPECT_EQ(gc.count_combo, std::min(i + 1, 3));
        EXPECT_EQ(gc.perfect_mode, i >= 2) << "throw " << i + 1;
        EXPECT_EQ(g.quaking(), i >= 2) << "throw " << i + 1;
        EXPECT_EQ(g.stats().throw_count, throws + 1);
        // The score effect shows the points in yellow from the throw that switches perfect on.
        const engine::WorldText* shown = g.score_text();
        ASSERT_NE(shown, nullptr) << "throw " << i + 1;
        EXPECT_EQ(shown->text, "+" + std::to_string(points[i]));
        EXPECT_FLOAT_EQ(shown->color.b, i >= 2 ? 4.f / 255.f : 1.f) << "blue of the colour, throw " << i + 1;
        EXPECT_GT(g.fx().sRend_Blur->color.a, 0.f);
        // Two seconds let the effects of this throw end, so the next text found belongs to the
        // next throw. The fourth throw comes 6 seconds after the first, yet finds perfect mode on,
        // because each throw starts the five seconds of the combo again.
        g.run_for(2.f);
    }
    const engine::Color yellow{1, 235.f / 255.f, 4.f / 255.f, 1};
    EXPECT_NEAR(line_color(g).g, yellow.g, kTol);
    EXPECT_NEAR(line_color(g).b, yellow.b, kTol);
    EXPECT_EQ(b->go_HornMain->active_self(), true) << "the ball wears its perfect look";

    // A crossing in perfect mode scores 2 and leaves the combo alone.
    gc.CrossLine_Process({0, 6.5f, 0});
    EXPECT_EQ(gc.score, total + 2);
    EXPECT_EQ(gc.count_combo, 3);
}

TEST(Endless, ComboAndPerfectEndTogetherFiveSecondsAfterTheLastThrow) {
    Endless g;
    g.open();
    g.start(true);
    auto& gc = g.gc();
    // The throws follow each other with no time between them, so the five seconds count from this
    // moment.
    for (int i = 0; i < 3; ++i) gc.Throw_Process(gc.ball.get());
    ASSERT_TRUE(gc.perfect_mode);
    ASSERT_EQ(g.stats().perfect_count, 1);
    g.run_for(4.9f);
    EXPECT_TRUE(gc.perfect_mode);
    EXPECT_TRUE(gc.in_combo);
    // Brings the total to 5.05 seconds, just past the limit that 4.9 had not reached.
    g.run_for(0.15f);
    EXPECT_FALSE(gc.perfect_mode);
    EXPECT_FALSE(gc.in_combo);
    EXPECT_EQ(gc.count_combo, 0);
    EXPECT_EQ(g.stats().perfect_count, 0) << "the perfect streak is over";
    // Blue tells the two colours apart: it is 1 in white and 4/255 in the yellow of perfect mode.
    EXPECT_EQ(line_color(g).b, 1.f) << "white again in the dark look";
    EXPECT_FALSE(gc.ball->go_HornMain->active_self());
}

TEST(Endless, TheComboTimerStandsStillWhileTheRunIsNotReady) {
    Endless g;
    g.open();
    g.start(true);
    auto& gc = g.gc();
    gc.Throw_Process(gc.ball.get());
    gc.Set_Ready(false);
    // Six seconds would end the combo in a running game, where five are enough. Here it must
    // survive with its count.
    g.run_for(6.f);
    EXPECT_TRUE(gc.in_combo);
    EXPECT_EQ(gc.count_combo, 1);
}

TEST(Endless, WallHitsCountAStatisticAndNoPoints) {
    Endless g;
    g.open();
    g.start(true);
    const int hits = g.stats().hitWall_count;
    g.gc().WallHit_Process(g.app->find("Wall_Left"));
    EXPECT_EQ(g.stats().hitWall_count, hits + 1);
    EXPECT_EQ(g.gc().score, 0);
}

TEST(Endless, ScoresThirtyToThirtyNineHideTheTapAreaLabel) {
    Endless g;
    g.open();
    g.start(true);
    auto& gc = g.gc();
    g.run_for(0.5f);
    // Stops one point short of the range. The half second after it lets the label's fade finish
    // before its alpha is read.
    g.cross(29);
    g.run_for(0.5f);
    EXPECT_NEAR(gc.score_line->tMesh_TapArea->color.a, 1.f, 0.01f);  // shown in full
    EXPECT_EQ(g.zone().Get_Mode(), 2);
    g.cross(1);
    g.run_for(0.5f);
    EXPECT_FLOAT_EQ(gc.score_line->tMesh_TapArea->color.a, 0.f);
    EXPECT_EQ(g.zone().Get_Mode(), 3);
    // Every scoring event in the range hides it again.
    gc.score_line->Show_TapArea();
    g.cross(1);
    g.run_for(0.5f);
    EXPECT_FLOAT_EQ(gc.score_line->tMesh_TapArea->color.a, 0.f);
}

TEST(Endless, SlowMotionStagesFollowTheScore) {
    struct Case {
        int to;
        int mode;     // the zone's tutor mode once the score is reached
        bool passed;  // the zone has been passed for this run (it is off, one stage milder)
    };
    // 20..29 and 40..49 change nothing; from 80 the zone is passed once.
    const Case cases[] = {{5, 1, false},  {12, 2, false}, {25, 2, false}, {35, 3, false},
                          {45, 3, false}, {52, 4, false}, {85, 4, true},  {95, 4, true}};
    Endless g;
    g.open();
    g.start(true);
    // Read before the first point. The level must rise by one at 80 and stay there at 95, which
    // shows that passing the zone happens once per run.
    const int level = rimshot::sSettings::instance->Get_SlowMoLevel();
    for (const Case& c : cases) {
        // Adds only the difference to the score reached so far, for example 7 crossings from 5 to
        // 12. No throws are made, so no perfect mode doubles the points.
        g.cross(c.to - g.gc().score);
        EXPECT_EQ(g.zone().Get_Mode(), c.mode) << "score " << c.to;
        EXPECT_EQ(g.zone().alreadyPassed, c.passed) << "score " << c.to;
        EXPECT_EQ(g.zone().Is_Active(), !c.passed) << "score " << c.to;
        EXPECT_EQ(rimshot::sSettings::instance->Get_SlowMoLevel(), level + (c.passed ? 1 : 0)) << "score " << c.to;
        // From 10 points the tutorial is passed, for good.
        EXPECT_EQ(rimshot::sSettings::instance->is_Tutor_Passed(), c.to >= 10) << "score " << c.to;
        EXPECT_EQ(g.tutor().Is_Running(), c.to < 10) << "score " << c.to;
    }
}

// ---------------------------------------------------------------------------------------------
// The best score

TEST(Endless, BestScoreRules) {
    struct Case {
        int stored;  // -1: no stored best at all
        int crossings;
        int stored_after;  // -1: still nothing stored
        const char* text_during;
        const char* text_after;
    };
    const Case cases[] = {
        {-1, 1, -1, "0", "0"},                               // overtaking a best of 0 is no new best yet
        {-1, 2, 2, "0", "2"},                                // the second point makes it one
        {40, 45, 45, "40", "45"},                            // the text keeps the old best until the game over
        {40, 30, 40, "40", "40"}, {40, 40, 40, "40", "40"},  // a tie is no new best
    };
    for (const Case& c : cases) {
        Endless g;
        // With -1 the key stays absent, which is a different start from a stored 0.
        if (c.stored >= 0) g.store.set_int(rimshot::keys::kBest, c.stored);
        g.open();
        g.calm();
        g.start(true);
        g.cross(c.crossings);
        // Must be read before the landing, because the game over is what updates the text.
        EXPECT_EQ(best_text(g), c.text_during) << "best " << c.stored << ", " << c.crossings << " points";
        // The only ball in the field, so its landing ends the run and stores the best.
        g.land(*g.gc().ball);
        ASSERT_TRUE(g.gc().session_end);
        if (c.stored_after < 0) {
            // Asks for the key and not for its value, so that a stored 0 would not pass as nothing
            // stored.
            EXPECT_FALSE(g.store.has_key(rimshot::keys::kBest)) << c.crossings << " points";
        } else {
            EXPECT_EQ(g.store.get_int(rimshot::keys::kBest), c.stored_after) << c.crossings << " points";
        }
        EXPECT_EQ(best_text(g), c.text_after) << "best " << c.stored << ", " << c.crossings << " points";
    }
}

// ---------------------------------------------------------------------------------------------
// Score-based physics

TEST(Endless, ScoreBasedPhysicsRows) {
    struct Row {
        float max_vel, force_y, gravity;
    };
    // The first row is the ball's feel before any point; the others are named after the score they
    // start above.
    const Row first{17, 25000, 2.5f}, r0{15, 20000, 1.7f}, r100{17, 22000, 2.2f}, r150{18.5f, 26500, 2.8f},
        r200{19, 27000, 3.0f};
    struct Case {
        int before;       // crossings first
        bool throw_next;  // then a throw (+2) or a crossing (+1)
        Row want;
    };
    const Case cases[] = {
        {0, false, r0},    // the first point lowers the waiting ball's feel to the easiest row
        {99, true, r100},  // 99 → 101 applies the 100 row at once
        {99, false, r0},   // exactly 100 does not: the test is strictly greater
        {100, false, r100}, {149, true, r150}, {150, false, r150}, {199, false, r150}, {200, false, r200},
    };
    for (const Case& c : cases) {
        Endless g;
        g.open();
        // The waiting ball is the one that gets played, so this pointer stays good through the
        // start and the crossings.
        TapBall* b = g.gc().ball.get();
        g.start(true);
        auto check = [&](const Row& r, const char* when) {
            EXPECT_FLOAT_EQ(b->max_vel, r.max_vel) << when << " " << c.before;
            EXPECT_FLOAT_EQ(b->force_y, r.force_y) << when << " " << c.before;
            EXPECT_FLOAT_EQ(b->rb_ball->gravity_scale(), r.gravity) << when << " " << c.before;
            // The same in each row: the score changes the other force, the top speed and the
            // gravity, but not this value.
            EXPECT_FLOAT_EQ(b->force, 2500.f);
        };
        if (c.before == 0) check(first, "before any point");
        g.cross(c.before);
        // A throw can jump over a limit that a crossing would only touch: 99 + 2 = 101 is above
        // 100, while 99 + 1 = 100 is not and keeps the lowest row.
        if (c.throw_next) g.gc().Throw_Process(b);
        else g.cross(1);
        check(c.want, "after");
        // A ball made now gets the same feel.
        g.gc().BallMultiply_Process({1, 8, 0});
        TapBall* fresh = g.balls().back();
        EXPECT_FLOAT_EQ(fresh->max_vel, c.want.max_vel);
        EXPECT_FLOAT_EQ(fresh->rb_ball->gravity_scale(), c.want.gravity);
    }
}

TEST(Endless, AMultipliedBallBeforeAnyPointPlaysLikeTheWaitingBall) {
    Endless g;
    g.open();
    g.start(true);
    // The score is still 0, so no score row applies to the new ball. It keeps the starting values,
    // where a single point would have given it a gravity of 1.7.
    g.gc().BallMultiply_Process({1, 8, 0});
    TapBall* fresh = g.balls().back();
    EXPECT_FLOAT_EQ(fresh->max_vel, 17.f);
    EXPECT_FLOAT_EQ(fresh->force_y, 25000.f);
    EXPECT_FLOAT_EQ(fresh->rb_ball->gravity_scale(), 2.5f);
}

// ---------------------------------------------------------------------------------------------
// The tap radius across runs

TEST(Endless, TapRadiusShrinksOverRunsAndIsFixedByARunOfEighty) {
    Endless g;
    g.open();
    g.calm();
    auto& gc = g.gc();
    // Each run that reaches 30 points takes 0.03 off the radius. Run 1 goes from 1.5 to 1.47, run
    // 10 from 1.23 to 1.2.
    for (int run = 1; run <= 10; ++run) {
        g.start(true);
        g.cross(29);
        // The radius is the result of repeated float subtractions, so rounding adds up over the
        // runs and an exact comparison would be too strict.
        EXPECT_NEAR(gc.Get_TapRadius(), 1.5f - 0.03f * float(run - 1), 1e-4f) << "run " << run << " before 30";
        g.cross(1);
        EXPECT_NEAR(gc.Get_TapRadius(), 1.5f - 0.03f * float(run), 1e-4f) << "run " << run << " at 30";
        // Takes the score to 40, still in the same run, to show that points beyond 30 do not
        // shrink the radius again.
        g.cross(10);
        EXPECT_NEAR(gc.Get_TapRadius(), 1.5f - 0.03f * float(run), 1e-4f) << "once per run";
        g.land(*gc.ball);
        g.replay();
    }
    EXPECT_NEAR(gc.Get_TapRadius(), 1.2f, 1e-4f);
    // The stored value must follow the one in use, since later runs build on it.
    EXPECT_NEAR(g.store.get_float(rimshot::keys::kTapRadius), 1.2f, 1e-4f);

    g.start(true);
    g.cross(80);
    EXPECT_FLOAT_EQ(gc.Get_TapRadius(), 1.f) << "80 points fix the radius at once";
    // With the state at 0 the radius is no longer adjusted. The last run passes 30 points again
    // and leaves it at 1.
    EXPECT_EQ(g.store.get_int(rimshot::keys::kTapZoneUpdateState), 0);
    g.land(*gc.ball);
    g.replay();
    EXPECT_FLOAT_EQ(gc.Get_TapRadius(), 1.f);
    g.start(true);
    g.cross(40);
    EXPECT_FLOAT_EQ(gc.Get_TapRadius(), 1.f) << "and for good";
}

TEST(Endless, AStoreWithoutTapKeysGivesRadiusZeroAndNoAdjustment) {
    Endless g;
    g.open();
    // Opening the scene sets these keys up, so they are removed afterwards, and Init_Game then has
    // to read a store without them.
    g.store.remove(rimshot::keys::kTapRadius);
    g.store.remove(rimshot::keys::kTapZoneUpdateState);
    g.gc().Init_Game();
    g.start(true);
    // Goes past the 30 points that would normally shrink the radius. The missing key below shows
    // that no adjusted value was written either.
    g.cross(35);
    EXPECT_FLOAT_EQ(g.gc().Get_TapRadius(), 0.f);
    EXPECT_FALSE(g.store.has_key(rimshot::keys::kTapRadius));
}

// ---------------------------------------------------------------------------------------------
// Days of play

TEST(Endless, DayCheckCountsWholeDaysSinceTheLastPlay) {
    struct Case {
        int hours;
        bool day;
        bool streak;  // grows (true) or breaks (false) when a day counts
    };
    const Case cases[] = {{23, false, false}, {24, true, true},  {47, true, true},
                          {48, true, false},  {72, true, false}, {-5, false, false}};
    for (const Case& c : cases) {
        Endless g;
        const engine::DateTime ref{2026, 3, 10, 8, 0, 0};
        // A store that has launched before, last played at `ref`.
        g.store.set_int(rimshot::keys::kLaunchCount, 3);
        g.store.set_text(rimshot::keys::kLastPlayTime, engine::format_date_time(ref));
        // The clock is set before the launch, because the day check runs as the scene starts. The
        // cast keeps the product in 64 bits.
        g.clock.set(ref.plus_seconds(int64_t(c.hours) * 3600));
        // Statistics kept from before: two days in a row so far.
        g.store.set_int(rimshot::stat_keys::kMarker, 0);
        g.store.set_int(rimshot::stat_keys::kDayCountRaw, 2);
        // Launches without waiting for the menu's button; one frame is enough for the day check.
        g.launch();
        g.frames(1);
        const rimshot::Challange_System& stats = *rimshot::Challange_System::instance;
        // A longer break still counts as a single day: 72 hours give 1, not 3.
        EXPECT_EQ(stats.day_count, c.day ? 1 : 0) << c.hours << " h";
        // From a streak of 2, a gap of 24 to 47 hours gives 3 and one of 48 hours or more gives 0.
        // Less than a day, or a clock set back, leaves it at 2.
        EXPECT_EQ(stats.day_count_raw, !c.day ? 2 : c.streak ? 3 : 0) << c.hours << " h";
        EXPECT_EQ(g.store.get_int(rimshot::stat_keys::kDayCountRaw), !c.day     ? 2
                                                                     : c.streak ? 3
                                                                                : 0)
            << c.hours << " h: the day check saves the counters";
        const std::string stored = g.store.get_text(rimshot::keys::kLastPlayTime);
        // The time moves only when a day counts. After 23 hours it stays at the old value, so a
        // launch one hour later can still complete the day.
        EXPECT_EQ(stored, engine::format_date_time(c.day ? g.clock.now() : ref)) << c.hours << " h";
    }
}

TEST(Endless, AnUnreadableLastPlayTimeCountsAsLongAgo) {
    Endless g;
    g.store.set_int(rimshot::keys::kLaunchCount, 3);
    // Text that does not parse as a date. It acts like a gap of two days or more: one day counts,
    // the streak drops to 0 and a readable time replaces it.
    g.store.set_text(rimshot::keys::kLastPlayTime, "yesterday-ish");
    g.store.set_int(rimshot::stat_keys::kMarker, 0);
    g.store.set_int(rimshot::stat_keys::kDayCountRaw, 2);
    g.launch();
    g.frames(1);
    EXPECT_EQ(rimshot::Challange_System::instance->day_count, 1);
    EXPECT_EQ(rimshot::Challange_System::instance->day_count_raw, 0) << "the streak breaks";
    EXPECT_EQ(g.store.get_text(rimshot::keys::kLastPlayTime), engine::format_date_time(g.clock.now()));
}

// ---------------------------------------------------------------------------------------------
// The end of a run

TEST(Endless, SecondChanceIsOfferedOnlyCloseToTheBest) {
    struct Case {
        int best;
        int score;
        bool offered;
    };
    // The offer needs more than 10 points, a score below the best, and 1 − (best − score) / best
    // strictly above 0.6. For 11 of 15 that is about 0.73. For 10 of 12 it is about 0.83, and only
    // the minimum score refuses it.
    const Case cases[] = {
        {50, 31, true},   // 1 − 19/50 = 0.62
        {50, 30, false},  // exactly 0.6
        {15, 11, true},   // the lowest score that may be offered
        {12, 10, false},  // 10 or less never
        {50, 50, false},  // a tie never
        {50, 55, false},  // a new best never
        {20, 11, false},  // 0.55
    };
    for (const Case& c : cases) {
        Endless g;
        g.store.set_int(rimshot::keys::kBest, c.best);
        g.open();
        g.calm();
        g.start(true);
        g.cross(c.score);
        // Remembers where the log ends now, so only lines written by the end of this run are
        // counted.
        const size_t lines = g.app->log().lines().size();
        g.land(*g.gc().ball);
        int offers = 0;
        for (size_t i = lines; i < g.app->log().lines().size(); ++i)
            offers += g.app->log().lines()[i].find("earns a continue") != std::string::npos ? 1 : 0;
        EXPECT_EQ(offers, c.offered ? 1 : 0) << "best " << c.best << ", score " << c.score;
        // An offer holds the run at its end with the line as it was; anything else is the game over.
        EXPECT_EQ(g.dimmed(), !c.offered) << "best " << c.best << ", score " << c.score;
        EXPECT_EQ(g.gc().score_line->ready, c.offered) << "best " << c.best << ", score " << c.score;
        EXPECT_TRUE(g.gc().session_end);
    }
}

TEST(Endless, AContinuedRunIsNeverOfferedAgain) {
    Endless g;
    g.store.set_int(rimshot::keys::kBest, 50);
    g.open();
    g.calm();
    g.start(true);
    // 40 of 50 gives 0.8, well above the limit, so the first offer is certain.
    g.cross(40);
    // Counts over the whole log and not from a mark. The total must therefore stay at 1 after the
    // second landing.
    auto offers = [&g] {
        int n = 0;
        for (const std::string& line : g.app->log().lines())
            n += line.find("earns a continue") != std::string::npos ? 1 : 0;
        return n;
    };
    g.land(*g.gc().ball);
    ASSERT_EQ(offers(), 1);
    auto& gc = g.gc();
    // Passing 10 points has stopped the tutorial, so finding it running later can only come from
    // Continue.
    ASSERT_FALSE(g.tutor().Is_Running());
    // As a watched video would resume it.
    gc.Continue();
    EXPECT_TRUE(gc.Is_Ready());
    EXPECT_FALSE(gc.session_end);
    EXPECT_TRUE(gc.usedContinue);
    EXPECT_TRUE(rimshot::Input_Controller::instance->ready);
    EXPECT_EQ(gc.score, 40) << "the score is kept";
    EXPECT_TRUE(g.tutor().Is_Running()) << "the tap zone teaches again";
    EXPECT_FALSE(g.tutor().tMesh->object().active_self()) << "without its text";
    // The score is still 40 against a best of 50, which would earn an offer by the numbers. Only
    // the continue already used stands in the way.
    g.land(*gc.ball);
    EXPECT_EQ(offers(), 1) << "no second offer";
    EXPECT_TRUE(gc.session_end);
}

TEST(Endless, EndGameRunsOnce) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    g.land(*g.gc().ball);
    // Leaves the dimming partly done, so that starting it again would show as a changed alpha.
    g.run_for(0.2f);
    const engine::SpriteRenderer* fade = need(g.fx().sRend_Fade.get());
    const float dimming = fade->color.a;
    ASSERT_GT(dimming, 0.f);
    const int ended = g.stats().end_score;
    g.gc().End_Game();
    EXPECT_FLOAT_EQ(fade->color.a, dimming) << "the dimming does not start again";
    EXPECT_EQ(g.stats().end_score, ended);
    // The first hand-over must still arrive on time after the second call: 2.2 seconds have passed
    // since the landing.
    g.run_for(2.f);
    EXPECT_EQ(g.screen(), "over");
}

TEST(Endless, GameOverStoresTheBestThenTheStatisticsThenFadesAndHandsOverTwoSecondsLater) {
    struct Case {
        int theme;         // stored look
        float time_scale;  // while the hand-over waits
    };
    const Case cases[] = {{1, 1.f}, {-1, 1.f}, {1, 0.5f}};
    for (const Case& c : cases) {
        Endless g;
        g.open();
        if (c.theme == -1) rimshot::Theme_Controller::instance->Switch_Theme();
        g.start(true);
        g.cross(5);
        rimshot::Challange_System& stats = g.stats();
        const int day_night = stats.day_nigh_mode;
        // What the world looks like when the run's final score reaches the statistics.
        struct Seen {
            int best = -1, points = -1, saved_plays = -1;
            // The best, the points and the three flags start at values the checks below reject, so
            // a listener that is never called fails the test.
            bool zone_active = true, tutor_running = false, dimmed = true;
        } seen;
        // The listener runs inside land, in the middle of the end of the run. It copies the state
        // at that point, which shows what has happened before the final score is announced and
        // what comes after.
        stats.OnEndScoreUpdate.add([&](int32_t) {
            seen.best = g.store.get_int(rimshot::keys::kBest);
            seen.points = g.stats().point_count;
            seen.saved_plays = g.store.get_int(rimshot::stat_keys::kPlayCount);
            seen.zone_active = g.zone().Is_Active();
            seen.tutor_running = g.tutor().Is_Running();
            seen.dimmed = g.dimmed();
        });
        ASSERT_TRUE(g.tutor().Is_Running());
        ASSERT_TRUE(g.zone().Is_Active());
        // The stored count must lag behind the one in memory here, otherwise their equality after
        // the landing would not prove a save.
        ASSERT_NE(g.store.get_int(rimshot::stat_keys::kPlayCount), stats.play_count) << "not saved yet";
        g.land(*g.gc().ball);
        // Set after the landing, so that only the wait for the hand-over is stretched and not the
        // fall of the ball.
        g.app->set_time_scale(c.time_scale);
        // First the best is stored and the zone switched off, then this run's points are
        // cleared and its final score counted; then the counters are saved, the tutorial
        // stops and the field dims.
        EXPECT_EQ(seen.best, 5) << "the best is stored before the statistics";
        EXPECT_FALSE(seen.zone_active);
        EXPECT_EQ(seen.points, 0);
        EXPECT_NE(seen.saved_plays, stats.play_count) << "saved after the final score";
        EXPECT_TRUE(seen.tutor_running) << "the tutorial stops after the statistics";
        EXPECT_FALSE(seen.dimmed) << "the field dims last";
        EXPECT_EQ(stats.end_score, 5);
        // Ending a run raises this counter only in the look stored as -1, the one case that
        // switched the theme.
        EXPECT_EQ(stats.day_nigh_mode, day_night + (c.theme == -1 ? 1 : 0)) << "theme " << c.theme;
        EXPECT_EQ(g.store.get_int(rimshot::stat_keys::kPlayCount), stats.play_count);
        EXPECT_FALSE(g.tutor().Is_Running());
        EXPECT_TRUE(g.dimmed());
        EXPECT_FALSE(g.gc().score_line->ready);
        EXPECT_FALSE(rimshot::Input_Controller::instance->ready);

        // The delay follows game time while run_for counts real time. At scale 0.5 the two seconds
        // take 4, so the checks fall at 3.9 and 4.05 seconds.
        const float wait = 2.f / c.time_scale;
        g.run_for(wait - 0.1f);
        EXPECT_EQ(g.screen(), "game") << "scale " << c.time_scale;
        g.run_for(0.15f);
        EXPECT_EQ(g.screen(), "over") << "scale " << c.time_scale;
        EXPECT_EQ(g.balls().size(), 1u) << "the balls stay until the next run is prepared";
    }
}

TEST(Endless, ReplayPreparesAFreshRun) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    g.cross(7);
    g.land(*g.gc().ball);
    // land put the hold from the start back on, so the physics is released here for the new run.
    g.hold(false);
    g.replay();
    auto& gc = g.gc();
    EXPECT_EQ(gc.score, 0);
    EXPECT_FALSE(gc.Is_Ready());
    ASSERT_EQ(g.balls().size(), 1u);
    EXPECT_NEAR(g.balls().front()->object().position().y, 4.8f, kTol);
    EXPECT_FLOAT_EQ(gc.tmesh_score->color.a, 0.f);
    EXPECT_EQ(gc.tmesh_score->text, "0");
    // The score is back at 0, while the label now shows the best that the ended run has set.
    EXPECT_EQ(best_text(g), "7");
}

TEST(Endless, TheOverlayFadesOutForPlayAndBackForTheGameOver) {
    Endless g;
    g.open();
    g.calm();
    engine::CanvasGroup* group = g.gc().cgroup_inGame.get();
    ASSERT_NE(group, nullptr);
    g.start(true);
    g.run_for(0.35f);
    EXPECT_NEAR(group->alpha, 0.f, 0.01f);
    g.land(*g.gc().ball);
    // Covers the two seconds before the game-over screen and leaves 0.4 for the overlay to fade
    // back in.
    g.run_for(2.4f);
    EXPECT_NEAR(group->alpha, 1.f, 0.01f);
}

TEST(Endless, TheContainerHidesForTheSkinsScreen) {
    Endless g;
    g.open();
    g.gc().HideContainer();
    // Hiding moves the whole container far above the view, and its balls and baskets go with it.
    // Showing it brings it back to height 0.
    EXPECT_NEAR(rimshot::find_container(*g.app)->position().y, 1000.f, kTol);
    g.gc().ShowContainer();
    EXPECT_NEAR(rimshot::find_container(*g.app)->position().y, 0.f, kTol);
}

TEST(Endless, TallDevicesGetTheCloserCamera) {
    for (const char* model : {"iPhone10,3", "iPhone10,6", "Desktop"}) {
        Endless g;
        g.launch();
        // The device belongs to the launched app, so the model is set after the launch; the frame
        // that follows applies the camera size for it.
        g.app->module<engine::Platform>().device().set_model(model);
        g.frames(1);
        const float want = std::string(model) == "Desktop" ? 6.4f : 7.3f;
        EXPECT_FLOAT_EQ(g.camera().orthographic_size, want) << model;
    }
}
