// The slow-motion zone and the tap tutorial through the real main scene: real balls falling
// under the scene's gravity into the zone and the tutorial area, real presses through the tap
// input, and the run's calls into both made exactly as the endless mode makes them.
#include <gtest/gtest.h>

#include "game/themes/Theme_Controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/sSettings.h"
#include "modes/endless/Game_Controller.h"
#include "core_fixture.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/core/tween.h"
#include "game/playfield/TapBall.h"
#include "game/playfield/ball_template.h"
#include "game/scene_context.h"
#include "features/tutorial/tutorial_scene.h"
#include "game/playfield/Slow_Motion.h"
#include "features/tutorial/Tutor_Controller.h"
#include "game/Tutorial.h"

using core_test::Game;
using rimshot::Slow_Motion;
using rimshot::TapBall;
using rimshot::Tutor_Controller;

namespace {

constexpr float kStep = 0.005f;  // the game's fixed physics step
constexpr float kTol = 1e-4f;

Slow_Motion* zone_of(engine::App& app) {
    engine::Object* o = app.find_any("slow_motion");
    return o ? o->get_component<Slow_Motion>() : nullptr;
}

/// The main scene with the endless controller in charge; runs start, score, end and continue
/// through the controller, so the zone and the tutorial hear exactly what a player's run says.
struct TutorGame : Game {
    rimshot::Game_Controller* gc = nullptr;

    /// Launches on the store as it is and runs the first frame (the waiting ball appears).
    void boot() {
        launch();
        frames(1);
        gc = app->find_component<rimshot::Game_Controller>();
        ASSERT_NE(gc, nullptr);
        ASSERT_NE(zone_of(*app), nullptr);
        ASSERT_EQ(gc->slow_motion.get(), zone_of(*app));
    }
    Slow_Motion& zone() const { return *zone_of(*app); }
    Tutor_Controller& tutor() const { return *Tutor_Controller::instance.get(); }
    rimshot::sSettings& settings() const { return *rimshot::sSettings::instance.get(); }
    /// The run's own ball: waiting before the start, kicked up by it.
    TapBall& ball() const { return *gc->ball; }

    void run_start() { gc->Start_Game(); }
    /// A later run in the same session: back to the waiting ball, then the start.
    void next_run() {
        gc->Init_Game();
        frames(1);
        gc->Start_Game();
    }
    void score_to(int s) { gc->Add_Score(s - gc->score); }
    void game_over() { gc->GameOver(); }
    void continue_run() { gc->Continue(); }

    /// Frames until `done` holds (false after `limit` frames).
    bool until(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    bool wait_slowed(int limit = 600) {
        return until([&] { return zone().Is_Slowed(); }, limit);
    }
    /// A press just under the ball (held until released).
    void press_under(const TapBall& b) { press(to_screen(b.object().position() + engine::Vec3{0, -0.3f, 0})); }
    void tap_under(const TapBall& b) { tap(to_screen(b.object().position() + engine::Vec3{0, -0.3f, 0})); }
    float scale() const { return app->time_scale(); }
    bool hand() const { return tutor().Is_HandVisible(); }
    bool text() const { return tutor().Is_TextVisible(); }
    engine::Object& hand_obj() const { return *tutor().tr_hand; }
    engine::SpriteRenderer& ripple() const { return *tutor().sRend_Circle; }
};

void expect_near3(engine::Vec3 a, engine::Vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The zone

TEST(TutorialSlowMotion, FreshInstallAFallingBallSlowsToOneTenthAndATapRestoresAtOnce) {
    TutorGame g;
    g.boot();
    EXPECT_EQ(g.settings().Get_SlowMoLevel(), 1);
    EXPECT_FALSE(g.zone().Is_Active());
    g.run_start();
    EXPECT_TRUE(g.zone().Is_Active());
    EXPECT_EQ(g.zone().Get_Mode(), 1);

    // The run's ball is kicked up, comes down and slows the game as it enters from above.
    TapBall& b = g.ball();
    ASSERT_TRUE(g.wait_slowed(240));
    EXPECT_NEAR(g.scale(), 0.1f, kTol);
    EXPECT_GE(b.object().position().y, 6.0f);
    EXPECT_LT(b.object().position().y, 6.0f + 0.35f + 0.4f);
    EXPECT_LT(b.rb_ball->velocity().y, 0.f);
    EXPECT_EQ(g.zone().mat_Psys->tint, Slow_Motion::kTintSlowed);

    g.press_under(b);
    g.frames(1);
    EXPECT_NEAR(g.scale(), 1.f, kTol) << "the knock ends the slow-down at once";
    EXPECT_FALSE(g.zone().Is_Slowed());
    EXPECT_EQ(g.zone().mat_Psys->tint, Slow_Motion::kTintIdle);
    EXPECT_TRUE(g.zone().Is_Active());
}

TEST(TutorialSlowMotion, TheStageAndStoredLevelPickTheSlowDown) {
    struct Case {
        int level;
        std::vector<int> scores;
        int mode;
        float scale;
    };
    const Case
        cases
            [] =
                {
                    {1, {}, 1, 0.10f},       {1, {12}, 2, 0.15f},
                    {1, {12, 25}, 2, 0.15f},  // 25 lies outside every band: stage 2 stays
                    {1, {12, 33}, 3, 0.22f}, {1, {12, 33, 55}, 4, 0.30f},
                    {2, {}, 1, 0.20f},       {2, {33, 47}, 3, 0.30f},
                    {3, {55}, 4, 0.40f},     {3, {12}, 2, 0.30f},
                    {-1, {12}, 2, 0.15f},  // an odd stored level is active but keeps the default
                };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", last score " +
                     std::to_string(c.scores.empty() ? 0 : c.scores.back()));
        TutorGame g;
        g.boot();
        g.store.set_int(rimshot::keys::kSlowMotion, c.level);
        g.run_start();
        for (int s : c.scores) g.score_to(s);
        EXPECT_EQ(g.zone().Get_Mode(), c.mode);
        const Slow_Motion::Tutor_Mode& row = Slow_Motion::kModes[c.mode - 1];
        EXPECT_NEAR(g.zone()._topY, row.topY, kTol);
        const engine::BoxCollider& box = *g.zone().coll_zone.get();
        EXPECT_NEAR(box.offset().y, row.offset.y, kTol);
        EXPECT_NEAR(box.size().x, row.size.x, kTol);
        EXPECT_NEAR(box.size().y, row.size.y, kTol);

        ASSERT_TRUE(g.wait_slowed(300));
        EXPECT_NEAR(g.scale(), c.scale, kTol);
        EXPECT_GE(g.ball().object().position().y, row.topY);
    }
}

TEST(TutorialSlowMotion, BallsLyingLowInTheZoneWhenItSwitchesOnDoNotSlowTheGame) {
    TutorGame g;
    g.boot();
    g.score_to(1);  // the run's feel, so an extra ball falls like the others
    TapBall* lying = g.gc->Create_and_Get_Ball({-2, 1.86f, 0});
    ASSERT_NE(lying, nullptr);
    g.run_for(0.5f);
    // Both the waiting ball (at 4.8) and the one on the floor are inside when the run starts.
    g.run_start();
    g.run_for(0.4f);
    EXPECT_FALSE(g.zone().Is_Slowed());
    EXPECT_NEAR(g.scale(), 1.f, kTol);
    EXPECT_LT(lying->object().position().y, 2.f);
}

TEST(TutorialSlowMotion, ALandingRestoresNormalSpeed) {
    TutorGame g;
    g.boot();
    g.run_start();
    g.score_to(1);
    TapBall* extra = g.gc->Create_and_Get_Ball({1.8f, 9, 0});
    ASSERT_NE(extra, nullptr);
    ASSERT_TRUE(g.wait_slowed(240));
    // One of the two lands (and burns out): the run goes on at full speed.
    ASSERT_TRUE(g.until([&] { return !g.ball().Is_Ready() || !extra->Is_Ready(); }, 3000));
    EXPECT_NEAR(g.scale(), 1.f, kTol);
    EXPECT_FALSE(g.zone().Is_Slowed());
    EXPECT_TRUE(g.zone().Is_Active());
}

TEST(TutorialSlowMotion, AStageChangeDuringASlowDownKeepsTheCurrentSpeed) {
    TutorGame g;
    g.boot();
    g.run_start();
    ASSERT_TRUE(g.wait_slowed(240));
    g.score_to(12);
    EXPECT_NEAR(g.scale(), 0.1f, kTol);
    EXPECT_NEAR(g.zone().timeScale, 0.15f, kTol);
    g.frames(5);
    EXPECT_NEAR(g.scale(), 0.1f, kTol);

    g.press_under(g.ball());
    g.frames(1);
    EXPECT_NEAR(g.scale(), 1.f, kTol);
    g.release({0, 0});
    // Knocked out of the zone, the ball comes back down into the smaller one: the new speed.
    ASSERT_TRUE(g.until([&] { return g.ball().object().position().y > 7.f; }, 240));
    ASSERT_TRUE(g.wait_slowed(300));
    EXPECT_NEAR(g.scale(), 0.15f, kTol);
}

TEST(TutorialSlowMotion, EightyPointsSwitchTheZoneOffForTheRunAndRaiseTheLevelOnce) {
    TutorGame g;
    g.boot();
    g.run_start();
    ASSERT_TRUE(g.wait_slowed(240));
    g.score_to(80);
    EXPECT_FALSE(g.zone().Is_Active());
    EXPECT_NEAR(g.scale(), 1.f, kTol);  // passing also ends a slow-down under way
    EXPECT_TRUE(g.zone().alreadyPassed);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kSlowMotion), 2);
    g.score_to(85);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kSlowMotion), 2);
    // The rest of the run is played at full speed.
    g.run_for(1.f);
    EXPECT_FALSE(g.zone().Is_Slowed());
    g.game_over();
    EXPECT_FALSE(g.zone().alreadyPassed);

    // The next run (after a restart, same store) is milder.
    g.close();
    g.boot();
    g.run_start();
    EXPECT_TRUE(g.zone().Is_Active());
    EXPECT_NEAR(g.zone().timeScale, 0.2f, kTol);
    ASSERT_TRUE(g.wait_slowed(240));
    EXPECT_NEAR(g.scale(), 0.2f, kTol);
}

TEST(TutorialSlowMotion, AfterThreeRunsThatReachedEightyTheZoneIsOffForGood) {
    TutorGame g;
    g.boot();
    for (int run = 1; run <= 3; ++run) {
        if (run == 1) g.run_start();
        else g.next_run();
        EXPECT_TRUE(g.zone().Is_Active()) << "run " << run;
        g.score_to(80);
        g.score_to(84);
        g.game_over();
        EXPECT_EQ(g.store.get_int(rimshot::keys::kSlowMotion), run == 3 ? 0 : run + 1);
    }
    EXPECT_FALSE(g.settings().Is_SlowMoActive());

    g.next_run();
    EXPECT_FALSE(g.zone().Is_Active());
    EXPECT_FALSE(g.zone().psys->is_emitting());
    g.run_for(1.5f);  // the ball goes up and comes down through the band
    EXPECT_FALSE(g.zone().Is_Slowed());
    EXPECT_NEAR(g.scale(), 1.f, kTol);
}

TEST(TutorialSlowMotion, PassingAZoneThatIsOffForGoodDoesNotBringItBack) {
    TutorGame g;
    g.boot();
    g.store.set_int(rimshot::keys::kSlowMotion, 0);
    g.run_start();
    EXPECT_FALSE(g.zone().Is_Active());
    g.score_to(80);
    g.game_over();
    EXPECT_EQ(g.store.get_int(rimshot::keys::kSlowMotion), 0);
    g.next_run();
    EXPECT_FALSE(g.zone().Is_Active());
}

TEST(TutorialSlowMotion, ParticlesTakeTheLookOfTheRunStartAndBrightenWhileSlowed) {
    struct Case {
        rimshot::Theme look;
        bool dark;
    };
    for (const Case c : {Case{rimshot::Theme::Dark, true}, Case{rimshot::Theme::Light, false}}) {
        TutorGame g;
        g.boot();
        g.run_for(0.6f);  // the screen flow's late start loads the look
        // The look as the theme button leaves it before the run.
        if (rimshot::Theme_Controller* tc = rimshot::Theme_Controller::instance.get()) {
            if (tc->Get_CurrentTheme() != c.look) tc->Switch_Theme();
        }
        Slow_Motion& z = g.zone();
        EXPECT_FALSE(z.psys->is_emitting());
        g.run_start();
        const engine::Color want = c.dark ? z.psys_color_dark : z.psys_color_light;
        std::vector<engine::ParticleEmitter*> emitters;
        z.psys->object().get_components_in_children(emitters);
        ASSERT_GT(emitters.size(), 1u);
        for (const engine::ParticleEmitter* e : emitters) {
            EXPECT_EQ(e->start_color, want);
            EXPECT_TRUE(e->is_emitting());
            EXPECT_EQ(e->material, z.mat_Psys);
        }
        EXPECT_EQ(z.mat_Psys->tint, Slow_Motion::kTintIdle);
        g.run_for(0.8f);
        EXPECT_GT(emitters.back()->particle_count(), 0);

        // The look is read only when the zone switches on.
        g.store.set_int(rimshot::keys::kTheme, -static_cast<int>(c.look));
        g.frames(2);
        EXPECT_EQ(emitters.front()->start_color, want);
        g.game_over();
        EXPECT_FALSE(z.psys->is_emitting());
    }
}

// ---------------------------------------------------------------------------------------------
// The tutorial

TEST(TutorialHand, FreshInstallShowsTheTextAndTheHandUnderTheFirstFallingBall) {
    TutorGame g;
    g.boot();
    EXPECT_FALSE(g.tutor().content->active_self());
    EXPECT_FALSE(g.tutor().Is_Running());
    g.run_start();
    EXPECT_TRUE(g.tutor().Is_Running());
    // The kicked ball rises out of the area first: no hand while it goes up.
    g.frames(5);
    EXPECT_FALSE(g.hand());
    EXPECT_FALSE(g.text());

    TapBall& b = g.ball();
    ASSERT_TRUE(g.until([&] { return g.hand(); }, 240));
    EXPECT_TRUE(g.text());
    EXPECT_FALSE(g.tutor().tMesh->text.empty());
    EXPECT_LT(b.rb_ball->velocity().y, 0.f);
    // It follows the ball down, a little right of it and below, the ripple at the fingertip.
    for (int i = 0; i < 3; ++i) {
        g.frames(4);
        const engine::Vec3 p = b.object().position();
        expect_near3(g.hand_obj().position(), p + engine::Vec3{0.17f, -1.5f, 0}, 0.05f, "hand");
        // The ripple is placed in the physics step; the pulse then moves the fingertip a little.
        expect_near3(g.ripple().object().position(), g.tutor().hand_point->position(), 0.1f, "ripple");
    }
    // The ball is in the slowed zone: the first run's guidance comes with the slow-down.
    EXPECT_TRUE(g.zone().Is_Slowed());
}

// The modes hold the tutorial only through the core's handle: it is the scene's tutorial, a
// stop through it takes the guiding hand away mid-fall, and after a later load of the main
// scene it is that load's tutorial, which guides again.
TEST(TutorialHand, TheCoresHandleIsTheLiveTutorialAndStopsItAlsoAfterALaterLoad) {
    TutorGame g;
    g.boot();
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(rimshot::Tutorial::instance);
        EXPECT_EQ(rimshot::Tutorial::instance.get(), static_cast<rimshot::Tutorial*>(&g.tutor()));
        g.run_start();
        ASSERT_TRUE(g.until([&] { return g.hand(); }, 240));
        rimshot::Tutorial::instance->Stop_Tutor();
        EXPECT_FALSE(g.hand());
        EXPECT_FALSE(g.tutor().Is_Running());
        g.frames(5);
        EXPECT_FALSE(g.hand()) << "the ball still falls, unguided";
        if (load == 1) break;
        const Tutor_Controller* before = &g.tutor();
        g.app->load_scene(rimshot::scenes::kMainScene);
        g.frames(1);
        g.gc = g.app->find_component<rimshot::Game_Controller>();
        ASSERT_NE(g.gc, nullptr);
        ASSERT_NE(&g.tutor(), before) << "the later load builds its own tutorial";
    }
}

TEST(TutorialHand, ATapHidesTheHandWithinOneStepUntilANewEntry) {
    TutorGame g;
    g.boot();
    g.run_start();
    TapBall& b = g.ball();
    ASSERT_TRUE(g.until([&] { return g.hand(); }, 240));
    ASSERT_TRUE(g.until([&] { return b.object().position().y < 4.6f; }, 1200));
    ASSERT_TRUE(g.hand());

    // A knock capped low: the ball rises a little and falls back without leaving the area.
    b.max_vel = 2.f;
    g.press_under(b);
    g.frames(1);  // the press knocks: the push acts in the next physics step
    EXPECT_FALSE(g.zone().Is_Slowed());
    EXPECT_NEAR(g.scale(), 1.f, kTol);
    EXPECT_TRUE(g.hand());
    g.app->frame(kStep);  // exactly one physics step
    EXPECT_FALSE(g.hand());
    g.release({0, 0});

    bool rose = false, fell_back = false;
    float last_y = b.object().position().y;
    for (int i = 0; i < 240 && !(fell_back && last_y < 4.8f); ++i) {
        g.frames(1);
        const float y = b.object().position().y;
        if (y > last_y) rose = true;
        if (rose && y < last_y) fell_back = true;
        last_y = y;
        EXPECT_FALSE(g.hand()) << "frame " << i;
        EXPECT_LT(y, 6.f);
    }
    EXPECT_TRUE(rose);
    ASSERT_TRUE(fell_back);
    EXPECT_FALSE(g.hand());

    // Knocked out of the area for real, it falls back in: a new entry shows the hand again.
    b.max_vel = 17.f;
    g.tap_under(b);
    ASSERT_TRUE(g.until([&] { return b.object().position().y > 7.f; }, 240));
    EXPECT_FALSE(g.hand());
    EXPECT_TRUE(g.until([&] { return g.hand(); }, 600));
    EXPECT_LT(b.object().position().y, 6.5f);
}

TEST(TutorialHand, TheHandPulsesAndTheRippleFadesOnRealTimeEvenWhenSlowed) {
    TutorGame g;
    g.boot();
    g.run_start();
    g.frames(5);
    ASSERT_TRUE(g.until([&] { return g.hand(); }, 240));
    ASSERT_TRUE(g.zone().Is_Slowed());
    const uint64_t hand_key = engine::key_of(&g.hand_obj());
    const uint64_t ripple_key = engine::key_of(&g.ripple());
    EXPECT_TRUE(g.app->tweens().is_tweening(hand_key));
    EXPECT_TRUE(g.app->tweens().is_tweening(ripple_key));

    // Scale 1 → 1.3 in 0.2 s and back (yoyo); alpha 0.2 → 0 in 0.4 s, then from 0.2 again.
    // Both began on the entry frame, so sample i is (i + 2) frames of 1/60 s into them.
    std::vector<float> scales, alphas;
    for (int i = 0; i < 60; ++i) {
        g.frames(1);
        scales.push_back(g.hand_obj().local_scale().x);
        alphas.push_back(g.ripple().color.a);
    }
    ASSERT_TRUE(g.zone().Is_Slowed());
    EXPECT_NEAR(scales[10], 1.3f, 0.01f);  // 0.2 s
    EXPECT_NEAR(scales[22], 1.0f, 0.01f);  // 0.4 s
    EXPECT_NEAR(scales[34], 1.3f, 0.01f);  // 0.6 s
    for (float s : scales) {
        EXPECT_GE(s, 1.f - kTol);
        EXPECT_LE(s, 1.3f + kTol);
    }
    EXPECT_LT(alphas[19], 0.01f);                                                   // nearly faded at 0.35 s
    EXPECT_NEAR(alphas[26], 0.2f * std::pow(1.f - 4.f / 60.f / 0.4f, 3.f), 0.01f);  // the next one, 0.067 s in
    for (float a : alphas) {
        EXPECT_GE(a, -kTol);
        EXPECT_LE(a, 0.2f + kTol);
    }

    g.tutor().Stop_Tutor();
    EXPECT_FALSE(g.app->tweens().is_tweening(hand_key));
    EXPECT_FALSE(g.app->tweens().is_tweening(ripple_key));
    EXPECT_FALSE(g.tutor().content->active_self());
    EXPECT_FALSE(g.tutor().Is_Running());
}

TEST(TutorialHand, TheTenthPointStoresThePassAndRemovesTheHandMidRun) {
    TutorGame g;
    g.boot();
    g.run_start();
    g.frames(5);
    ASSERT_TRUE(g.until([&] { return g.hand(); }, 240));
    g.score_to(2);
    g.score_to(8);
    EXPECT_TRUE(g.hand());
    EXPECT_EQ(g.store.get_int(rimshot::keys::kTutorialPassed), 0);

    g.score_to(10);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kTutorialPassed), 1);
    EXPECT_FALSE(g.hand());
    EXPECT_FALSE(g.tutor().Is_Running());
    g.run_for(1.f);
    EXPECT_FALSE(g.hand());
    g.game_over();

    // The next run teaches nothing.
    g.close();
    g.boot();
    g.run_start();
    EXPECT_FALSE(g.tutor().Is_Running());
    g.run_for(1.5f);
    EXPECT_FALSE(g.hand());
}

TEST(TutorialHand, AfterAContinueTheHandGuidesWithoutTextEvenForAPlayerWhoPassed) {
    for (const bool passed : {false, true}) {
        SCOPED_TRACE(passed ? "passed long ago" : "not passed");
        TutorGame g;
        g.boot();
        if (passed) g.store.set_int(rimshot::keys::kTutorialPassed, 1);
        g.run_start();
        EXPECT_EQ(g.tutor().Is_Running(), !passed);
        // The run's only ball lands: the run ends and the tutorial stops.
        ASSERT_TRUE(g.until([&] { return g.gc->session_end; }, 4000));
        EXPECT_FALSE(g.tutor().Is_Running());

        // The player watches the video meanwhile; then the run goes on from where the ball lies.
        g.run_for(3.f);
        g.continue_run();
        EXPECT_TRUE(g.tutor().Is_Running());
        g.frames(2);
        EXPECT_TRUE(g.hand());
        EXPECT_FALSE(g.text());
        const engine::Vec3 p = g.ball().object().position();
        expect_near3(g.hand_obj().position(), p + engine::Vec3{0.17f, -1.5f, 0}, 0.05f, "hand");
        // Knocked up it vanishes, and it comes back with the ball's next fall, still without text.
        g.tap_under(g.ball());
        g.frames(2);
        EXPECT_FALSE(g.hand());
        ASSERT_TRUE(g.until([&] { return g.hand(); }, 600));
        EXPECT_FALSE(g.text());
    }
}

// ---------------------------------------------------------------------------------------------
// The driver's view

TEST(TutorialState, TheDriverReportsTheZoneAndTheTutorial) {
    TutorGame g;
    g.boot();
    const auto state = [&] {
        nlohmann::json j;
        rimshot::scenes::add_tutorial_state(*g.app, j);
        return j;
    };
    nlohmann::json j = state();
    EXPECT_EQ(j["slowmo"]["level"], 1);
    EXPECT_EQ(j["slowmo"]["active"], false);
    EXPECT_EQ(j["slowmo"]["slowed"], false);
    EXPECT_EQ(j["tutorial"]["running"], false);
    EXPECT_EQ(j["tutorial"]["hand_visible"], false);
    EXPECT_EQ(j["tutorial"]["text_visible"], false);

    g.run_start();
    g.frames(5);
    ASSERT_TRUE(g.wait_slowed(240));
    ASSERT_TRUE(g.until([&] { return g.hand(); }, 60));
    j = state();
    EXPECT_EQ(j["slowmo"]["active"], true);
    EXPECT_EQ(j["slowmo"]["slowed"], true);
    EXPECT_EQ(j["slowmo"]["mode"], 1);
    EXPECT_NEAR(j["slowmo"]["time_scale_target"].get<float>(), 0.1f, kTol);
    EXPECT_EQ(j["tutorial"]["running"], true);
    EXPECT_EQ(j["tutorial"]["hand_visible"], true);
    EXPECT_EQ(j["tutorial"]["text_visible"], true);

    g.score_to(12);
    j = state();
    EXPECT_EQ(j["slowmo"]["mode"], 2);
    EXPECT_EQ(j["slowmo"]["slowed"], true);
    EXPECT_NEAR(j["slowmo"]["time_scale_target"].get<float>(), 0.15f, kTol);
    EXPECT_EQ(j["tutorial"]["running"], false);
    EXPECT_EQ(j["tutorial"]["hand_visible"], false);
    EXPECT_EQ(j["tutorial"]["text_visible"], false);
}
