// The game's sounds at their moments, through the real scenes: what the engine's history of
// started sounds (the driver state's `audio.played`) holds after a basket, a combo, a wrong
// tap, a booster, the slowed look, a game over and a level's end; the quiet field between a
// game over and the next run; and the mix every clip is made to (its peak and loudness).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "game/feedback/Callout.h"
#include "game/feedback/effects_scene.h"
#include "game/feedback/sounds.h"
#include "game/playfield/field_scene.h"
#include "game/Game_Events.h"
#include "game/playfield/Ball_Multiplier.h"
#include "game/playfield/Slow_Motion.h"
#include "game/playfield/TapBall.h"
#include "game/sSettings.h"
#include "level_fixture.h"
#include "script_fixture.h"

using endless_test::Endless;
using level_test::Levels;

namespace {

namespace sounds = rimshot::scenes::sounds;

// The clips that started from frame `from` on, in order.
std::vector<std::string> played_from(engine::App& app, uint64_t from) {
    std::vector<std::string> out;
    for (const auto& p : app.module<engine::AudioSystem>().played())
        if (p.frame >= from) out.push_back(p.clip);
    return out;
}

bool has(const std::vector<std::string>& v, const std::string& clip) {
    return std::find(v.begin(), v.end(), clip) != v.end();
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& c : v) s += (s.empty() ? "" : " ") + c;
    return "[" + s + "]";
}

// An endless run under way: the physics held, the input ready; the slow-motion zone off
// unless `slowing`.
void run_started(Endless& g, bool slowing = false) {
    g.open();
    if (!slowing) g.calm();
    g.start(true);
    g.run_for(0.6f);
}

// A ball dropped onto the floor well away from the ice, the physics running.
void drop(Endless& g, rimshot::TapBall& b, float x = 1.8f) {
    g.hold(false);
    g.place(b, {x, 1.2f}, {0, -6}, 1);
}

double level_db(double v) { return 20 * std::log10(std::max(v, 1e-9)); }

// The dominant pitch of a clip's first `seconds`, from its rising zero crossings.
float pitch(const engine::AudioClip& c, float seconds) {
    const size_t n = std::min(c.frames(), size_t(seconds * float(c.sample_rate())));
    int rising = 0;
    for (size_t i = 1; i < n; ++i)
        if (c.sample(i - 1) < 0 && c.sample(i) >= 0) ++rising;
    return float(rising) / seconds;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Each moment and the clip it starts

TEST(SoundMoments, EachMomentOfARunStartsItsClip) {
    struct Case {
        const char* moment;
        std::function<void(Endless&)> act;
        std::vector<std::string> expected;  // in this order, among what started
        bool slowing = false;               // the slow-motion zone stays on
    };
    const auto throw_ball = [](Endless& g) { g.gc().Throw_Process(g.gc().ball.get()); };
    const Case cases[] = {
        {"a basket", throw_ball, {"basket", "combo_1"}},
        {"a basket in perfect mode",
         [&](Endless& g) {
             for (int i = 0; i < 3; ++i) throw_ball(g);
             ASSERT_TRUE(g.gc().Is_inPerfect());
             g.run_for(1.f);  // the combo's sounds have ended: the pool is free again
             const uint64_t now = g.app->time().frame;
             throw_ball(g);
             const auto after = played_from(*g.app, now);
             EXPECT_TRUE(has(after, "basket_perfect")) << joined(after);
             EXPECT_FALSE(has(after, "basket")) << joined(after);
         },
         {"basket_perfect"}},
        {"a wrong tap",
         [](Endless& g) {
             g.tap(g.to_screen({0, 11, 0}));
         },
         {"wrong_tap"}},
        {"the slowed look coming on and going",
         [](Endless& g) {
             // The zone slows the game when a ball falls into it from above.
             g.hold(false);
             g.place(*g.gc().ball, {0.5f, 9.f}, {0, -1}, 1);
             for (int i = 0; i < 240 && !g.zone().Is_Slowed(); ++i) g.frames(1);
             ASSERT_TRUE(g.zone().Is_Slowed());
             g.frames(2);
             // A knock on the ball ends the slow-down.
             const engine::Vec3 p = g.gc().ball->object().position();
             g.tap(g.to_screen({p.x, p.y - 0.3f, 0}));
         },
         {"slow_in", "knock", "slow_out"},
         true},
        {"the last ball landing",
         [](Endless& g) {
             drop(g, *g.gc().ball);
             g.run_for(1.f);
         },
         {"ground", "game_over"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        Endless g;
        run_started(g, c.slowing);
        const uint64_t from = g.app->time().frame;
        c.act(g);
        g.frames(1);
        const auto got = played_from(*g.app, from);
        size_t at = 0;
        for (const std::string& clip : c.expected) {
            auto it = std::find(got.begin() + long(at), got.end(), clip);
            ASSERT_NE(it, got.end()) << clip << " after " << at << " in " << joined(got);
            at = size_t(it - got.begin()) + 1;
        }
    }
}

// A ball through a real basket: through the middle, touching nothing, it is a clean basket (the
// swish and "SWISH"); off the front rim end and in, a rim-and-in one (the basket's own sound, no
// callout at the first combo step). Both score the same.
TEST(SoundMoments, ACleanBasketSwishesAndARimAndInOneKeepsTheBasketSound) {
    struct Case {
        const char* what;
        float from_front;
        bool clean;
        std::vector<std::string> expected;  // in this order, among what started
        const char* absent;
    };
    const Case cases[] = {
        {"through the middle", 0.f, true, {"swish", "combo_1"}, "basket"},
        {"off the front rim and in", Endless::kRimAndIn, false, {"bounce", "basket", "combo_1"}, "swish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Endless g;
        g.open();
        g.calm();
        g.start(false);
        rimshot::TapBall& ball = *g.gc().ball;
        g.park(ball);
        rimshot::Basket* basket = g.ready_basket();
        ASSERT_NE(basket, nullptr);
        engine::Ref<rimshot::Basket> ref(basket);
        const int before = g.gc().score;
        const uint64_t from = g.app->time().frame;
        ASSERT_TRUE(g.drop_into(ball, *basket, c.from_front));
        g.frames(1);
        const auto got = played_from(*g.app, from);
        size_t at = 0;
        for (const std::string& clip : c.expected) {
            auto it = std::find(got.begin() + long(at), got.end(), clip);
            ASSERT_NE(it, got.end()) << clip << " after " << at << " in " << joined(got);
            at = size_t(it - got.begin()) + 1;
        }
        EXPECT_FALSE(has(got, c.absent)) << joined(got);
        EXPECT_EQ(g.gc().score, before + 2) << "scored as any basket";
        const rimshot::Callout* callout = rimshot::Callout::instance.get();
        ASSERT_NE(callout, nullptr);
        EXPECT_EQ(callout->Shown() ? callout->Word() : "", c.clean ? "SWISH" : "");
        // The touch lasts for the flight only: a knock forgets it.
        ASSERT_TRUE(ref);
        EXPECT_EQ(ball.Touched(ref.get()), !c.clean);
        const engine::Vec3 p = ball.object().position();
        g.place(ball, {p.x, 3.f}, {0, 0}, 0);
        g.tap(g.to_screen({p.x, 2.7f, 0}));
        EXPECT_FALSE(ball.Touched(ref.get())) << "after a knock";
    }
}

// The driver's state tells it too: the callout after a clean basket, and the net swinging.
TEST(SoundMoments, TheDriverStateShowsTheSwishCalloutAndTheSwingingNet) {
    Endless g;
    g.open();
    g.calm();
    g.start(false);
    rimshot::TapBall& ball = *g.gc().ball;
    g.park(ball);
    rimshot::Basket* basket = g.ready_basket();
    ASSERT_NE(basket, nullptr);
    ASSERT_TRUE(g.drop_into(ball, *basket, 0.f));
    g.frames(3);
    nlohmann::json s;
    rimshot::scenes::add_feedback_state(*g.app, s);
    rimshot::scenes::add_playfield_state(*g.app, s);
    EXPECT_EQ(s["effects"]["callout"], "SWISH");
    ASSERT_FALSE(s["baskets"].empty());
    EXPECT_GT(std::fabs(s["baskets"][0]["swing"].get<double>()), 1.0) << s["baskets"].dump();
    g.run_for(1.f);
    nlohmann::json later;
    rimshot::scenes::add_feedback_state(*g.app, later);
    EXPECT_EQ(later["effects"]["callout"], "");
}

TEST(SoundMoments, TheComboStepsClimbInPitchWithTheCombo) {
    Endless g;
    run_started(g);
    std::vector<std::string> steps;
    for (int i = 0; i < 3; ++i) {
        const uint64_t from = g.app->time().frame;
        g.gc().Throw_Process(g.gc().ball.get());
        for (const std::string& clip : played_from(*g.app, from))
            if (clip.rfind("combo_", 0) == 0) steps.push_back(clip);
        g.frames(1);
    }
    ASSERT_EQ(steps, (std::vector<std::string>{"combo_1", "combo_2", "combo_3"}));
    float last = 0;
    for (const auto& c : sounds::all_clips()) {
        if (c.name.rfind("combo_", 0) != 0) continue;
        const float f = pitch(*c.clip, 0.05f);
        EXPECT_GT(f, last * 1.1f) << c.name << " sounds higher than the step before it";
        last = f;
    }
}

TEST(SoundMoments, ABoosterCaughtSoundsAsTheNewBallComes) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    g.park(*g.gc().ball);
    g.hold(false);
    g.run_for(20.1f);
    engine::Object* token = nullptr;
    if (engine::Object* c = rimshot::find_container(*g.app))
        for (engine::Object* o : c->children())
            if (!o->is_destroying() && o->get_component<rimshot::Ball_Multiplier>()) token = o;
    ASSERT_NE(token, nullptr);
    const engine::Vec3 at = token->position();
    const uint64_t from = g.app->time().frame;
    g.place(*g.gc().ball, {at.x, at.y - 1.2f}, {0, 5}, 0);
    g.run_for(1.f);
    EXPECT_TRUE(has(played_from(*g.app, from), "booster")) << joined(played_from(*g.app, from));
}

TEST(SoundMoments, TheFieldIsQuietFromTheGameOverUntilTheNextRun) {
    Endless g;
    run_started(g);
    rimshot::TapBall& ball = *g.gc().ball;
    drop(g, ball);
    g.run_for(1.f);
    ASSERT_TRUE(g.gc().session_end);
    const auto over = played_from(*g.app, 0);
    ASSERT_TRUE(has(over, "game_over")) << joined(over);
    // The ball goes on bouncing on the finished field: nothing of it sounds.
    const uint64_t after = g.app->time().frame + 1;
    for (int i = 0; i < 3; ++i) {
        g.place(ball, {0.5f + 0.5f * float(i), 2.5f}, {3, -8}, 1);
        g.run_for(0.7f);
    }
    for (const std::string& clip : played_from(*g.app, after)) EXPECT_EQ(clip, "click") << "after the game over";
    // The next run sounds again.
    g.replay();
    g.start(true);
    g.run_for(0.6f);
    const uint64_t next = g.app->time().frame;
    const engine::Vec3 p = g.gc().ball->object().position();
    g.tap(g.to_screen({p.x, p.y - 0.3f, 0}));
    EXPECT_TRUE(has(played_from(*g.app, next), "knock")) << joined(played_from(*g.app, next));
}

TEST(SoundMoments, ALevelPassedAndALevelFailedSoundTheirEnd) {
    struct Case {
        bool pass;
        const char* clip;
        const char* other;
    };
    for (const Case c : {Case{true, "level_pass", "level_fail"}, Case{false, "level_fail", "level_pass"}}) {
        SCOPED_TRACE(c.clip);
        Levels g;
        g.open_levels();
        g.load(level_test::kHit);
        g.touch();
        const uint64_t from = g.app->time().frame;
        auto balls = g.level_balls();
        ASSERT_FALSE(balls.empty());
        if (c.pass) {
            g.hold();
            const engine::Vec3 p = balls[0]->object().position();
            for (int i = 0; i < 3 && !g.level().session_end; ++i) g.tap(g.to_screen({p.x, p.y - 0.3f, 0}));
        } else {
            for (size_t i = 1; i < balls.size(); ++i) g.park(*balls[i], {1.f, 8.f});
            drop(g, *balls[0], -1.f);
        }
        ASSERT_TRUE(g.wait_end(3));
        g.frames(1);
        const auto got = played_from(*g.app, from);
        EXPECT_EQ(std::count(got.begin(), got.end(), c.clip), 1) << joined(got);
        EXPECT_FALSE(has(got, c.other)) << joined(got);
    }
}

// ---------------------------------------------------------------------------------------------
// The driver state

TEST(SoundMoments, TheDriverStateListsTheSoundsStartedWithTheirFrames) {
    const script_test::ScriptRun r = script_test::run_game_script(
        "wait 1.5\n"
        "click btn_Play\n"
        "frames 2\n"
        "print audio\n"
        "print frame\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string audio_line, frame_line;
    std::getline(lines, audio_line);
    std::getline(lines, frame_line);
    const nlohmann::json audio = nlohmann::json::parse(audio_line);
    const uint64_t frame = nlohmann::json::parse(frame_line).get<uint64_t>();
    ASSERT_TRUE(audio["played"].is_array());
    ASSERT_FALSE(audio["played"].empty()) << audio.dump();
    EXPECT_LE(audio["played"].size(), engine::AudioSystem::kPlayedKept);
    EXPECT_EQ(audio["played"].size(), std::min<uint64_t>(audio["started"].get<uint64_t>(), 64));
    const nlohmann::json& click = audio["played"].back();
    EXPECT_EQ(click["clip"], "click") << audio.dump();
    // The press was two frames ago (the click's frame, then the two frames run after it).
    EXPECT_GE(click["frame"].get<uint64_t>() + 3, frame);
    EXPECT_LE(click["frame"].get<uint64_t>(), frame);
}

TEST(SoundMoments, TheHistoryKeepsTheLatestSixtyFour) {
    Endless g;
    run_started(g);
    auto& audio = g.app->module<engine::AudioSystem>();
    for (int i = 0; i < 100; ++i) {
        g.app->module<rimshot::Game_Events>().OnWrongTap.announce();
        g.run_for(0.2f);
    }
    ASSERT_EQ(audio.played().size(), engine::AudioSystem::kPlayedKept);
    EXPECT_EQ(audio.played().back().clip, "wrong_tap");
    EXPECT_GE(audio.played().back().frame + 12, g.app->time().frame);
    for (size_t i = 1; i < audio.played().size(); ++i)
        EXPECT_LE(audio.played()[i - 1].frame, audio.played()[i].frame) << "oldest first";
}

// ---------------------------------------------------------------------------------------------
// The mix

// Every clip the game makes peaks at kPeakCeiling (-1.5 dBFS) or below, which keeps it under
// -1 dBFS with room for the 16-bit rounding; its RMS over its length lies in the band
// kLoudnessFloorDb..kLoudnessCeilingDb (-18..-11 dBFS), so no clip is much louder or much
// fainter than the rest at the same volume.
TEST(SoundMix, EveryClipPeaksUnderMinusOneDbAndSitsInTheLoudnessBand) {
    const auto clips = sounds::all_clips();
    std::vector<std::string> names;
    for (const auto& c : clips) names.push_back(c.name);
    std::sort(names.begin(), names.end());
    const std::vector<std::string> every = {
        "basket",  "basket_perfect", "booster", "bounce",    "challenge", "click",      "combo_1",    "combo_2",
        "combo_3", "game_over",      "ground",  "ice_break", "knock",     "level_fail", "level_pass", "new_best",
        "perfect", "skin_unlock",    "slow_in", "slow_out",  "swish",     "wrong_tap"};
    ASSERT_EQ(names, every);  // every slot but the unused one, and the click
    for (const auto& c : clips) {
        SCOPED_TRACE(c.name);
        const engine::AudioClip& clip = *c.clip;
        ASSERT_GT(clip.frames(), 0u);
        EXPECT_LE(clip.length(), 1.0) << "a short effect";
        double sum = 0;
        float peak = 0;
        int full = 0;
        for (size_t i = 0; i < clip.frames(); ++i) {
            const float v = clip.sample(i);
            sum += double(v) * v;
            peak = std::max(peak, std::fabs(v));
            if (std::fabs(v) >= 32767.f / 32768.f) ++full;
        }
        const double rms_db = level_db(std::sqrt(sum / double(clip.frames())));
        EXPECT_EQ(full, 0) << "no sample at full scale";
        EXPECT_LE(level_db(peak), -1.0);
        EXPECT_LE(peak, sounds::kPeakCeiling + 1.f / 32768.f);
        EXPECT_GE(rms_db, sounds::kLoudnessFloorDb);
        EXPECT_LE(rms_db, sounds::kLoudnessCeilingDb);
    }
}
