// Statistics, challenges and skins through the real main scene: the first-run values, loading
// and saving across restarts, the counting calls gameplay makes, the day check with a settable
// clock, the goal test of every mode, the unlock chain from a challenge to its skin and on to
// the unlock-count challenges, and the 33 skins with their templates and icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/sSettings.h"
#include "modes/endless/Game_Controller.h"
#include "engine/gfx/sprite.h"
#include "core_fixture.h"
#include "engine/platform/clock.h"
#include "engine/store/store.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphic.h"
#include "game/playfield/TapBall.h"
#include "features/progression/Challange.h"
#include "features/progression/Challange_System.h"
#include "game/Skin_Controller.h"
#include "features/progression/Skin_UI.h"
#include "features/progression/Skins_Screen.h"
#include "game/Game_Events.h"
#include "game/playfield/ball_template.h"
#include "game/scene_context.h"
#include "features/progression/progression_scene.h"
#include "game/playfield/skin_looks.h"
#include "screens/UI_Controller.h"

using rimshot::Challange;
using rimshot::Challange_System;
using rimshot::Goal_Mode;
using rimshot::Skin_Controller;
using rimshot::Skin_UI;
namespace groups = rimshot::groups;
namespace stat_keys = rimshot::stat_keys;

namespace {

// The upper end of the int32_t counters. The saturation test sets counters to it and expects them
// to stay there, and the starting skin's test announces it as the largest value a goal could ever
// be compared with.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The shipped challenge table: completion keys in slot order (slots 2..33).
const std::vector<std::string> kShippedKeys = {
    "challanges.points_70",      "challanges.points_150",      "challanges.points_300",     "challanges.points_600",
    "challanges.plays_10",       "challanges.plays_30",        "challanges.plays_50",       "challanges.plays_100",
    "challanges.plays_300",      "challanges.plays_700",       "challanges.throws_30",      "challanges.throws_150",
    "challanges.throws_300",     "challanges.throws_1111",     "challanges.perfects_7",     "challanges.perfects_15",
    "challanges.DaysRaw_1",      "challanges.DaysRaw_3",       "challanges.DaysRaw_7",      "challanges.Days_7",
    "challanges.levels_5",       "challanges.levels_15",       "challanges.levels_21",      "challanges.hitWalls_2222",
    "challanges.hitBalls_11111", "challanges.crossLines_3333", "challanges.endGames_66",    "challanges.endGames_111",
    "challanges.endGames_222",   "challanges.unlockSkins_10",  "challanges.unlockSkins_25", "challanges.DayNight_1",
};

const std::vector<const char*> kCounterKeys = {
    stat_keys::kPointBest,    stat_keys::kPlayCount,     stat_keys::kThrowCount,     stat_keys::kPerfectBest,
    stat_keys::kHitWallCount, stat_keys::kHitBallCount,  stat_keys::kCrossLineCount, stat_keys::kUnlockSkinCount,
    stat_keys::kLevelCount,   stat_keys::kDayNightCount, stat_keys::kDayCount,       stat_keys::kDayCountRaw,
};

// Calling rfind with position 0 can only match at the start, which makes it a prefix test:
// "skins.current" and "challanges.points_70" pass. The marker has to match whole. Keys outside
// these groups stay out of the before-and-after comparison of a restart.
bool is_progression_key(const std::string& k) {
    return k.rfind("challanges", 0) == 0 || k.rfind("skins", 0) == 0 || k == stat_keys::kMarker;
}

class Progression : public core_test::Game {
public:
    /// Launches the main scene and runs its first frame.
    void start() {
        launch();
        frames(1);
    }
    void restart() {
        close();
        start();
    }
    Challange_System& stats() { return *Challange_System::instance; }
    Skin_Controller& reg() { return *Skin_Controller::instance; }
    /// The skins screen holds the skin slots as parallel arrays.
    rimshot::Skins_Screen& slots() { return *need(rimshot::Skins_Screen::instance.get()); }
    Challange& challange(const std::string& local_id) {
        for (auto& c : slots().arr_skin_challange)
            if (c && c->ID_Local == local_id) return *c;
        ADD_FAILURE() << "no challenge " << local_id;
        return *slots().arr_skin_challange.front();
    }
    /// The skin button of slot n (1-based).
    Skin_UI& slot(int n) { return *slots().arr_skin_ui[size_t(n - 1)]; }
    /// A challenge outside the shipped table, registered with the statistics like a slot's.
    Challange& extra_challange(const std::string& group, int32_t goal, Goal_Mode mode) {
        engine::Object* o = app->create_object("Extra_Challange");
        auto* c = o->add_component<Challange>();
        c->ID = group;
        c->ID_Local = "test." + group + "." + std::to_string(goal);
        c->value_goal = goal;
        c->goal_mode = mode;
        frames(1);  // its first frame: completion loaded, Complete subscribed
        stats().Register(c);
        return *c;
    }
    std::vector<std::string> unlocked() {
        std::vector<std::string> out;
        for (const auto& s : reg().skins)
            if (!s.Is_Locked()) out.push_back(s.ID);
        return out;
    }
    /// The statistics steps of an endless game over.
    void game_over(int score) {
        stats().Reset_Points();
        stats().Calc_EndScore(score);
        stats().Force_Save();
    }
};

// Counts the announcements of a challenge's goal.
struct GoalLog {
    // Repeats are kept, so the size is the number of announcements and a goal reached twice would
    // show as two entries.
    std::vector<std::string> ids;
    // The listener holds a pointer to this log, so the log must stay in place for as long as the
    // challenge can announce.
    void listen(Challange& c) {
        c.OnGoalReach.add([this](const std::string& id) { ids.push_back(id); });
    }
};

}  // namespace

// ---------------------------------------------------------------- first run and loading

TEST(ProgressionStats, FreshInstallWritesTheFirstRunValues) {
    Progression g;
    g.start();
    const engine::Store& st = g.store;
    EXPECT_TRUE(st.has_key(stat_keys::kMarker));
    for (const char* key : kCounterKeys) {
        ASSERT_TRUE(st.has_key(key)) << key;
        // The starting skin counts as unlocked, so its counter begins at 1 and the others at 0.
        // Wrapping one side in std::string compares the text; two const char* would be compared by
        // address.
        EXPECT_EQ(st.get_int(key), key == std::string(stat_keys::kUnlockSkinCount) ? 1 : 0) << key;
    }
    for (const std::string& key : kShippedKeys) {
        ASSERT_TRUE(st.has_key(key)) << key;
        EXPECT_EQ(st.get_int(key), 0) << key;
    }
    // The starting skin's challenge is stored as complete from the start.
    EXPECT_EQ(st.get_int("challanges.unlockSkins_-1"), 1);
    // Loaded on the first frame.
    Challange_System& s = g.stats();
    EXPECT_EQ(s.unlockSkin_count, 1);
    // The eleven matching keys were each found to hold 0 above, so a nonzero sum here points at
    // the loading step and not at the first-run values.
    EXPECT_EQ(s.point_best + s.play_count + s.throw_count + s.perfect_best + s.hitWall_count + s.hitBall_count +
                  s.crossLine_count + s.day_nigh_mode + s.level_count + s.day_count + s.day_count_raw,
              0);
    EXPECT_EQ(s.Get_UnlockSkinCount(), 1);

    // The registry: only the starting skin is unlocked, and it is current.
    EXPECT_EQ(st.get_int("skins"), 1);
    EXPECT_EQ(st.get_text("skins.current"), "skins.skin1");
    for (int n = 1; n <= rimshot::scenes::kSkinCount; ++n)
        EXPECT_EQ(st.get_int(rimshot::scenes::skin_id(n)), n == 1 ? 1 : 0) << n;
    EXPECT_EQ(g.unlocked(), std::vector<std::string>{"skins.skin1"});
    EXPECT_EQ(g.reg().Get_currentSkinID(), "skins.skin1");
    EXPECT_EQ(g.reg().Get_currentSkin().pref_Ball, rimshot::scenes::kStartBallTemplate);
}

// Once the first run has happened, gaps in the store are left as they are: a missing key reads as
// its default but is not written back. The removed keys cover the three kinds of entry, a counter,
// a completion and a skin's lock, while the marker stays in the store.
TEST(ProgressionStats, ASecondStartRewritesNothing) {
    Progression g;
    g.start();
    // Values an earlier version or a long career may have left.
    g.store.set_int(stat_keys::kPointBest, 40);
    g.store.set_int(stat_keys::kUnlockSkinCount, 3);
    g.store.set_int("challanges.points_70", 1);
    g.store.set_int("skins.skin5", 1);
    g.store.set_text("skins.current", "skins.skin5");
    g.store.remove(stat_keys::kThrowCount);
    g.store.remove("challanges.plays_10");
    g.store.remove("skins.skin7");
    auto snapshot = [&] {
        std::vector<std::string> out;
        // An entry can hold text or a number, so both readings go into the line and a change in
        // either shows up. A key that was added or dropped changes the length of the list.
        for (const auto& e : g.store.keys())
            if (is_progression_key(e.key)) out.push_back(e.key + "=" + e.as_text() + std::to_string(e.as_int()));
        return out;
    };
    // Taken after the edits and before the restart, so the only differences it can show are writes
    // made by ending and starting the application.
    const auto before = snapshot();
    g.restart();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(g.stats().point_best, 40);
    EXPECT_EQ(g.stats().throw_count, 0);  // an absent key reads 0
    // Only two skins are unlocked in the store, skin1 and skin5, yet the count stays 3. The number
    // is loaded as saved and is not recomputed from the registry.
    EXPECT_EQ(g.stats().unlockSkin_count, 3);
    EXPECT_EQ(g.reg().Get_currentSkinID(), "skins.skin5");
    EXPECT_FALSE(g.reg().Is_Locked("skins.skin5"));
    EXPECT_TRUE(g.reg().Is_Locked("skins.skin7"));
    EXPECT_TRUE(g.challange("challanges.points_70").is_complete);
    EXPECT_FALSE(g.challange("challanges.plays_10").is_complete);
}

// The fields are assigned directly, so nothing is announced and no goal is reached. Loading
// reaches none either: play_count comes back as 102, past the goals of 10, 30, 50 and 100, and
// unlockSkin_count is still 8.
TEST(ProgressionStats, ForceSaveRoundTripsEveryStoredCounterAcrossARestart) {
    Progression g;
    g.start();
    Challange_System& s = g.stats();
    // Each counter gets a value of its own, so two fields saved under each other's keys would be
    // noticed after the restart.
    s.point_best = 101, s.play_count = 102, s.throw_count = 103, s.perfect_best = 104;
    s.hitWall_count = 105, s.hitBall_count = 106, s.crossLine_count = 107, s.unlockSkin_count = 8;
    s.day_nigh_mode = 109, s.level_count = 110, s.day_count = 111, s.day_count_raw = 112;
    // Set to nonzero values so that the zeros expected after the restart prove that these three
    // are not stored.
    s.point_count = 50, s.perfect_count = 6, s.end_score = 77;
    s.Force_Save();
    for (const char* key : kCounterKeys) EXPECT_NE(g.store.get_int(key), 0) << key;
    g.restart();
    Challange_System& t = g.stats();
    EXPECT_EQ(t.point_best, 101);
    EXPECT_EQ(t.play_count, 102);
    EXPECT_EQ(t.throw_count, 103);
    EXPECT_EQ(t.perfect_best, 104);
    EXPECT_EQ(t.hitWall_count, 105);
    EXPECT_EQ(t.hitBall_count, 106);
    EXPECT_EQ(t.crossLine_count, 107);
    EXPECT_EQ(t.unlockSkin_count, 8);
    EXPECT_EQ(t.day_nigh_mode, 109);
    EXPECT_EQ(t.level_count, 110);
    EXPECT_EQ(t.day_count, 111);
    EXPECT_EQ(t.day_count_raw, 112);
    // Run and streak counters start afresh; the last final score lives in memory only.
    EXPECT_EQ(t.point_count, 0);
    EXPECT_EQ(t.perfect_count, 0);
    EXPECT_EQ(t.end_score, 0);
}

// Calc_Throw and Calc_hitWall change memory only. The data is at risk until a saving call such as
// Force_Save or Calc_Levels is made.
TEST(ProgressionStats, IncrementsAfterTheLastSaveAreLostWhenTheAppEnds) {
    Progression g;
    g.start();
    g.stats().Calc_Throw();
    g.stats().Calc_hitWall();
    g.restart();
    EXPECT_EQ(g.stats().throw_count, 0);
    EXPECT_EQ(g.stats().hitWall_count, 0);
    // The saving calls write everything counted so far.
    g.stats().Calc_Throw();
    // Calc_Levels writes all the counters and not just its own, which is how the throw before it
    // survives. The result is 1 and not 2 because the throw made before the first restart was
    // never saved.
    g.stats().Calc_Levels();
    g.restart();
    EXPECT_EQ(g.stats().throw_count, 1);
    EXPECT_EQ(g.stats().level_count, 1);
}

// ---------------------------------------------------------------- counting

TEST(ProgressionStats, BestRunPointsSurviveAWeakerRunAndAreAnnouncedAtEveryScoringEvent) {
    Progression g;
    g.start();
    std::vector<int32_t> heard;
    g.stats().OnPointUpdate.add([&](int32_t v) { heard.push_back(v); });
    for (int i = 0; i < 20; ++i) g.stats().Calc_Points(2);  // 40
    EXPECT_EQ(heard.back(), 40);
    // Closes the first run at 40. That is below the lowest points goal of 70, so no unlock mixes
    // into this test.
    g.game_over(40);
    heard.clear();
    for (int i = 0; i < 10; ++i) g.stats().Calc_Points(3);  // 30
    // The event carries point_best and not the running total. The second run climbs through 3, 6,
    // up to 30 without passing 40, so a listener hears 40 ten times while point_count reads 30.
    EXPECT_EQ(heard, std::vector<int32_t>(10, 40));
    EXPECT_EQ(g.stats().point_count, 30);
    g.game_over(30);
    EXPECT_EQ(g.stats().point_best, 40);
    EXPECT_EQ(g.stats().point_count, 0);
    EXPECT_EQ(g.store.get_int(stat_keys::kPointBest), 40);
}

// Six calls give six announcements, each carrying the best streak: 1, 2, 3, 4 and then 4, 4 while
// the second streak is only at 1 and 2. Reset_Perfect clears the running streak without announcing
// anything.
TEST(ProgressionStats, PerfectStreaksKeepTheLongest) {
    Progression g;
    g.start();
    std::vector<int32_t> heard;
    g.stats().OnPerfectUpdate.add([&](int32_t v) { heard.push_back(v); });
    for (int i = 0; i < 4; ++i) g.stats().Calc_Perfect();
    g.stats().Reset_Perfect();
    for (int i = 0; i < 2; ++i) g.stats().Calc_Perfect();
    EXPECT_EQ(g.stats().perfect_best, 4);
    EXPECT_EQ(g.stats().perfect_count, 2);
    EXPECT_EQ(heard, (std::vector<int32_t>{1, 2, 3, 4, 4, 4}));
}

TEST(ProgressionStats, EveryCountingCallAnnouncesTheValueAfterIt) {
    struct Case {
        const char* group;
        void (*call)(Challange_System&);
        int32_t after;      // value announced and read back after one call
        const char* saved;  // the key a saving call has written through, or nullptr
    };
    const Case cases[] = {
        {groups::kPlays, [](Challange_System& s) { s.Calc_Play(); }, 1, nullptr},
        {groups::kThrows, [](Challange_System& s) { s.Calc_Throw(); }, 1, nullptr},
        {groups::kHitWalls, [](Challange_System& s) { s.Calc_hitWall(); }, 1, nullptr},
        {groups::kHitBalls, [](Challange_System& s) { s.Calc_hitBall(); }, 1, nullptr},
        {groups::kCrossLines, [](Challange_System& s) { s.Calc_CrossLine(); }, 1, nullptr},
        {groups::kUnlockSkins, [](Challange_System& s) { s.Calc_UnlockSkin(); }, 2, stat_keys::kUnlockSkinCount},
        {groups::kDayNight, [](Challange_System& s) { s.Calc_DayNight(); }, 1, nullptr},
        {groups::kLevels, [](Challange_System& s) { s.Calc_Levels(); }, 1, stat_keys::kLevelCount},
        {groups::kDays, [](Challange_System& s) { s.Calc_Day(); }, 1, stat_keys::kDayCount},
        {groups::kDaysRaw, [](Challange_System& s) { s.Calc_Day_Raw(); }, 1, stat_keys::kDayCountRaw},
        {groups::kPoints, [](Challange_System& s) { s.Calc_Points(7); }, 7, nullptr},
        {groups::kPerfects, [](Challange_System& s) { s.Calc_Perfect(); }, 1, nullptr},
    };
    for (const Case& c : cases) {
        Progression g;
        g.start();
        Challange_System& s = g.stats();
        std::vector<int32_t> heard;
        s.Get_List(c.group)->add([&](int32_t v) { heard.push_back(v); });
        c.call(s);
        EXPECT_EQ(heard.front(), c.after) << c.group;
        EXPECT_EQ(s.Get_CurrentValue(c.group), c.after) << c.group;
        if (c.saved) { EXPECT_EQ(g.store.get_int(c.saved), c.after) << c.group; }
    }
    // The final score is announced as given, and the group still reads -1.
    Progression g;
    g.start();
    Challange_System& s = g.stats();
    std::vector<int32_t> scores;
    s.OnEndScoreUpdate.add([&](int32_t v) { scores.push_back(v); });
    s.Calc_EndScore(66);
    EXPECT_EQ(scores, std::vector<int32_t>{66});
    EXPECT_EQ(s.end_score, 66);
    EXPECT_EQ(s.Get_CurrentValue(groups::kEndGames), -1);
}

TEST(ProgressionStats, GetCurrentValueMapsExactGroupIdsOnly) {
    Progression g;
    g.start();
    Challange_System& s = g.stats();
    s.point_best = 1, s.play_count = 2, s.throw_count = 3, s.perfect_best = 4, s.hitWall_count = 5;
    s.hitBall_count = 6, s.crossLine_count = 7, s.unlockSkin_count = 8, s.day_nigh_mode = 9;
    s.level_count = 10, s.day_count = 11, s.day_count_raw = 12, s.end_score = 66;
    struct Case {
        const char* id;
        int32_t want;
    };
    const Case cases[] = {
        {"challanges.points", 1},
        {"challanges.plays", 2},
        {"challanges.throws", 3},
        {"challanges.perfects", 4},
        {"challanges.endGames", -1},
        {"challanges.hitWalls", 5},
        {"challanges.hitBalls", 6},
        {"challanges.crossLines", 7},
        {"challanges.unlockSkins", 8},
        {"challanges.DayNight", 9},
        {"challanges.levels", 10},
        {"challanges.Days", 11},
        {"challanges.DaysRaw", 12},
        {"challanges.Points", -1},
        {"challanges.days", -1},
        {"challanges.points ", -1},
        {"", -1},
        {"challenges.points", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(s.Get_CurrentValue(c.id), c.want) << '"' << c.id << '"';
}

// A counter at the limit still announces on each call; only its value stops growing. Wrapping
// round would turn it negative, and its MoreEqual goals would then look unreached.
TEST(ProgressionStats, CountersStopAtTheLimitInsteadOfWrappingRound) {
    Progression g;
    g.start();
    Challange_System& s = g.stats();
    s.hitBall_count = kMax;
    std::vector<int32_t> heard;
    s.OnHitBallUpdate.add([&](int32_t v) { heard.push_back(v); });
    s.Calc_hitBall();
    EXPECT_EQ(s.hitBall_count, kMax);
    EXPECT_EQ(heard, std::vector<int32_t>{kMax});
    // One below the limit plus 3 must stop at the limit and not pass it by 2. The best follows the
    // running total, so it ends at the same value.
    s.point_count = kMax - 1;
    s.Calc_Points(3);
    EXPECT_EQ(s.point_count, kMax);
    EXPECT_EQ(s.point_best, kMax);
    s.play_count = kMax;
    s.Calc_Play();
    EXPECT_EQ(s.play_count, kMax);
    // The lower limit holds in the same way, and away from both limits the result is an ordinary
    // sum: 5 and -7 give -2.
    EXPECT_EQ(Challange_System::saturating_add(std::numeric_limits<int32_t>::min(), -1),
              std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Challange_System::saturating_add(5, -7), -2);
}

TEST(ProgressionStats, TheEndlessControllersRunsFeedTheCounters) {
    // Two runs played through the controller's own events: 40 points, then 30.
    Progression g;
    g.start();
    auto* gc = g.app->find("Game_Controller")->get_component<rimshot::Game_Controller>();
    ASSERT_NE(gc, nullptr);
    Challange_System& s = g.stats();
    std::vector<int32_t> best_heard;
    s.OnPointUpdate.add([&](int32_t v) { best_heard.push_back(v); });

    gc->Start_Game();
    EXPECT_EQ(s.play_count, 1);
    // Each crossing adds one point and one crossed line, so 40 calls leave both counters at 40.
    for (int i = 0; i < 40; ++i) gc->CrossLine_Process({0, 6.2f, 0});
    EXPECT_EQ(s.point_count, 40);
    EXPECT_EQ(s.crossLine_count, 40);
    // GameOver takes the same three steps as the game_over helper above: the run's points return
    // to 0, the final score is recorded and the counters are saved.
    gc->GameOver();
    EXPECT_EQ(s.point_count, 0);
    EXPECT_EQ(s.end_score, 40);
    EXPECT_EQ(g.store.get_int(stat_keys::kPointBest), 40);
    EXPECT_EQ(g.store.get_int(stat_keys::kCrossLineCount), 40);

    g.frames(1);
    // A further run has to be prepared by Init_Game before Start_Game. The frames on either side
    // let the finished run's changes and the preparation take effect.
    gc->Init_Game();
    g.frames(1);
    gc->Start_Game();
    best_heard.clear();
    for (int i = 0; i < 30; ++i) gc->CrossLine_Process({0, 6.2f, 0});
    EXPECT_EQ(best_heard, std::vector<int32_t>(30, 40));
    gc->GameOver();
    EXPECT_EQ(s.point_best, 40);
    EXPECT_EQ(s.end_score, 30);
    // A play is counted when the run starts but reaches the store with the save at its end.
    EXPECT_EQ(s.play_count, 2);
    EXPECT_EQ(g.store.get_int(stat_keys::kPlayCount), 2);
    EXPECT_EQ(g.store.get_int(stat_keys::kPointBest), 40);
}

// Perfect streaks are counted only while the controller's perfect mode is on, so they lag behind
// the throws. This test follows the streak through a combo, its time limit and a second combo.
TEST(ProgressionStats, PerfectStreaksThroughTheControllersCombos) {
    Progression g;
    g.start();
    auto* gc = g.app->find("Game_Controller")->get_component<rimshot::Game_Controller>();
    ASSERT_NE(gc, nullptr);
    Challange_System& s = g.stats();
    gc->Start_Game();
    g.frames(1);
    rimshot::TapBall* ball = gc->ball.get();
    ASSERT_NE(ball, nullptr);
    ball->Force_Stop();  // held in the air, so the run goes on while the combo times out
    // The third throw in a row switches perfect mode on; it and every later throw count.
    for (int i = 0; i < 6; ++i) gc->Throw_Process(ball);
    EXPECT_EQ(s.throw_count, 6);
    // Six throws give a streak of 4 because the third switches the mode on and counts, followed by
    // the fourth, fifth and sixth.
    EXPECT_EQ(s.perfect_count, 4);
    // The combo times out: the streak ends, the best stays.
    g.run_for(gc->time_perfectCoolDown + 0.2f);
    EXPECT_EQ(s.perfect_count, 0);
    // The timeout also ended the perfect mode, so the first two of these throws count nothing and
    // the third and fourth make a streak of 2. The best remains 4.
    for (int i = 0; i < 4; ++i) gc->Throw_Process(ball);
    EXPECT_EQ(s.perfect_count, 2);
    EXPECT_EQ(s.perfect_best, 4);
}

// ---------------------------------------------------------------- the day check

TEST(ProgressionDays, EachStartCountsWholeDaysSinceTheLastCountedPlay) {
    // The endless controller makes the day check on its first frame, after the statistics have
    // loaded their counters: every start below is a new application on the same store.
    Progression g;
    const engine::DateTime day0{2026, 3, 14, 20, 0, 0};
    auto reference = [&] { return engine::parse_date_time(g.store.get_text(rimshot::keys::kLastPlayTime)); };
    auto start_at = [&](engine::DateTime t) {
        g.close();
        g.clock.set(t);
        g.start();
    };
    g.clock.set(day0);
    g.start();  // the first launch writes the reference time; no day has passed yet
    ASSERT_EQ(reference(), day0);
    EXPECT_EQ(g.stats().day_count, 0);

    struct Step {
        int64_t hours_after_day0;
        int32_t days, streak;
        bool moves_reference;
    };
    const Step steps[] = {
        {23, 0, 0, false},                  // 23 hours: nothing counts, the reference stays
        {47, 1, 1, true},                   // 47 hours after the reference: a day and a streak day
        {47 + 25, 2, 2, true},              // the next day: the streak grows
        {47 + 25 + 72, 3, 0, true},         // three days without play: a day, the streak back to 0
        {47 + 25 + 72 - 120, 3, 0, false},  // a clock set back never counts
        {47 + 25 + 72 + 24, 4, 1, true},    // one day after the last counted start
    };
    engine::DateTime last = day0;
    for (const Step& st : steps) {
        const engine::DateTime now = day0.plus_seconds(st.hours_after_day0 * 3600);
        start_at(now);
        EXPECT_EQ(g.stats().day_count, st.days) << st.hours_after_day0 << " h";
        EXPECT_EQ(g.stats().day_count_raw, st.streak) << st.hours_after_day0 << " h";
        if (st.moves_reference) last = now;
        EXPECT_EQ(reference(), last) << st.hours_after_day0 << " h";
        // Counted days are saved at once.
        EXPECT_EQ(g.store.get_int(stat_keys::kDayCount), st.days);
        EXPECT_EQ(g.store.get_int(stat_keys::kDayCountRaw), st.streak);
    }
}

TEST(ProgressionDays, TheDayCheckSavesCountersThatWereLoadedFirst) {
    // The day check saves every counter: they must have been loaded, or a start a day later
    // would write the first-run values over a whole career.
    Progression g;
    const engine::DateTime day0{2026, 5, 1, 12, 0, 0};
    g.clock.set(day0);
    g.start();
    g.stats().point_best = 250;
    g.stats().hitBall_count = 4000;
    g.stats().Force_Save();
    g.close();
    // One minute over 24 hours makes exactly one whole day, so the start counts a day and extends
    // the streak to 1.
    g.clock.set(day0.plus_seconds(86400 + 60));
    g.start();
    EXPECT_EQ(g.stats().day_count, 1);
    EXPECT_EQ(g.store.get_int(stat_keys::kPointBest), 250);
    EXPECT_EQ(g.store.get_int(stat_keys::kHitBallCount), 4000);
    // The streak's first day completes its challenge and unlocks that slot's skin.
    EXPECT_TRUE(g.challange("challanges.DaysRaw_1").is_complete);
    EXPECT_FALSE(g.reg().Is_Locked("skins.skin18"));
    // The starting skin and the skin of the one-day streak make 2. The loaded best of 250 is past
    // the goals of 70 and 150 but adds no skins, because goals are tested on announcements and not
    // while loading.
    EXPECT_EQ(g.stats().unlockSkin_count, 2);
}

// A reference that cannot be read does not block the day check. The start counts as a day, the
// streak goes back to 0 and the current time replaces the bad text.
TEST(ProgressionDays, AnUnreadableReferenceCountsADayAndBreaksTheStreak) {
    Progression g;
    g.start();
    // The streak has to start above 0, or its reset could not be seen.
    g.stats().day_count_raw = 4;
    g.stats().Force_Save();
    int days = g.stats().day_count;
    // The last text has the right shape but names the 30th of February, so it is the calendar
    // check and not the format that rejects it.
    for (const char* text : {"", "yesterday", "2026-02-30 10:00:00"}) {
        g.store.set_text(rimshot::keys::kLastPlayTime, text);
        g.restart();
        EXPECT_EQ(g.stats().day_count, ++days) << '"' << text << '"';
        EXPECT_EQ(g.stats().day_count_raw, 0) << '"' << text << '"';
        const auto ref = engine::try_parse_date_time(g.store.get_text(rimshot::keys::kLastPlayTime));
        // Fatal on purpose: the next line dereferences the optional.
        ASSERT_TRUE(ref.has_value());
        EXPECT_LE(std::abs(engine::seconds_between(*ref, g.clock.now())), 1);
    }
}

// ---------------------------------------------------------------- challenges

TEST(ProgressionChallanges, AMoreEqualPointsChallengeCompletesOnceAtTheEventThatReachesItsGoal) {
    Progression g;
    g.start();
    Challange& c = g.challange("challanges.points_70");
    EXPECT_EQ(c.ID, groups::kPoints);
    EXPECT_EQ(c.goal_mode, Goal_Mode::MoreEqual);
    GoalLog log;
    log.listen(c);
    // 34 events of 2 points make 68, just short of the goal. The next event adds 3 and jumps to 71
    // without landing on 70, which a MoreEqual goal accepts.
    for (int i = 0; i < 34; ++i) g.stats().Calc_Points(2);  // 68
    EXPECT_FALSE(c.is_complete);
    EXPECT_FLOAT_EQ(c.Get_Progress(), 68.f / 70.f);
    g.stats().Calc_Points(3);  // 71
    EXPECT_TRUE(c.is_complete);
    EXPECT_EQ(log.ids, std::vector<std::string>{"challanges.points_70"});
    EXPECT_EQ(g.store.get_int("challanges.points_70"), 1);
    // Its slot's skin is unlocked, stored and counted.
    EXPECT_FALSE(g.reg().Is_Locked("skins.skin2"));
    EXPECT_EQ(g.store.get_int("skins.skin2"), 1);
    EXPECT_EQ(g.stats().unlockSkin_count, 2);
    EXPECT_EQ(g.store.get_int(stat_keys::kUnlockSkinCount), 2);
    // Later events announce nothing more and count nothing more.
    g.game_over(71);
    // The new run reaches 80, so values above 70 are announced again and again to a challenge that
    // is already complete. 80 stays below the next points goal of 150, so the skin count would
    // rise only if this challenge were reached twice.
    for (int i = 0; i < 40; ++i) g.stats().Calc_Points(2);
    EXPECT_EQ(log.ids.size(), 1u);
    EXPECT_EQ(g.stats().unlockSkin_count, 2);
    // The best is now 80 of 70, and the progress is capped at 1.
    EXPECT_FLOAT_EQ(c.Get_Progress(), 1.f);
}

TEST(ProgressionChallanges, GoalModesCompareTheAnnouncedValue) {
    struct Case {
        Goal_Mode mode;
        std::vector<int32_t> points;  // scoring events of one run
        bool complete;
    };
    const Case cases[] = {
        {Goal_Mode::Equal, {69, 2}, false},  // 69 jumps to 71: never exactly 70
        {Goal_Mode::Equal, {68, 2}, true},   // lands on 70
        {Goal_Mode::MoreEqual, {69, 2}, true},    {Goal_Mode::MoreEqual, {69}, false},
        {Goal_Mode::LessEqual, {3}, true},         // the first announcement is already below
        {Goal_Mode::LessEqual, {}, false},         // nothing announced, nothing reached
        {static_cast<Goal_Mode>(7), {70}, false},  // a mode outside the three never reaches
    };
    for (const Case& c : cases) {
        Progression g;
        g.start();
        Challange& ch = g.extra_challange(groups::kPoints, 70, c.mode);
        GoalLog log;
        log.listen(ch);
        for (int32_t p : c.points) g.stats().Calc_Points(p);
        EXPECT_EQ(ch.is_complete, c.complete) << int(c.mode) << " after " << c.points.size() << " events";
        EXPECT_EQ(log.ids.size(), c.complete ? 1u : 0u);
    }
}

TEST(ProgressionChallanges, AnEndGameChallengeCompletesOnlyForAnExactFinalScore) {
    Progression g;
    g.start();
    Challange& c = g.challange("challanges.endGames_66");
    EXPECT_EQ(c.goal_mode, Goal_Mode::Equal);
    EXPECT_TRUE(c.hide_progress);
    EXPECT_EQ(c.Get_ValueCurrent(), -1);
    // The group has no counter to read, so the current value is -1 and the progress comes out as
    // -1/66. The slot hides its progress, which keeps this negative figure from being shown as
    // one.
    EXPECT_FLOAT_EQ(c.Get_Progress(), -1.f / 66.f);
    // These are a near miss on either side, twice the goal and an empty run. 132 would satisfy a
    // MoreEqual goal, so it shows that the comparison is exact.
    for (int score : {65, 67, 132, 0}) {
        g.game_over(score);
        EXPECT_FALSE(c.is_complete) << score;
    }
    g.game_over(66);
    EXPECT_TRUE(c.is_complete);
    EXPECT_FALSE(g.reg().Is_Locked("skins.skin28"));
    EXPECT_FALSE(g.challange("challanges.endGames_111").is_complete);
    EXPECT_EQ(g.challange("challanges.endGames_111").Get_ValueCurrent(), -1);
}

TEST(ProgressionChallanges, ProgressReadsFullWithoutAGoalOrPastIt) {
    Progression g;
    g.start();
    // The starting skin's challenge has no goal.
    Challange& starter = g.challange("challanges.skin1");
    // A goal of -1 stands for having none, and the progress then reads full whatever the counter
    // holds.
    EXPECT_EQ(starter.value_goal, -1);
    EXPECT_FLOAT_EQ(starter.Get_Progress(), 1.f);
    Challange& none = g.extra_challange(groups::kThrows, -1, Goal_Mode::MoreEqual);
    EXPECT_FLOAT_EQ(none.Get_Progress(), 1.f);
    // No counter belongs to this group, so the current value is -1 and the progress is -1/5, or
    // -0.2. Unlike a missing goal, an unknown group does not read as full.
    Challange& unknown = g.extra_challange("challanges.nothing", 5, Goal_Mode::MoreEqual);
    EXPECT_EQ(unknown.Get_ValueCurrent(), -1);
    EXPECT_FLOAT_EQ(unknown.Get_Progress(), -0.2f);
    Challange& zero = g.extra_challange(groups::kThrows, 0, Goal_Mode::MoreEqual);
    EXPECT_FLOAT_EQ(zero.Get_Progress(), 1.f);  // no division by zero
    Challange& plays = g.challange("challanges.plays_30");
    // 12 plays towards a goal of 30 give 0.4. They pass the goal of 10 on the way, but each
    // challenge divides by its own goal.
    for (int i = 0; i < 12; ++i) g.stats().Calc_Play();
    EXPECT_FLOAT_EQ(plays.Get_Progress(), 0.4f);
    EXPECT_EQ(plays.Get_ValueCurrent(), 12);
    EXPECT_EQ(plays.Get_ValueGoal(), 30);
}

// The completion is loaded from the store on the first frame, so a career that is already past a
// goal cannot earn the skin a second time.
TEST(ProgressionChallanges, ACompletedChallengeIgnoresEveryLaterAnnouncementAfterARestart) {
    Progression g;
    g.start();
    for (int i = 0; i < 10; ++i) g.stats().Calc_Play();
    ASSERT_TRUE(g.challange("challanges.plays_10").is_complete);
    g.game_over(0);
    g.restart();
    Challange& c = g.challange("challanges.plays_10");
    EXPECT_TRUE(c.is_complete);
    EXPECT_EQ(g.stats().unlockSkin_count, 2);
    GoalLog log;
    log.listen(c);
    // Calls the challenge directly with 10 to 14, all at or past its goal, so only the loaded
    // completion can hold it back.
    for (int i = 0; i < 5; ++i) c.Update_Progress(10 + i);
    // The same check through the statistics. Five more plays make 15, below the next goal of 30,
    // so no other challenge can change the skin count.
    for (int i = 0; i < 5; ++i) g.stats().Calc_Play();
    EXPECT_TRUE(log.ids.empty());
    EXPECT_EQ(g.stats().unlockSkin_count, 2);
}

TEST(ProgressionChallanges, CompletingWithoutTheGoalAnnouncesNothing) {
    // As a skin earned by video does: the completion is stored, no unlock chain starts.
    Progression g;
    g.start();
    Challange& c = g.challange("challanges.throws_30");
    GoalLog log;
    log.listen(c);
    // Complete sets and stores the flag but does not raise OnGoalReach. The skin's unlock hangs on
    // that announcement, so the skin stays locked and whoever calls Complete directly has to
    // unlock it separately.
    c.Complete("");
    EXPECT_TRUE(c.is_complete);
    EXPECT_EQ(g.store.get_int("challanges.throws_30"), 1);
    EXPECT_TRUE(log.ids.empty());
    EXPECT_TRUE(g.reg().Is_Locked("skins.skin12"));
    // The thirtieth throw meets the goal, but the challenge is already complete, so the unlock
    // does not happen later either.
    for (int i = 0; i < 30; ++i) g.stats().Calc_Throw();
    EXPECT_TRUE(log.ids.empty());
    EXPECT_EQ(g.stats().unlockSkin_count, 1);
}

TEST(ProgressionChallanges, AnUnlockCanCompleteTheTenSkinsChallengeInTheSameChain) {
    Progression g;
    g.start();
    Challange_System& s = g.stats();
    // Eight skins through their challenges: four points goals, then four play goals.
    for (int i = 0; i < 300; ++i) s.Calc_Points(2);
    // 600 points pass the goals of 70, 150, 300 and 600, and 100 plays pass those of 10, 30, 50
    // and 100. With the starting skin that makes 9, one short of the ten-skins goal.
    for (int i = 0; i < 100; ++i) s.Calc_Play();
    ASSERT_EQ(s.unlockSkin_count, 9);
    EXPECT_FALSE(g.challange("challanges.unlockSkins_10").is_complete);

    std::vector<int32_t> counts;
    s.OnUnlockSkinUpdate.add([&](int32_t v) { counts.push_back(v); });
    // One throw short of the goal of 30, to show that nothing is unlocked before the goal itself.
    for (int i = 0; i < 29; ++i) s.Calc_Throw();
    EXPECT_TRUE(counts.empty());
    s.Calc_Throw();  // the 30th: its skin is the tenth, whose count reaches the next goal
    // The announcements nest: the ten skins' unlock announces 11 from inside the announcement
    // of 10, so a subscriber after the challenges hears 11 first.
    EXPECT_EQ(counts, (std::vector<int32_t>{11, 10}));
    EXPECT_TRUE(g.challange("challanges.throws_30").is_complete);
    EXPECT_TRUE(g.challange("challanges.unlockSkins_10").is_complete);
    EXPECT_FALSE(g.reg().Is_Locked("skins.skin12"));  // the 30 throws' skin
    EXPECT_FALSE(g.reg().Is_Locked("skins.skin31"));  // the ten skins' skin
    EXPECT_EQ(s.unlockSkin_count, 11);
    EXPECT_EQ(g.store.get_int(stat_keys::kUnlockSkinCount), 11);
    EXPECT_EQ(g.store.get_int("challanges.unlockSkins_10"), 1);
    // The count kept by the statistics and the locks kept by the registry are separate records.
    // Both have to arrive at 11: nine from before, the skin for 30 throws and the skin for ten
    // skins.
    EXPECT_EQ(g.unlocked().size(), 11u);
}

// This challenge has the goal -1 and the mode Equal. Counters start at 0 or above and only grow,
// so no announced value can match it. Changing its mode to MoreEqual would make the first
// announcement reach it.
TEST(ProgressionChallanges, TheStartingSkinsChallengeNeverAnnouncesNorCounts) {
    Progression g;
    g.start();
    Challange& starter = g.challange("challanges.skin1");
    EXPECT_TRUE(starter.is_complete);
    GoalLog log;
    log.listen(starter);
    // Even with its stored completion lost, no unlock count can ever reach it.
    starter.is_complete = false;
    for (int32_t v : {0, 1, 2, 5, kMax}) starter.Update_Progress(v);
    g.stats().Calc_UnlockSkin();
    EXPECT_TRUE(log.ids.empty());
    // The starting value 1 plus the one direct call. A starter that had announced its goal would
    // have unlocked its slot again and raised this further.
    EXPECT_EQ(g.stats().unlockSkin_count, 2);
}

TEST(ProgressionChallanges, ANestedReturnToTheSameChallengeDoesNotReachItTwice) {
    // A challenge whose own unlock raises the value it follows, subscribed so that the unlock
    // runs before its own completion: the nested announcement must not unlock again.
    Progression g;
    g.start();
    engine::Object* o = g.app->create_object("Nested");
    auto* c = o->add_component<Challange>();
    c->ID = groups::kUnlockSkins;
    c->ID_Local = "test.nested";
    c->value_goal = 2;
    c->goal_mode = Goal_Mode::MoreEqual;
    int unlocks = 0;
    // Stands in for a skin unlock and is added before the frame below, so it runs ahead of
    // Complete. While it runs, the challenge has met its goal but is not yet marked complete.
    c->OnGoalReach.add([&](const std::string&) {
        ++unlocks;
        g.stats().Calc_UnlockSkin();
    });
    g.frames(1);  // Complete subscribes after the unlock
    g.stats().Register(c);
    // The count goes from 1 to 2 and reaches the goal; the listener raises it to 3, which
    // satisfies the goal again while the first announcement is still under way. The completion
    // flag alone would not stop that, and each unlock would call for another one.
    g.stats().Calc_UnlockSkin();  // 2: reached
    EXPECT_EQ(unlocks, 1);
    EXPECT_TRUE(c->is_complete);
    EXPECT_EQ(g.stats().unlockSkin_count, 3);
}

// ---------------------------------------------------------------- skins

TEST(ProgressionSkins, RegistryLookupsLocksAndSelection) {
    Progression g;
    g.start();
    Skin_Controller& r = g.reg();
    // An id that is not in the registry reads as locked, has no entry, and cannot be selected:
    // both the current skin and its stored id stay as they were.
    EXPECT_TRUE(r.Is_Locked("skins.nothing"));
    EXPECT_EQ(r.Get_Skin("skins.nothing"), nullptr);
    EXPECT_TRUE(r.Is_Locked("skins.skin3"));
    r.Set_currentSkin("skins.nothing");
    EXPECT_EQ(r.Get_currentSkinID(), "skins.skin1");
    EXPECT_EQ(g.store.get_text("skins.current"), "skins.skin1");

    const int before = g.stats().unlockSkin_count;
    r.Unlock("skins.skin3");  // the registry alone counts nothing
    EXPECT_FALSE(r.Is_Locked("skins.skin3"));
    EXPECT_EQ(g.store.get_int("skins.skin3"), 1);
    EXPECT_EQ(g.stats().unlockSkin_count, before);
    // Unlocking an unknown id must not leave a key behind in the store.
    r.Unlock("skins.nothing");
    EXPECT_FALSE(g.store.has_key("skins.nothing"));

    r.Set_currentSkin("skins.skin3");
    EXPECT_EQ(r.Get_currentSkinID(), "skins.skin3");
    EXPECT_EQ(r.Get_currentSkin().pref_Ball, rimshot::scenes::skin_ball_template(3));
    EXPECT_EQ(g.store.get_text("skins.current"), "skins.skin3");
    g.restart();
    EXPECT_EQ(g.reg().Get_currentSkinID(), "skins.skin3");
    EXPECT_FALSE(g.reg().Is_Locked("skins.skin3"));
}

TEST(ProgressionSkins, UnlockingThroughTheButtonCountsEvenAnUnlockedSkin) {
    Progression g;
    g.start();
    // The button unlocks through the registry and then counts, without asking whether the skin was
    // locked, so the count goes from 1 to 2 for a skin already owned. The number stays right only
    // if this is called once per skin, which is why a challenge may announce its goal only once.
    g.slot(1).Unlock_Skin("challanges.skin1");
    EXPECT_EQ(g.store.get_int("skins.skin1"), 1);
    EXPECT_EQ(g.stats().unlockSkin_count, 2);
    EXPECT_EQ(g.store.get_int(stat_keys::kUnlockSkinCount), 2);
}

TEST(ProgressionSkins, ButtonsShowProgressAndSelectUnlockedSkinsOnly) {
    Progression g;
    g.start();
    // The 150 baskets slot shows a count.
    Skin_UI& throws = g.slot(13);
    ASSERT_EQ(throws.ID_skin, "skins.skin13");
    EXPECT_TRUE(throws.optional);
    // The fill and the count are separate arguments and the button does not derive one from the
    // other; 30 of 150 is 0.2 here because the test passes it so.
    throws.Update_FillProgress(0.2f, 30, 150);
    EXPECT_FLOAT_EQ(throws.img_iconFill->fill_amount, 0.2f);
    EXPECT_FLOAT_EQ(throws.img_fill_2->fill_amount, 0.2f);
    EXPECT_EQ(throws.txt_progress_2->text, "30/150");

    Skin_UI& end66 = g.slot(28);
    EXPECT_FALSE(end66.optional);
    // Without the optional count the text has to stay untouched, whatever it held. Its earlier
    // content is kept for comparison, so the -1 of an end-game goal never reaches the label.
    const std::string old_count = end66.txt_progress_2->text;
    end66.Update_FillProgress(0.5f, -1, 66);
    EXPECT_FLOAT_EQ(end66.img_iconFill->fill_amount, 0.5f);
    EXPECT_EQ(end66.txt_progress_2->text, old_count);

    // The icon is the registry's.
    EXPECT_EQ(throws.Get_Sprite().texture, g.reg().Get_Skin("skins.skin13")->sp_skinUI.texture);
    EXPECT_EQ(throws.img_iconBack->sprite.texture, throws.Get_Sprite().texture);
    EXPECT_NE(throws.Get_Sprite().texture, g.slot(12).Get_Sprite().texture);

    // A click on a locked skin changes nothing; on an unlocked one it becomes current; the
    // new-item marker goes either way.
    throws.Set_NotifyIcon();
    EXPECT_TRUE(throws.go_notify->active_self());
    throws.object().get_component<engine::Button>()->on_click.announce();
    EXPECT_EQ(g.reg().Get_currentSkinID(), "skins.skin1");
    EXPECT_FALSE(throws.go_notify->active_self());
    // Unlocking alone does not select the skin; it takes the second click to make it current.
    g.reg().Unlock("skins.skin13");
    throws.object().get_component<engine::Button>()->on_click.announce();
    EXPECT_EQ(g.reg().Get_currentSkinID(), "skins.skin13");
}

TEST(ProgressionSkins, ASelectedSkinIsTheBallOfTheNextRun) {
    Progression g;
    g.start();
    auto* gc = g.app->find("Game_Controller")->get_component<rimshot::Game_Controller>();
    ASSERT_NE(gc, nullptr);
    // The sprite a ball's body shows names its skin: each skin's body is a picture of its own.
    auto body_texture = [](const rimshot::TapBall* b) {
        return need(b->go_NormalMain->get_component<engine::SpriteRenderer>())->sprite.texture;
    };
    ASSERT_TRUE(gc->ball);
    const auto starting = body_texture(gc->ball.get());

    // Ten plays reach the plays_10 goal, whose slot is number 6. The skin is earned through the
    // whole chain and not unlocked by hand, and the button then accepts the click.
    for (int i = 0; i < 10; ++i) g.stats().Calc_Play();
    ASSERT_FALSE(g.reg().Is_Locked("skins.skin6"));
    g.slot(6).object().get_component<engine::Button>()->on_click.announce();
    EXPECT_EQ(g.reg().Get_currentSkin().pref_Ball, rimshot::scenes::skin_ball_template(6));
    // The next run's preparation makes the waiting ball from the selected skin.
    gc->Init_Game();
    g.frames(1);
    ASSERT_TRUE(gc->ball);
    const auto chosen = body_texture(gc->ball.get());
    EXPECT_NE(chosen, starting);
    // A ball made straight from the template, away from the playfield, serves as the reference.
    // Comparing with it proves that the run uses skin 6, where differing from the starting ball
    // would only prove that something changed.
    engine::Object* ref = g.app->instantiate(rimshot::scenes::skin_ball_template(6), nullptr, {0, 20, 0});
    g.frames(1);
    EXPECT_EQ(body_texture(ref->get_component<rimshot::TapBall>()), chosen);
    // And so does every ball a multiplier adds.
    rimshot::TapBall* extra = gc->Create_and_Get_Ball({1, 8, 0});
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(body_texture(extra), chosen);
}

TEST(ProgressionSkins, ThirtyThreeDistinctSkinsWithTemplatesIconsAndUniqueChallenges) {
    Progression g;
    g.start();
    Skin_Controller& r = g.reg();
    ASSERT_EQ(r.skins.size(), 33u);
    EXPECT_EQ(r.skins.front().ID, "skins.skin1");
    std::set<std::string> ids, templates, local_ids, keys;
    for (int n = 1; n <= 33; ++n) {
        const auto& s = r.skins[size_t(n - 1)];
        EXPECT_EQ(s.ID, "skins.skin" + std::to_string(n));
        EXPECT_TRUE(g.app->has_template(s.pref_Ball)) << s.pref_Ball;
        EXPECT_TRUE(s.sp_skinUI.valid()) << n;
        EXPECT_GT(s.color_Blur.a, 0.f) << n;
        ids.insert(s.ID);
        templates.insert(s.pref_Ball);
    }
    EXPECT_EQ(ids.size(), 33u);
    EXPECT_EQ(templates.size(), 33u);

    rimshot::Skins_Screen& slots = g.slots();
    ASSERT_EQ(slots.arr_skin_challange.size(), 33u);
    ASSERT_EQ(slots.arr_skin_ui.size(), 33u);
    std::vector<std::string> shipped;
    for (size_t i = 0; i < 33; ++i) {
        const Challange& c = *slots.arr_skin_challange[i];
        const Skin_UI& ui = *slots.arr_skin_ui[i];
        // Slot i's challenge sits on slot i's button.
        EXPECT_EQ(&c.object(), &ui.object());
        EXPECT_EQ(ui.ID_skin, r.skins[i].ID);
        EXPECT_FALSE(c.str_info.empty());
        EXPECT_NE(rimshot::Challange_System::instance->Get_List(c.ID), nullptr) << c.ID;
        EXPECT_EQ(c.hide_progress, c.ID == groups::kEndGames || i == 0) << c.ID_Local;
        EXPECT_EQ(c.goal_mode, c.ID == groups::kEndGames || i == 0 ? Goal_Mode::Equal : Goal_Mode::MoreEqual);
        local_ids.insert(c.ID_Local);
        keys.insert(c.Completion_Key());
        if (i > 0) shipped.push_back(c.Completion_Key());
    }
    EXPECT_EQ(local_ids.size(), 33u);
    EXPECT_EQ(keys.size(), 33u);
    EXPECT_EQ(shipped, kShippedKeys);

    // Every icon is a picture of its own.
    std::set<std::vector<uint32_t>> icons;
    for (int n = 1; n <= 33; ++n) icons.insert(rimshot::scenes::paint_skin_icon(n).pixels);
    EXPECT_EQ(icons.size(), 33u);
}

TEST(ProgressionSkins, EverySkinsBallIsAPlayableBall) {
    Progression g;
    g.start();
    engine::Object* container = rimshot::find_container(*g.app);
    for (int n = 1; n <= 33; ++n) {
        engine::Object* o =
            g.app->instantiate(rimshot::scenes::skin_ball_template(n), container, {float(n % 5) - 2.f, 8.f, 0});
        ASSERT_NE(o, nullptr) << n;
        auto* b = o->get_component<rimshot::TapBall>();
        ASSERT_NE(b, nullptr) << n;
        b->Init_ALL();
        b->Update_Combo(3);  // the perfect look exists too
        EXPECT_TRUE(b->go_HornMain->active_self()) << n;
    }
    g.frames(2);
}

// ---------------------------------------------------------------- scene loads and the driver

TEST(ProgressionScene, ALaterLoadOfTheMainSceneKeepsOneProgressionWiredOnce) {
    Progression g;
    g.start();
    Challange_System* first = Challange_System::instance.get();
    Skin_Controller* first_reg = Skin_Controller::instance.get();
    g.app->load_scene(rimshot::scenes::kMainScene);
    g.frames(2);
    EXPECT_EQ(Challange_System::instance.get(), first);
    EXPECT_EQ(Skin_Controller::instance.get(), first_reg);
    int slots = 0;
    for (engine::Object* o : g.app->objects())
        if (const auto* ui = o->is_destroying() ? nullptr : o->get_component<Skin_UI>();
            ui && ui->ID_skin == "skins.skin2")
            ++slots;
    EXPECT_EQ(slots, 1);
    for (int i = 0; i < 35; ++i) g.stats().Calc_Points(2);
    EXPECT_EQ(g.stats().unlockSkin_count, 2);
    EXPECT_FALSE(g.reg().Is_Locked("skins.skin2"));
}

// Each moment of play the field and the modes announce on the hub counts once in its own
// statistic, in the first load and after a later one (the kept statistics do not subscribe
// again), and the hub answers the count of unlocked skins from the statistics.
TEST(ProgressionScene, EveryMomentOnTheHubCountsOnceInItsStatistic) {
    using rimshot::Game_Events;
    struct Case {
        const char* name;
        void (*announce)(Game_Events&);
        int32_t Challange_System::*counter;
        int32_t change;
    };
    const Case cases[] = {
        {"knock", [](Game_Events& e) { e.OnBallKnock.announce(); }, &Challange_System::hitBall_count, 1},
        {"run start", [](Game_Events& e) { e.OnRunStart.announce(); }, &Challange_System::play_count, 1},
        {"throw", [](Game_Events& e) { e.OnThrow.announce(); }, &Challange_System::throw_count, 1},
        {"line", [](Game_Events& e) { e.OnLineCross.announce(); }, &Challange_System::crossLine_count, 1},
        {"wall", [](Game_Events& e) { e.OnWallHit.announce(); }, &Challange_System::hitWall_count, 1},
        {"points", [](Game_Events& e) { e.OnPointsScore.announce(5); }, &Challange_System::point_count, 5},
        {"perfect", [](Game_Events& e) { e.OnPerfect.announce(); }, &Challange_System::perfect_count, 1},
        {"light run end", [](Game_Events& e) { e.OnRunEnd.announce(40, true); }, &Challange_System::day_nigh_mode, 1},
        {"dark run end", [](Game_Events& e) { e.OnRunEnd.announce(40, false); }, &Challange_System::day_nigh_mode, 0},
        {"next day", [](Game_Events& e) { e.OnNewDay.announce(true); }, &Challange_System::day_count_raw, 1},
        {"new day", [](Game_Events& e) { e.OnNewDay.announce(false); }, &Challange_System::day_count, 1},
        {"level", [](Game_Events& e) { e.OnLevelPass.announce("level.a", "level.b"); }, &Challange_System::level_count,
         1},
    };
    Progression g;
    g.start();
    for (bool reloaded : {false, true}) {
        if (reloaded) {
            g.app->load_scene(rimshot::scenes::kMainScene);
            g.frames(2);
        }
        Game_Events& events = g.app->module<Game_Events>();
        for (const Case& c : cases) {
            Challange_System& s = g.stats();
            const int32_t before = s.*c.counter;
            c.announce(events);
            EXPECT_EQ(s.*c.counter - before, c.change) << c.name << (reloaded ? " after a reload" : "");
        }
        EXPECT_EQ(events.Get_UnlockSkinCount(), g.stats().unlockSkin_count);
    }
    // The end of a run starts the run's points again, keeps its score and saves the counters.
    Game_Events& events = g.app->module<Game_Events>();
    events.OnPointsScore.announce(7);
    events.OnRunEnd.announce(77, false);
    EXPECT_EQ(g.stats().point_count, 0);
    EXPECT_EQ(g.stats().end_score, 77);
    EXPECT_EQ(g.store.get_int(stat_keys::kPlayCount), g.stats().play_count);
    // A break of more than a day ends the streak.
    events.OnNewDay.announce(false);
    EXPECT_EQ(g.stats().day_count_raw, 0);
    events.OnPerfect.announce();
    events.OnPerfectLost.announce();
    EXPECT_EQ(g.stats().perfect_count, 0);
}

TEST(ProgressionScene, DriverStateListsCountersSkinsAndChallenges) {
    Progression g;
    g.start();
    for (int i = 0; i < 10; ++i) g.stats().Calc_Play();
    nlohmann::json state;
    rimshot::scenes::add_progression_state(*g.app, state);
    const auto& stats = state["stats"];
    for (const char* f : {"point_count", "point_best", "play_count", "throw_count", "perfect_count", "perfect_best",
                          "end_score", "hitWall_count", "hitBall_count", "crossLine_count", "unlockSkin_count",
                          "day_nigh_mode", "level_count", "day_count", "day_count_raw"})
        EXPECT_TRUE(stats.contains(f)) << f;
    EXPECT_EQ(stats["play_count"], 10);
    EXPECT_EQ(stats["unlockSkin_count"], 2);
    EXPECT_EQ(state["skins"]["current"], "skins.skin1");
    // Ten plays have unlocked skin 6, and the list follows the registry's order with the starting
    // skin first.
    EXPECT_EQ(state["skins"]["unlocked"], (nlohmann::json{"skins.skin1", "skins.skin6"}));
    const auto& list = state["challenges"];
    ASSERT_EQ(list.size(), 33u);
    // The list is indexed from 0 and the slots from 1, so entry 5 is slot 6. Its neighbour, entry
    // 6, follows the same counter with a goal of 30 and stands at 10/30.
    EXPECT_EQ(list[5]["local_id"], "challanges.plays_10");
    EXPECT_EQ(list[5]["group"], "challanges.plays");
    EXPECT_EQ(list[5]["goal"], 10);
    EXPECT_EQ(list[5]["complete"], true);
    EXPECT_FLOAT_EQ(list[5]["progress"].get<float>(), 1.f);
    EXPECT_FLOAT_EQ(list[6]["progress"].get<float>(), 10.f / 30.f);
    EXPECT_EQ(list[6]["complete"], false);
}
