// The shipped levels: the built-in player passes every one of them within a bounded number of
// attempts (replaying through the fail popup), the first after a long wait before its first
// touch, and one level of each kind fails by its own rule: the ground, the wrong wall, a
// forbidden wall.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "level_fixture.h"
#include "modes/levels/Level_Controller.h"
#include "features/progression/Challange.h"
#include "features/progression/Challange_System.h"
#include "game/playfield/Basket.h"
#include "game/playfield/TapBall.h"
#include "modes/levels/level_files.h"
#include "app/auto_player.h"

namespace level_test {
namespace {

const std::string kShipped = RIMSHOT_SHIPPED_LEVELS;

TEST(LevelAutoplay, TheBuiltInPlayerPassesEveryShippedLevelWithinAFewAttempts) {
    constexpr int kMaxAttempts = 8;
    constexpr float kMaxSecondsPerAttempt = 120;
    Levels g(kShipped);
    // A bulk statistical run: nothing in it looks at the pictures.
    g.draw_frames = false;
    g.open_levels();
    const size_t count = rimshot::scenes::level_catalog().levels.size();
    ASSERT_GE(count, 24u);

    std::printf("level  id         attempts  game seconds\n");
    for (int k = 1; k <= int(count); ++k) {
        SCOPED_TRACE("level " + std::to_string(k));
        g.load(k);
        ASSERT_TRUE(g.in_level());
        const std::string id = g.level().id_level;
        // Each level's first attempt starts after a long wait for the first touch, longer than
        // anything on the field lasts by itself: a waiting level must keep every way to score.
        g.run_for(rimshot::Basket::kAutoHideDelay + 2);
        // On in the level only: in the main scene's menu the player would start an endless run.
        rimshot::scenes::auto_player(*g.app, true, 1.f);
        const double start = g.app->time().game;
        int attempts = 0;
        bool passed = false;
        while (attempts < kMaxAttempts && !passed) {
            ++attempts;
            ASSERT_TRUE(g.wait_end(kMaxSecondsPerAttempt)) << id << " never ended";
            passed = g.level().Is_Passed_Here();
            if (!passed) {
                ASSERT_TRUE(g.press("PopUp_LevelFail.btn_Replay"));
                g.frames(2);
            }
        }
        rimshot::scenes::auto_player(*g.app, false, 1.f);
        const double seconds = g.app->time().game - start;
        std::printf("%5d  %-10s %8d  %12.1f\n", k, id.c_str(), attempts, seconds);
        EXPECT_TRUE(passed) << id << " not passed in " << kMaxAttempts << " attempts";
        EXPECT_EQ(g.stored(id), rimshot::Level_Controller::kPassed);
        if (!passed) continue;
        ASSERT_TRUE(g.press("PopUp_LevelComplete.btn_OK"));
        g.frames(2);
        ASSERT_FALSE(g.in_level());
    }
    std::fflush(stdout);
    // Every first pass counted once: the three level challenges are reached.
    EXPECT_EQ(g.store.get_int(rimshot::stat_keys::kLevelCount), int(count));
    for (int goal : {5, 15, 21})
        EXPECT_EQ(g.store.get_int(rimshot::Challange::Completion_Key(rimshot::groups::kLevels, goal)), 1)
            << "the challenge of " << goal << " passed levels";
}

TEST(LevelAutoplay, EachKindOfLevelFailsByItsOwnRule) {
    struct Case {
        const char* rule;
        int level;      // build index of a shipped level of that kind
        bool to_floor;  // the ball goes to the floor; otherwise level into a wall
        float wall_side;
    };
    const Case cases[] = {
        {"the ground (taps count)", 1, true, 0},
        {"the wrong wall (the left wall counts)", 4, false, 1},
        {"a forbidden wall (no wall may be touched)", 7, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Levels g(kShipped);
        g.open_levels();
        g.load(c.level);
        ASSERT_TRUE(g.in_level());
        g.touch();
        rimshot::TapBall& ball = *g.level_balls().at(0);
        if (c.to_floor) g.place(ball, {0, 2.2f}, {0, -3}, 1);
        else g.place(ball, {c.wall_side * 2.f, 4.f}, {c.wall_side * 6.f, 0}, 0);
        ASSERT_TRUE(g.wait_end(3));
        EXPECT_FALSE(g.level().Is_Passed_Here());
        EXPECT_LT(g.level().score_current, g.level().score_goal);
        EXPECT_TRUE(g.wait_popup("PopUp_LevelFail"));
        EXPECT_NE(g.stored(g.level().id_level), rimshot::Level_Controller::kPassed);
    }
}

}  // namespace
}  // namespace level_test
