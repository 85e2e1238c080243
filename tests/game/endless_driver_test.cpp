// The endless mode in the scenario driver: its state fields, the `event` and `physics`
// commands (in-process, through the real session and the main game's hooks), and the built-in
// player over many seeded runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "app/options.h"
#include "app/session.h"
#include "endless_fixture.h"
#include "game/playfield/TapBall.h"
#include "features/progression/Challange_System.h"
#include "game/scene_context.h"
#include "app/auto_player.h"
#include "script_fixture.h"

using endless_test::Endless;
using nlohmann::json;

namespace {

using Script_Result = script_test::ScriptRun;

// Runs a script against a fresh headless session of the main game.
Script_Result run_script(const std::string& text) { return script_test::run_game_script(text); }

// The lines of printed output, each a JSON value.
std::vector<json> printed(const std::string& out) {
    // Blank lines are skipped, so v[i] is the i-th value printed. A line that is not valid JSON
    // makes json::parse throw, which fails the calling test.
    std::vector<json> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) v.push_back(json::parse(line));
    return v;
}

// Leads from the menu into a run and then holds the balls. The last newline matters, because the
// tests append further commands straight after it. The game clock keeps going while the physics is
// paused, so waits still advance the spawn schedule.
const char* kToTheRun =
    "wait 1.5\n"
    "click btn_Play\n"
    "frames 2\n"
    "physics pause\n";

}  // namespace

TEST(EndlessDriver, StateDescribesTheMenu) {
    // Nothing clicks the play button here, so these are the values before a run. The five prints
    // come back as v[0] to v[4] in this order.
    Script_Result r = run_script("wait 1\nprint game\nprint baskets\nprint multipliers\nprint ice\nprint score_line\n");
    ASSERT_EQ(r.code, 0) << r.err;
    auto v = printed(r.out);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0]["mode"], "endless");
    EXPECT_EQ(v[0]["ready"], false);
    EXPECT_EQ(v[0]["score"], 0);
    EXPECT_EQ(v[0]["best"], 0);
    EXPECT_EQ(v[0]["new_best"], false);
    EXPECT_EQ(v[0]["perfect"], false);
    EXPECT_EQ(v[0]["combo"], 0);
    EXPECT_EQ(v[0]["in_combo"], false);
    EXPECT_EQ(v[0]["session_end"], false);
    EXPECT_EQ(v[0]["used_continue"], false);
    EXPECT_NEAR(v[0]["tap_radius"].get<double>(), 1.5, 1e-6);
    // Baskets and multipliers are lists and print as empty arrays when there are none, while the
    // ice is a single object and prints as null.
    EXPECT_EQ(v[1], json::array());
    EXPECT_EQ(v[2], json::array());
    EXPECT_TRUE(v[3].is_null());
    EXPECT_EQ(v[4]["ready"], false);
    EXPECT_EQ(v[4]["line_alpha"], 0.0);
    EXPECT_EQ(v[4]["tap_area_alpha"], 0.0);
    EXPECT_EQ(v[4]["wrong_visible"], false);
}

TEST(EndlessDriver, EventsScoreWhileThePhysicsHoldsTheBalls) {
    // The score of 4 is two crossings at 1 point each plus one throw at 2, and the single throw
    // accounts for the combo of 1. Grounding ball 1 leaves the session open because ball 0 is
    // still in play; grounding that one as well ends it.
    const std::string script = std::string(kToTheRun) +
                               "event cross\n"
                               "event cross 0\n"
                               "event throw\n"
                               "expect game.score == 4\n"
                               "expect game.combo == 1\n"
                               "expect game.in_combo == true\n"
                               "print balls[0].y\n"
                               "wait 1\n"
                               "print balls[0].y\n"
                               "print ice\n"
                               "event multiply 1.5 8\n"
                               "expect balls[1].ready == true\n"
                               "event wall left\n"
                               "event wall right\n"
                               "event wrongtap\n"
                               "expect score_line.wrong_visible == true\n"
                               "expect score_line.ready == true\n"
                               "event ground 1\n"
                               "expect balls[1].ready == false\n"
                               "expect game.session_end == false\n"
                               "event ground\n"
                               "expect game.session_end == true\n"
                               "expect game.ready == false\n"
                               "physics resume\n"
                               "wait 0.5\n"
                               "print store.best\n";
    Script_Result r = run_script(script);
    ASSERT_EQ(r.code, 0) << r.err << "\n" << r.out;
    auto v = printed(r.out);
    // Four values for the four prints: the ball's height twice, the ice and the stored best. The
    // expect lines add nothing to the output.
    ASSERT_EQ(v.size(), 4u);
    // The two heights were printed a second apart. Exact equality is right here, since a held ball
    // must not drift even slightly.
    EXPECT_EQ(v[0], v[1]) << "the held ball did not move";
    EXPECT_EQ(v[2]["solid"], true);
    EXPECT_NEAR(v[2]["y"].get<double>(), 2.01, 1e-4);
    // The run's 4 points have reached the store by half a second after the game over.
    EXPECT_EQ(v[3], 4);
}

TEST(EndlessDriver, BasketsAndTokensShowInTheState) {
    // Baskets are due at 5 s and every 10 s after that, the first token at 20 s, so 21 s shows a
    // basket and exactly one token. With the physics paused no ball can fall and end the run
    // during the wait.
    const std::string script = std::string(kToTheRun) +
                               "wait 21\n"
                               "print baskets\n"
                               "print multipliers\n";
    Script_Result r = run_script(script);
    ASSERT_EQ(r.code, 0) << r.err;
    auto v = printed(r.out);
    ASSERT_EQ(v.size(), 2u);
    ASSERT_GE(v[0].size(), 1u);
    // The newest basket is last. An older one that has hidden stays in the list for up to a
    // second, which is why the size is checked as at least one and why the last entry is read.
    const json& live = v[0].back();
    EXPECT_EQ(live["ready"], true);
    EXPECT_EQ(live["side"], live["x"].get<double>() < 0 ? "left" : "right");
    ASSERT_EQ(v[1].size(), 1u);
    EXPECT_TRUE(v[1][0].contains("x"));
}

TEST(EndlessDriver, BadEventLinesStopTheScript) {
    struct Case {
        const char* line;
        const char* says;
    };
    // Each row pairs a faulty command with a fragment of the message it must produce: a missing
    // kind, an unknown kind, a ball that does not exist, unreadable or missing values, and surplus
    // arguments.
    const Case cases[] = {
        {"event", "missing event kind"},
        {"event jump", "unknown kind 'jump'"},
        {"event throw 7", "there is no ball 7"},
        {"event cross x", "bad ball index 'x'"},
        {"event wall up", "say left or right"},
        {"event multiply 1", "missing X Y"},
        {"event multiply 1 y", "bad number 'y'"},
        {"event wrongtap now", "too many arguments"},
        {"physics stop", "usage: physics pause|resume"},
    };
    for (const Case& c : cases) {
        Script_Result r = run_script(std::string("frames 2\n") + c.line + "\n");
        EXPECT_EQ(r.code, 2) << c.line;
        EXPECT_NE(r.err.find("script:2: "), std::string::npos) << c.line << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.line << ": " << r.err;
    }
}

TEST(EndlessDriver, AutoplayPlaysAWholeRunToTheGameOver) {
    // The script never clicks play, so the built-in player has to leave the menu by itself as well
    // as play the run.
    Script_Result r = run_script("autoplay on 0.9\nuntil 900 screen == \"over\"\nprint game\nprint screen\n");
    ASSERT_EQ(r.code, 0) << r.err;
    auto v = printed(r.out);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0]["session_end"], true);
    EXPECT_GT(v[0]["score"].get<int>(), 0);
    EXPECT_EQ(v[1], "over");
}

// ---------------------------------------------------------------------------------------------
// The built-in player

TEST(EndlessAutoplay, TwentySeededRunsAtTheDefaultSkillAverageFifteenWithThrows) {
    constexpr int kRuns = 20;
    constexpr float kLimit = 1200.f;  // game seconds; a run that is still going then counts as it stands
    int total = 0, throws = 0, ended = 0;
    for (int seed = 1; seed <= kRuns; ++seed) {
        Endless g;
        g.draw_frames = false;  // a bulk statistical run: the drawn path is played elsewhere
        g.open();
        // Seeding comes after the session is open and before the player starts, so seeds 1 to 20
        // each give a repeatable run.
        g.app->random().reseed(uint64_t(seed));
        rimshot::scenes::auto_player(*g.app, true, 0.9f);
        // The limit is 1200 * 60 = 72000 frames. Stepping one frame at a time stops the loop as
        // soon as the session ends. A run cut off here still adds its score, but the count of
        // ended runs then falls short of kRuns.
        for (int i = 0; i < int(kLimit * 60) && !g.gc().session_end; ++i) g.frames(1);
        ended += g.gc().session_end ? 1 : 0;
        total += g.gc().score;
        throws += g.stats().throw_count;
    }
    const float average = float(total) / kRuns;
    // An average of 15 over 20 runs means at least 300 points in total.
    EXPECT_GE(average, 15.f);
    EXPECT_GT(throws, kRuns) << "throws among the points";
    EXPECT_EQ(ended, kRuns) << "runs end on their own";
    std::printf("[ info ] skill 0.9: average %.1f points, %d throws in %d runs\n", average, throws, kRuns);
}

TEST(EndlessAutoplay, AtFullSkillARunLastsTenMinutes) {
    Endless g;
    g.draw_frames = false;  // ten minutes of play: a bulk run, the drawn path is played elsewhere
    g.open();
    rimshot::scenes::auto_player(*g.app, true, 1.f);
    // The game clock is already past zero after opening, so the ten minutes are measured from this
    // reading.
    const double start = g.app->time().game;
    while (g.app->time().game - start < 600.0 && !g.gc().session_end) g.frames(1);
    // The loop can stop for either of two reasons. This check and the next together show that it
    // stopped because the time was up.
    EXPECT_FALSE(g.gc().session_end);
    EXPECT_GE(g.app->time().game - start, 600.0);
    EXPECT_GT(g.stats().throw_count, 100);
    EXPECT_TRUE(g.gc().pass_score_200) << "long runs reach the stiffest physics";
}

TEST(EndlessAutoplay, AtSkillZeroItNeverTaps) {
    Endless g;
    g.open();
    g.calm();
    auto& player = g.app->module<rimshot::scenes::Auto_Player>();
    rimshot::scenes::auto_player(*g.app, true, 0.f);
    // At most 3600 frames, a minute of play, for the untouched ball to end the run.
    for (int i = 0; i < 60 * 60 && !g.gc().session_end; ++i) g.frames(1);
    EXPECT_TRUE(g.gc().session_end);
    EXPECT_EQ(player.presses(), 0);
    // Misses above zero show that the player was active and let its chances pass. Without this,
    // zero presses would also fit a player that was never running.
    EXPECT_GT(player.misses(), 0);
    EXPECT_EQ(g.stats().throw_count, 0);
}
