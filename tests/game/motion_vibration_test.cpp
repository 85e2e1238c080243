// The menu's reduced-motion switch and the vibration switch, through the real main scene: the
// switch and its store key, what reduced motion leaves out or softens (the quake, the throw
// flash, the slowed looks), and the device's buzz at a knock and a basket.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "endless_fixture.h"
#include "engine/core/object.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui.h"
#include "game/feedback/Effect_Manager.h"
#include "game/feedback/Vibro_Feedback.h"
#include "game/playfield/Slow_Motion.h"
#include "game/playfield/TapBall.h"
#include "game/sSettings.h"
#include "script_fixture.h"
#include "screens/UI_Controller.h"

using endless_test::Endless;
using rimshot::Effect_Manager;
using rimshot::Slow_Motion;
using rimshot::TapBall;
using rimshot::UI_Controller;

namespace {

// Slack for eased values that end near their target; motion that must not happen at all is
// compared with exact zero instead.
constexpr float kTol = 1e-3f;

UI_Controller& flow() { return *UI_Controller::instance.get(); }

engine::Platform& platform(Endless& g) { return g.app->module<engine::Platform>(); }
// The cast gives null when the vibrator is not the recording one. The check then fails, and the
// static empty list still gives the caller a valid reference.
const std::vector<int>& buzzes(Endless& g) {
    auto* rec = dynamic_cast<engine::RecordingVibrator*>(&platform(g).vibrator());
    EXPECT_NE(rec, nullptr) << "headless, the buzzes are recorded";
    static const std::vector<int> none;
    return rec ? rec->buzzes() : none;
}

// Opens the menu and, when asked, switches reduced motion on with the menu's button.
void open_with_motion(Endless& g, bool reduced) {
    g.open();
    g.run_for(1.f);  // the switches have slid in
    // A press toggles the setting, so it is clicked once and just for the reduced case. The line
    // below confirms the outcome for both cases, including that a fresh game starts with full
    // motion.
    if (reduced) { ASSERT_TRUE(g.click("btn_Motion")); }
    ASSERT_EQ(rimshot::reduced_motion(*g.app), reduced);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The switch

TEST(MotionSwitch, TheMenuButtonTogglesTheStoredSettingAndItsIcon) {
    Endless g;
    g.open();
    g.run_for(1.f);
    UI_Controller& ui = flow();
    ASSERT_TRUE(ui.img_motion);
    EXPECT_FALSE(g.store.has_key(rimshot::keys::kReducedMotion)) << "a first launch writes no value: off by default";
    EXPECT_EQ(ui.img_motion->sprite.texture, ui.sp_motion_normal.texture);
    // Were the two icons the same picture, the texture checks in the loop would pass whichever one
    // was showing.
    EXPECT_NE(ui.sp_motion_normal.texture, ui.sp_motion_reduced.texture);
    // Three presses take the setting on, off and on again: i = 0 and 2 expect 1, i = 1 expects 0.
    // Each is checked in the store, through reduced_motion and on the icon, which must agree.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(g.click("btn_Motion")) << i;
        const bool reduced = i % 2 == 0;
        EXPECT_EQ(g.store.get_int(rimshot::keys::kReducedMotion), reduced ? 1 : 0) << i;
        EXPECT_EQ(rimshot::reduced_motion(*g.app), reduced) << i;
        EXPECT_EQ(ui.img_motion->sprite.texture, (reduced ? ui.sp_motion_reduced : ui.sp_motion_normal).texture) << i;
    }
}

TEST(MotionSwitch, OnlyAStoredOneReadsAsReducedAndThePressWritesACleanValue) {
    struct Case {
        const char* set;  // the script's set line's type and value
        bool reduced;
    };
    // A float of exactly 1 counts as on, but 1.5 is not cut down to 1, and the text "1" is not
    // read as a number.
    const Case cases[] = {
        {"int 1", true},   {"int 0", false},     {"int 2", false},  {"int -1", false},
        {"float 1", true}, {"float 1.5", false}, {"text 1", false}, {"text yes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const std::string want = c.reduced ? "true" : "false";
        // The icon tells of the motion, not of its reduction, so it reads "off" when reduced
        // motion is on.
        const std::string icon = c.reduced ? "\"off\"" : "\"on\"";
        // The press flips what the setting reads as, not the number stored: "int 2" reads as off,
        // so the press writes 1, while "int 1" reads as on and the press writes 0.
        const std::string after = c.reduced ? "0" : "1";
        // The value is set before launch, so the menu has to read it as found. For "int 2" the
        // script expects false and "on", clicks, finds 1 in the store, restarts and expects true,
        // which shows that the written value is read back.
        const auto run = script_test::run_game_script(std::string("set settings.reduced_motion ") + c.set +
                                                      "\n"
                                                      "launch\n"
                                                      "until 5 screen == \"menu\"\n"
                                                      "wait 1\n"
                                                      "expect settings.reduced_motion == " +
                                                      want +
                                                      "\n"
                                                      "expect motion_icons[0] == " +
                                                      icon +
                                                      "\n"
                                                      "click btn_Motion\n"
                                                      "expect store[\"settings.reduced_motion\"] == " +
                                                      after +
                                                      "\n"
                                                      "restart\n"
                                                      "until 5 screen == \"menu\"\n"
                                                      "expect settings.reduced_motion == " +
                                                      (c.reduced ? "false" : "true") + "\n");
        EXPECT_EQ(run.code, 0) << run.err;
    }
}

// ---------------------------------------------------------------------------------------------
// What reduced motion changes

TEST(ReducedMotion, PerfectModesQuakeAndTheThrowFlashStayOutAndAWrongTapLeavesTheCameraStill) {
    // Both settings run the same steps in a game of their own, and the full-motion run proves that
    // the quake and flash the reduced run must lack do come up here.
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Endless g;
        open_with_motion(g, reduced);
        g.start(true);
        Effect_Manager& fx = g.fx();
        engine::Object& rig = *fx.tr_camera;
        // The resting height and blur alpha are the baselines for the rest of the test; neither is
        // assumed to be zero.
        const float rest = rig.local_position().y;
        const float tint = fx.sRend_Blur->color.a;

        // A wrong tap: the warning shows, the screen does not move.
        g.tap({g.app->screen_width() * 0.5f, g.app->screen_height() * 0.05f});
        float moved = 0;
        // The comma steps a frame after each reading, so the first one sees the camera right after
        // the tap. The same maximum runs on through the throws, which is why it must be exactly
        // zero at this point.
        for (int i = 0; i < 20; ++i, g.frames(1)) moved = std::max(moved, std::fabs(rig.local_position().y - rest));
        EXPECT_EQ(moved, 0.f);

        // Three quick throws: perfect mode, whose quake reduced motion leaves out; each throw's
        // flash too.
        TapBall* b = g.gc().ball.get();
        // Starts at the resting alpha, so it rises only if a flash makes the blur stronger than it
        // normally is.
        float brightest = tint;
        for (int i = 0; i < 3; ++i) {
            // Scores the throw directly, without a ball in flight, so three baskets can follow
            // within 18 frames.
            g.gc().Throw_Process(b);
            for (int f = 0; f < 6; ++f, g.frames(1)) {
                brightest = std::max(brightest, fx.sRend_Blur->color.a);
                moved = std::max(moved, std::fabs(rig.local_position().y - rest));
            }
        }
        // Without perfect mode there would be no quake to leave out, and the reduced run would
        // pass for the wrong reason.
        ASSERT_TRUE(g.gc().perfect_mode);
        // Half a second more, which lets the quake run out before the checks that it is over and
        // that the camera is back at its resting height.
        for (int i = 0; i < 30; ++i, g.frames(1)) moved = std::max(moved, std::fabs(rig.local_position().y - rest));
        EXPECT_EQ(g.quaking(), false);
        if (reduced) {
            EXPECT_EQ(moved, 0.f) << "the camera never moved";
            EXPECT_FLOAT_EQ(brightest, tint) << "no flash was drawn";
        } else {
            EXPECT_GT(moved, 0.02f) << "the quake shook the camera";
            EXPECT_GT(brightest, tint + 0.1f) << "each throw flashed";
        }
        EXPECT_NEAR(rig.local_position().y, rest, kTol);
    }
}

TEST(ReducedMotion, ASwitchPressedDuringAQuakeSettlesTheNextQuakeAtOnce) {
    Endless g;
    open_with_motion(g, false);
    Effect_Manager& fx = g.fx();
    engine::Object& rig = *fx.tr_camera;
    const float rest = rig.local_position().y;
    fx.Do_Quake(0.3f, 1.f);
    g.run_for(0.1f);
    // The quake must really be running here, or the settling checked below would prove nothing.
    ASSERT_TRUE(g.quaking());
    // Written straight to the store in the middle of the quake, with no other call to tell the
    // effects of it.
    g.store.set_int(rimshot::keys::kReducedMotion, 1);
    // No frame runs between this call and the checks, so the call itself has to read the setting,
    // stop the old quake and put the camera back.
    fx.Do_Quake(0.3f, 1.f);
    EXPECT_FALSE(g.quaking());
    EXPECT_NEAR(rig.local_position().y, rest, kTol) << "the running quake settled, no new one began";
}

TEST(ReducedMotion, TheZonesSlowedLookComesUpGentlerWhileTheSlowDownStaysTheSame) {
    // Indexed by the setting: 0 holds the time scale with full motion, 1 the one with reduced
    // motion. They are compared after both games have run.
    float scale[2] = {0, 0};
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Endless g;
        open_with_motion(g, reduced);
        Slow_Motion& zone = g.zone();
        g.start(false);
        // Waits for the zone to slow the game, but gives up after 240 frames so that a zone that
        // never does fails the test instead of hanging it.
        for (int i = 0; i < 240 && !zone.Is_Slowed(); ++i) g.frames(1);
        ASSERT_TRUE(zone.Is_Slowed());
        scale[reduced] = g.app->time_scale();
        // Where the full look has come all the way up, the gentle one is still on its way.
        g.run_for(Slow_Motion::kLookInSeconds + 0.02f);
        // Both bounds matter: the gentle look must have begun, yet still be at least 0.02 short of
        // its final strength when the full one is complete.
        if (reduced) {
            EXPECT_LT(zone.Look_Strength(), Slow_Motion::kReducedLookStrength - 0.02f);
            EXPECT_GT(zone.Look_Strength(), 0.f);
        } else {
            EXPECT_NEAR(zone.Look_Strength(), 1.f, kTol);
        }
        g.run_for(Slow_Motion::kReducedLookInSeconds);
        // The strength and tint below are those of a slowed zone, so the slow-down must have
        // lasted through both waits.
        ASSERT_TRUE(zone.Is_Slowed());
        EXPECT_NEAR(zone.Look_Strength(), reduced ? Slow_Motion::kReducedLookStrength : 1.f, kTol);
        EXPECT_FLOAT_EQ(zone.Tint().a, reduced ? Slow_Motion::kTintSlowedReduced.a : Slow_Motion::kTintSlowed.a);
    }
    EXPECT_FLOAT_EQ(scale[0], scale[1]) << "the slow-down a new player is given is the same";
}

TEST(ReducedMotion, AMultipliersSlowMotionPulseGoesHalfAsDeepAndEasesOverASecond) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Endless g;
        open_with_motion(g, reduced);
        // Timed on the real clock, because the pulse slows the game's own time.
        const double t0 = g.app->time().real;
        g.fx().Do_SlowMotion(0.2f, 1.f);
        float lowest = 1, at_half = 0;
        // The pulse's one second plus the time it takes to ease back out, which differs between
        // the two settings; the loop adds 0.1 s to spare.
        const double end = reduced ? 1 + Effect_Manager::kReducedSlowSeconds : 1 + Effect_Manager::kSlowOutSeconds;
        while (g.app->time().real - t0 < end + 0.1) {
            g.frames(1);
            lowest = std::min(lowest, g.app->time_scale());
            // Taken once, on the first frame half a second or more in; zero marks it as not yet
            // taken. The small allowance keeps rounding from pushing the reading to the next
            // frame.
            if (at_half == 0 && g.app->time().real - t0 >= 0.5 - 1e-6) at_half = g.app->time_scale();
        }
        if (reduced) {
            // Half as deep: the full pulse drops the scale by 0.8, from 1 to 0.2, so the reduced
            // one drops it by 0.4, to 0.6.
            EXPECT_NEAR(lowest, 0.6f, kTol);
            EXPECT_GT(at_half, 0.6f + 0.01f) << "half a second in it is still easing down";
        } else {
            EXPECT_NEAR(lowest, 0.2f, kTol);
            // With full motion the scale is already at its lowest by now, where the reduced one is
            // still above 0.61.
            EXPECT_NEAR(at_half, 0.2f, kTol);
        }
        EXPECT_NEAR(g.app->time_scale(), 1.f, kTol);
    }
}

// ---------------------------------------------------------------------------------------------
// The vibration switch

TEST(Vibration, AKnockAndABasketBuzzWhileTheSwitchIsOnAndNothingWhileItIsOff) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "vibration on" : "vibration off");
        Endless g;
        g.open();
        g.run_for(1.f);
        // Vibration is on in a fresh game, so one click is enough to turn it off; the check below
        // covers both states.
        if (!on) { ASSERT_TRUE(g.click("btn_Vibro")); }
        ASSERT_NE(rimshot::Vibro_Feedback::instance.get(), nullptr);
        EXPECT_EQ(rimshot::Vibro_Feedback::instance->Vibration_On(), on);
        // Read after the menu's clicks, so the checks below count just what play adds.
        const uint64_t before = platform(g).vibrations();
        g.start(true);
        g.run_for(0.6f);
        TapBall* b = g.gc().ball.get();
        g.hold(false);
        g.park(*b, {0.5f, 4.f});
        g.frames(1);
        // Taps half a unit below the parked ball's centre to knock it upwards.
        g.tap(g.to_screen({0.5f, 3.5f, 0}));
        ASSERT_GT(b->rb_ball->velocity().y, 5.f) << "the ball was knocked";
        // Two baskets, the third switching perfect mode on, then a perfect one.
        for (int i = 0; i < 4; ++i) g.gc().Throw_Process(b);
        if (on) {
            const std::vector<int> want{rimshot::Vibro_Feedback::kKnockMs, rimshot::Vibro_Feedback::kBasketMs,
                                        rimshot::Vibro_Feedback::kBasketMs, rimshot::Vibro_Feedback::kBasketMs,
                                        rimshot::Vibro_Feedback::kPerfectBasketMs};
            EXPECT_EQ(platform(g).vibrations() - before, want.size());
            const std::vector<int>& got = buzzes(g);
            // Guards the line below, which steps back five places from the end and would run past
            // the start of a shorter list.
            ASSERT_GE(got.size(), want.size());
            // The recorder's list may hold buzzes from before play, so its last five entries are
            // compared, in order.
            EXPECT_EQ(std::vector<int>(got.end() - long(want.size()), got.end()), want);
        } else {
            // With the switch off the platform's count must not rise at all, for the knock or for
            // the baskets.
            EXPECT_EQ(platform(g).vibrations(), before);
        }
    }
}

TEST(Vibration, TheDriversCountFollowsTheSwitch) {
    // The stored key says mute, so 1 silences and 0 lets the buzz through. The count goes 0, 1
    // after a throw, stays 1 through a wrong tap and a muted throw, then reaches 2: the muted
    // throw is dropped, not made up later. The script ends by checking that reduced motion is
    // still off and that no slowed look is showing.
    const auto run = script_test::run_game_script(
        "launch\n"
        "until 5 screen == \"menu\"\n"
        "wait 1\n"
        "expect vibrations == 0\n"
        "click btn_Play\n"
        "event throw\n"
        "expect vibrations == 1\n"
        "event wrongtap\n"
        "expect vibrations == 1\n"
        "set mute_vibration int 1\n"
        "event throw\n"
        "expect vibrations == 1\n"
        "set mute_vibration int 0\n"
        "event throw\n"
        "expect vibrations == 2\n"
        "expect settings.reduced_motion == false\n"
        "expect slow_look.strength == 0\n");
    EXPECT_EQ(run.code, 0) << run.err;
}
