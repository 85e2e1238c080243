// The endless run through the real main scene: starting from the menu's button, scoring,
// combos and perfect mode, the best score, the score-based physics, the tap radius over runs,
// the day check, the end of a run (second chance or game over) and the hand-over to the
// game-over screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Input_Controller.h"
#include "core/sSettings.h"
#include "endless/Score_Trigger.h"
#include "endless_fixture.h"
#include "engine/clock.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/rigidbody.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/ui_canvas.h"
#include "engine/ui_graphic.h"
#include "playfield/TapBall.h"
#include "progression/Challange_System.h"
#include "themes/Theme_Controller.h"
#include "ui/UI_Controller.h"

using endless_test::Endless;
using endless_test::in_order;
using rimshot::TapBall;

namespace {

constexpr float kTol = 1e-4f;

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
    g.store.set_int(rimshot::keys::kBest, 37);
    g.open();
    auto& gc = g.gc();
    EXPECT_FALSE(gc.Is_Ready());
    EXPECT_EQ(best_text(g), "37") << "the best shows as soon as the scene starts";
    ASSERT_EQ(g.balls().size(), 1u);
    TapBall* b = g.balls().front();
    EXPECT_EQ(b, gc.ball.get());
    EXPECT_NEAR(b->object().position().y, 4.8f, kTol);
    EXPECT_NEAR(b->object().position().x, 0.f, kTol);
    EXPECT_EQ(b->rb_ball->body_type(), engine::BodyType::Kinematic);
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
    g.clear_calls();
    const int plays = g.store.get_int(rimshot::keys::kPlayCount);
    g.start(false);
    auto& gc = g.gc();
    EXPECT_TRUE(gc.Is_Ready());
    EXPECT_FALSE(gc.session_end);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kPlayCount), plays + 1);
    EXPECT_EQ(rimshot::sSettings::instance->Get_SessionCount(), 1);
    EXPECT_TRUE(in_order(g.names(), {"Reset_Perfect", "Start_Tutor", "Set_TutorMode1", "Activate", "Set_BlurGame",
                                     "Calc_Play"}));
    EXPECT_TRUE(gc.score_line->ready);
    TapBall* b = gc.ball.get();
    EXPECT_EQ(b->rb_ball->body_type(), engine::BodyType::Dynamic);
    EXPECT_GT(b->rb_ball->velocity().y, 10.f) << "the start kick sends the waiting ball up";
    // The ice block waits below the ball, outside the container.
    engine::Object* ice = g.app->find("Ice");
    ASSERT_NE(ice, nullptr);
    EXPECT_NEAR(ice->position().y, 2.01f, kTol);
    EXPECT_EQ(ice->parent(), nullptr);

    // The score fades to a faint 0.1 over a second; the line to 0.5.
    g.run_for(1.1f);
    EXPECT_NEAR(gc.tmesh_score->color.a, 0.1f, 0.01f);
    EXPECT_NEAR(gc.score_line->sRend_Line->color.a, 0.5f, 0.01f);
}

TEST(Endless, PressesCountHalfASecondAfterTheStart) {
    Endless g;
    g.open();
    g.start(true);
    auto* in = rimshot::Input_Controller::instance.get();
    g.run_for(0.4f);
    EXPECT_FALSE(in->ready);
    g.run_for(0.15f);
    EXPECT_TRUE(in->ready);
}

TEST(Endless, ChoosingAnotherSkinReplacesTheWaitingBall) {
    Endless g;
    g.open();
    engine::Ref<TapBall> old = g.gc().ball;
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
    g.run_for(0.6f);
    TapBall* b = g.gc().ball.get();
    g.hold(false);
    g.park(*b, {0.5f, 4.f});
    g.frames(1);
    g.clear_calls();
    g.tap(g.to_screen({0.5f, 3.5f, 0}));
    EXPECT_EQ(g.count("Stop_SlowMO"), 1);
    EXPECT_GT(b->rb_ball->velocity().y, 5.f) << "knocked up from below";
}

TEST(Endless, AMultiplierBringsAKickedBallThatIgnoresTheOthers) {
    Endless g;
    g.open();
    g.start(false);
    g.clear_calls();
    g.gc().BallMultiply_Process({-1.2f, 8.f, 0});
    ASSERT_EQ(g.balls().size(), 2u);
    TapBall* fresh = g.balls().back();
    EXPECT_NEAR(fresh->object().position().x, -1.2f, kTol);
    EXPECT_NEAR(fresh->object().position().y, 8.f, kTol);
    EXPECT_TRUE(fresh->Is_Ready());
    EXPECT_EQ(g.count("Do_SlowMotion"), 1);
    EXPECT_FLOAT_EQ(g.calls.back().args.at(0), 0.2f);
    EXPECT_FLOAT_EQ(g.calls.back().args.at(1), 1.f);
    EXPECT_TRUE(g.app->physics().is_ignored(fresh->c2d_ball.get(), g.gc().ball->c2d_ball.get()));
    g.frames(1);
    EXPECT_GT(fresh->rb_ball->velocity().y, 5.f) << "the new ball is kicked up";
}

TEST(Endless, TwoBallsTheFirstToLandBurnsOutTheSecondEndsTheRun) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    auto& gc = g.gc();
    gc.BallMultiply_Process({-1.8f, 4.f, 0});
    TapBall* first = gc.ball.get();
    TapBall* second = g.balls().back();
    engine::Ref<TapBall> second_ref(second);
    g.land(*first);
    EXPECT_FALSE(first->Is_Ready()) << "burning out";
    EXPECT_TRUE(gc.Is_Ready());
    EXPECT_FALSE(gc.session_end);
    EXPECT_EQ(gc.Get_ActiveBallCount(), 1);
    g.land(*second_ref, -1.8f);
    EXPECT_TRUE(gc.session_end);
    EXPECT_FALSE(gc.Is_Ready());
    EXPECT_TRUE(second_ref->Is_Ready()) << "the last ball stays in the field at the game over";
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
    g.place(*balls[0], {1.8f, 2.0f}, {0, -2});
    g.place(*balls[1], {-1.8f, 2.0f}, {0, -2});
    for (int i = 0; i < 60 && !gc.session_end; ++i) g.frames(1);
    EXPECT_TRUE(gc.session_end);
    int ready = 0;
    for (TapBall* b : g.balls()) ready += b->Is_Ready() ? 1 : 0;
    EXPECT_EQ(ready, 1) << "one burnt out, the other ended the run";
}

// ---------------------------------------------------------------------------------------------
// Scoring, combos and perfect mode

TEST(Endless, ThreeQuickThrowsSwitchPerfectModeOnAndTheFourthScoresThree) {
    Endless g;
    g.open();
    g.start(true);
    auto& gc = g.gc();
    TapBall* b = gc.ball.get();
    const int points[] = {2, 2, 2, 3};
    int total = 0;
    for (int i = 0; i < 4; ++i) {
        g.clear_calls();
        gc.Throw_Process(b);
        total += points[i];
        EXPECT_EQ(gc.score, total) << "throw " << i + 1;
        EXPECT_EQ(gc.count_combo, std::min(i + 1, 3));
        EXPECT_EQ(gc.perfect_mode, i >= 2) << "throw " << i + 1;
        EXPECT_EQ(g.count("Do_Quake"), i >= 2 ? 1 : 0) << "throw " << i + 1;
        EXPECT_EQ(g.count("Calc_Throw"), 1);
        // The score effect shows the points in yellow from the throw that switches perfect on.
        for (const auto& c : g.calls)
            if (c.name == "Do_ScoreEffect") {
                EXPECT_FLOAT_EQ(c.args[0], float(points[i]));
                EXPECT_FLOAT_EQ(c.args[5], i >= 2 ? 4.f / 255.f : 1.f) << "blue of the colour, throw " << i + 1;
            }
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
    for (int i = 0; i < 3; ++i) gc.Throw_Process(gc.ball.get());
    ASSERT_TRUE(gc.perfect_mode);
    g.clear_calls();
    g.run_for(4.9f);
    EXPECT_TRUE(gc.perfect_mode);
    EXPECT_TRUE(gc.in_combo);
    g.run_for(0.15f);
    EXPECT_FALSE(gc.perfect_mode);
    EXPECT_FALSE(gc.in_combo);
    EXPECT_EQ(gc.count_combo, 0);
    EXPECT_EQ(g.count("Reset_Perfect"), 1);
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
    g.run_for(6.f);
    EXPECT_TRUE(gc.in_combo);
    EXPECT_EQ(gc.count_combo, 1);
}

TEST(Endless, WallHitsCountAStatisticAndNoPoints) {
    Endless g;
    g.open();
    g.start(true);
    g.clear_calls();
    g.gc().WallHit_Process(g.app->find("Wall_Left"));
    EXPECT_EQ(g.count("Calc_hitWall"), 1);
    EXPECT_EQ(g.gc().score, 0);
}

TEST(Endless, ScoresThirtyToThirtyNineHideTheTapAreaLabel) {
    Endless g;
    g.open();
    g.start(true);
    auto& gc = g.gc();
    g.run_for(0.5f);
    g.cross(29);
    g.run_for(0.5f);
    EXPECT_NEAR(gc.score_line->tMesh_TapArea->color.a, 0.5f, 0.01f);
    g.clear_calls();
    g.cross(1);
    g.run_for(0.5f);
    EXPECT_FLOAT_EQ(gc.score_line->tMesh_TapArea->color.a, 0.f);
    EXPECT_EQ(g.count("Set_TutorMode3"), 1);
    // Every scoring event in the range hides it again.
    gc.score_line->Show_TapArea();
    g.cross(1);
    g.run_for(0.5f);
    EXPECT_FLOAT_EQ(gc.score_line->tMesh_TapArea->color.a, 0.f);
}

TEST(Endless, SlowMotionStagesFollowTheScore) {
    struct Case {
        int to;
        const char* stage;
    };
    const Case cases[] = {{5, "Set_TutorMode1"}, {12, "Set_TutorMode2"}, {25, ""}, {52, "Set_TutorMode4"},
                          {85, "Pass"}, {95, ""}};
    Endless g;
    g.open();
    g.start(true);
    for (const Case& c : cases) {
        g.cross(c.to - g.gc().score - 1);
        g.clear_calls();
        g.cross(1);
        for (const char* s : {"Set_TutorMode1", "Set_TutorMode2", "Set_TutorMode3", "Set_TutorMode4", "Pass"})
            EXPECT_EQ(g.count(s), std::string(s) == c.stage ? 1 : 0) << "score " << c.to << ": " << s;
        EXPECT_EQ(g.count("Pass_Tutor"), c.to >= 10 ? 1 : 0) << "score " << c.to;
    }
}

// ---------------------------------------------------------------------------------------------
// The best score

TEST(Endless, BestScoreRules) {
    struct Case {
        int stored;        // -1: no stored best at all
        int crossings;
        int stored_after;  // -1: still nothing stored
        const char* text_during;
        const char* text_after;
    };
    const Case cases[] = {
        {-1, 1, -1, "0", "0"},      // overtaking a best of 0 is no new best yet
        {-1, 2, 2, "0", "2"},       // the second point makes it one
        {40, 45, 45, "40", "45"},   // the text keeps the old best until the game over
        {40, 30, 40, "40", "40"},
        {40, 40, 40, "40", "40"},   // a tie is no new best
    };
    for (const Case& c : cases) {
        Endless g;
        if (c.stored >= 0) g.store.set_int(rimshot::keys::kBest, c.stored);
        g.open();
        g.calm();
        g.start(true);
        g.cross(c.crossings);
        EXPECT_EQ(best_text(g), c.text_during) << "best " << c.stored << ", " << c.crossings << " points";
        g.land(*g.gc().ball);
        ASSERT_TRUE(g.gc().session_end);
        if (c.stored_after < 0) {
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
    const Row first{17, 25000, 2.5f}, r0{15, 20000, 1.7f}, r100{17, 22000, 2.2f}, r150{18.5f, 26500, 2.8f},
              r200{19, 27000, 3.0f};
    struct Case {
        int before;       // crossings first
        bool throw_next;  // then a throw (+2) or a crossing (+1)
        Row want;
    };
    const Case cases[] = {
        {0, false, r0},     // the first point lowers the waiting ball's feel to the easiest row
        {99, true, r100},   // 99 → 101 applies the 100 row at once
        {99, false, r0},    // exactly 100 does not: the test is strictly greater
        {100, false, r100},
        {149, true, r150},
        {150, false, r150},
        {199, false, r150},
        {200, false, r200},
    };
    for (const Case& c : cases) {
        Endless g;
        g.open();
        TapBall* b = g.gc().ball.get();
        g.start(true);
        auto check = [&](const Row& r, const char* when) {
            EXPECT_FLOAT_EQ(b->max_vel, r.max_vel) << when << " " << c.before;
            EXPECT_FLOAT_EQ(b->force_y, r.force_y) << when << " " << c.before;
            EXPECT_FLOAT_EQ(b->rb_ball->gravity_scale(), r.gravity) << when << " " << c.before;
            EXPECT_FLOAT_EQ(b->force, 2500.f);
        };
        if (c.before == 0) check(first, "before any point");
        g.cross(c.before);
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
    for (int run = 1; run <= 10; ++run) {
        g.start(true);
        g.cross(29);
        EXPECT_NEAR(gc.Get_TapRadius(), 1.5f - 0.03f * float(run - 1), 1e-4f) << "run " << run << " before 30";
        g.cross(1);
        EXPECT_NEAR(gc.Get_TapRadius(), 1.5f - 0.03f * float(run), 1e-4f) << "run " << run << " at 30";
        g.cross(10);
        EXPECT_NEAR(gc.Get_TapRadius(), 1.5f - 0.03f * float(run), 1e-4f) << "once per run";
        g.land(*gc.ball);
        g.replay();
    }
    EXPECT_NEAR(gc.Get_TapRadius(), 1.2f, 1e-4f);
    EXPECT_NEAR(g.store.get_float(rimshot::keys::kTapRadius), 1.2f, 1e-4f);

    g.start(true);
    g.cross(80);
    EXPECT_FLOAT_EQ(gc.Get_TapRadius(), 1.f) << "80 points fix the radius at once";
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
    g.store.remove(rimshot::keys::kTapRadius);
    g.store.remove(rimshot::keys::kTapZoneUpdateState);
    g.gc().Init_Game();
    g.start(true);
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
    const Case cases[] = {{23, false, false}, {24, true, true}, {47, true, true}, {48, true, false},
                          {72, true, false}, {-5, false, false}};
    for (const Case& c : cases) {
        Endless g;
        const engine::DateTime ref{2026, 3, 10, 8, 0, 0};
        // A store that has launched before, last played at `ref`.
        g.store.set_int(rimshot::keys::kLaunchCount, 3);
        g.store.set_text(rimshot::keys::kLastPlayTime, engine::format_date_time(ref));
        g.clock.set(ref.plus_seconds(int64_t(c.hours) * 3600));
        g.launch();
        rimshot::endless_links::events(*g.app).OnCall.add(
            [&g](const rimshot::endless_links::Link_Call& call) { g.calls.push_back(call); });
        g.frames(1);
        EXPECT_EQ(g.count("Calc_Day"), c.day ? 1 : 0) << c.hours << " h";
        EXPECT_EQ(g.count("Calc_Day_Raw"), c.day && c.streak ? 1 : 0) << c.hours << " h";
        EXPECT_EQ(g.count("Reset_Days"), c.day && !c.streak ? 1 : 0) << c.hours << " h";
        const std::string stored = g.store.get_text(rimshot::keys::kLastPlayTime);
        EXPECT_EQ(stored, engine::format_date_time(c.day ? g.clock.now() : ref)) << c.hours << " h";
        if (c.day) {
            EXPECT_EQ(rimshot::Challange_System::instance->day_count, 1) << c.hours << " h";
        }
    }
}

TEST(Endless, AnUnreadableLastPlayTimeCountsAsLongAgo) {
    Endless g;
    g.store.set_int(rimshot::keys::kLaunchCount, 3);
    g.store.set_text(rimshot::keys::kLastPlayTime, "yesterday-ish");
    g.launch();
    rimshot::endless_links::events(*g.app).OnCall.add(
        [&g](const rimshot::endless_links::Link_Call& call) { g.calls.push_back(call); });
    g.frames(1);
    EXPECT_EQ(g.count("Calc_Day"), 1);
    EXPECT_EQ(g.count("Reset_Days"), 1);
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
    const Case cases[] = {
        {50, 31, true},    // 1 − 19/50 = 0.62
        {50, 30, false},   // exactly 0.6
        {15, 11, true},    // the lowest score that may be offered
        {12, 10, false},   // 10 or less never
        {50, 50, false},   // a tie never
        {50, 55, false},   // a new best never
        {20, 11, false},   // 0.55
    };
    for (const Case& c : cases) {
        Endless g;
        g.store.set_int(rimshot::keys::kBest, c.best);
        g.open();
        g.calm();
        g.start(true);
        g.cross(c.score);
        g.clear_calls();
        g.land(*g.gc().ball);
        EXPECT_EQ(g.count("Show_SecondChance"), c.offered ? 1 : 0) << "best " << c.best << ", score " << c.score;
        // Without the popup every run ends in the game over.
        EXPECT_EQ(g.count("Start_Fade"), 1) << "best " << c.best << ", score " << c.score;
        EXPECT_TRUE(g.gc().session_end);
    }
}

TEST(Endless, AContinuedRunIsNeverOfferedAgain) {
    Endless g;
    g.store.set_int(rimshot::keys::kBest, 50);
    g.open();
    g.calm();
    g.start(true);
    g.cross(40);
    g.land(*g.gc().ball);
    ASSERT_EQ(g.count("Show_SecondChance"), 1);
    auto& gc = g.gc();
    g.clear_calls();
    gc.Continue();
    EXPECT_TRUE(gc.Is_Ready());
    EXPECT_FALSE(gc.session_end);
    EXPECT_TRUE(gc.usedContinue);
    EXPECT_TRUE(rimshot::Input_Controller::instance->ready);
    EXPECT_EQ(gc.score, 40) << "the score is kept";
    EXPECT_EQ(g.count("Start_Tutor"), 1);
    g.land(*gc.ball);
    EXPECT_EQ(g.count("Show_SecondChance"), 0);
    EXPECT_TRUE(gc.session_end);
}

TEST(Endless, EndGameRunsOnce) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    g.land(*g.gc().ball);
    g.clear_calls();
    g.gc().End_Game();
    EXPECT_EQ(g.count("Start_Fade"), 0);
}

TEST(Endless, GameOverStoresTheBestThenTheStatisticsThenFadesAndHandsOverTwoSecondsLater) {
    struct Case {
        int theme;        // stored look
        float time_scale; // while the hand-over waits
    };
    const Case cases[] = {{1, 1.f}, {-1, 1.f}, {1, 0.5f}};
    for (const Case& c : cases) {
        Endless g;
        g.open();
        g.calm();
        if (c.theme == -1) rimshot::Theme_Controller::instance->Switch_Theme();
        g.start(true);
        g.cross(5);
        int best_at_stats = -1;
        rimshot::endless_links::events(*g.app).OnCall.add([&](const rimshot::endless_links::Link_Call& call) {
            if (call.name == "Reset_Points") best_at_stats = g.store.get_int(rimshot::keys::kBest);
        });
        g.clear_calls();
        g.land(*g.gc().ball);
        g.app->set_time_scale(c.time_scale);
        std::vector<std::string> want{"Deactivate", "Reset_Points", "Calc_EndScore"};
        if (c.theme == -1) want.push_back("Calc_DayNight");
        for (const char* s : {"Force_Save", "Stop_Tutor", "Start_Fade"}) want.push_back(s);
        EXPECT_TRUE(in_order(g.names(), want)) << "theme " << c.theme;
        EXPECT_EQ(g.count("Calc_DayNight"), c.theme == -1 ? 1 : 0);
        EXPECT_EQ(best_at_stats, 5) << "the best is stored before the statistics";
        for (const auto& call : g.calls)
            if (call.name == "Calc_EndScore") {
                EXPECT_FLOAT_EQ(call.args[0], 5.f);
            }
        EXPECT_FALSE(g.gc().score_line->ready);
        EXPECT_FALSE(rimshot::Input_Controller::instance->ready);

        const float wait = 2.f / c.time_scale;
        g.run_for(wait - 0.1f);
        EXPECT_EQ(g.count("GAME_To_OVER"), 0) << "scale " << c.time_scale;
        g.run_for(0.15f);
        EXPECT_EQ(g.count("GAME_To_OVER"), 1) << "scale " << c.time_scale;
        EXPECT_EQ(rimshot::UI_Controller::instance->Current_Screen(), "over");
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
    g.hold(false);
    g.replay();
    auto& gc = g.gc();
    EXPECT_EQ(gc.score, 0);
    EXPECT_FALSE(gc.Is_Ready());
    ASSERT_EQ(g.balls().size(), 1u);
    EXPECT_NEAR(g.balls().front()->object().position().y, 4.8f, kTol);
    EXPECT_FLOAT_EQ(gc.tmesh_score->color.a, 0.f);
    EXPECT_EQ(gc.tmesh_score->text, "0");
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
    g.run_for(2.4f);
    EXPECT_NEAR(group->alpha, 1.f, 0.01f);
}

TEST(Endless, TheContainerHidesForTheSkinsScreen) {
    Endless g;
    g.open();
    g.gc().HideContainer();
    EXPECT_NEAR(rimshot::find_container(*g.app)->position().y, 1000.f, kTol);
    g.gc().ShowContainer();
    EXPECT_NEAR(rimshot::find_container(*g.app)->position().y, 0.f, kTol);
}

TEST(Endless, TallDevicesGetTheCloserCamera) {
    for (const char* model : {"iPhone10,3", "iPhone10,6", "Desktop"}) {
        Endless g;
        g.launch();
        g.app->module<engine::Platform>().device().set_model(model);
        g.frames(1);
        const float want = std::string(model) == "Desktop" ? 6.4f : 7.3f;
        EXPECT_FLOAT_EQ(g.camera().orthographic_size, want) << model;
    }
}
