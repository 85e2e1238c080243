// How play feels at its edges, through the real main scene and frame loop: the tap's reach
// at the floor, balls brought in by a multiplier staying in view, the game-over dimming
// clearing without a jump, a switch's icon always shaking back to its place, the slowed look
// coming and going with the slow-down, and the tutorial's hand keeping inside the walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/sSettings.h"
#include "modes/endless/Game_Controller.h"
#include "game/playfield/Score_Trigger.h"
#include "endless_fixture.h"
#include "engine/core/object.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/ui/ui.h"
#include "game/feedback/Effect_Manager.h"
#include "game/playfield/TapBall.h"
#include "game/field_layout.h"
#include "game/themes/Theme_Controller.h"
#include "game/playfield/Slow_Motion.h"
#include "features/tutorial/Tutor_Controller.h"

using endless_test::Endless;
using rimshot::TapBall;
namespace field = rimshot::scenes::field;

namespace {

/// The screen bounds of what an object draws, in world units (its sprite's corners).
struct Span {
    float left, right;
};
// The span is centred on the object's position and ignores rotation. The absolute scale keeps left
// below right for a mirrored object: a sprite 1 wide at x scale -0.8 reaches 0.4 to each side.
Span world_span(const engine::SpriteRenderer& r) {
    const engine::Vec3 p = r.object().position();
    const engine::Vec3 s = r.object().lossy_scale();
    const float half = r.sprite.world_size().x * std::abs(s.x) / 2;
    return {p.x - half, p.x + half};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reach

TEST(PlayReach, APressJustUnderABallAboutToLandKnocksItAndADeepOneInTheFloorIsWrong) {
    struct Case {
        float below;  // how far under the ball's centre the press lands
        bool knocks;
    };
    // The ball's centre is 0.45 over the floor's top edge when the press comes.
    const Case cases[] = {{0.3f, true}, {0.6f, true}, {0.85f, true}, {1.6f, false}};
    // Every case opens a game of its own, so a warning or a speed left by one press cannot decide
    // the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE("press " + std::to_string(c.below) + " under the ball");
        Endless g;
        g.open();
        g.calm();
        g.start(false);
        TapBall& b = *g.gc().ball;
        // The ball is parked through the wait for input, so it cannot come down and end the run
        // before the press.
        g.park(b);
        g.run_for(0.6f);  // the input takes presses half a second after the start
        // The height is the 0.45 named above, so the presses land 0.15 above the floor's top edge,
        // then 0.15, 0.4 and 1.15 under it. Three of the four cases therefore press inside the
        // floor, and only the deepest may count as wrong.
        const engine::Vec2 at{-1.2f, field::kFloorTop + field::kBallRadius + 0.1f};
        // The ball starts out moving down with a gap of 0.1 still under it, so an upward speed two
        // frames later tells that the press turned it round.
        g.place(b, at, {0, -0.5f}, 0);
        g.tap(g.to_screen({at.x, at.y - c.below, 0}));
        g.frames(2);
        // Both outcomes are checked against the same flag: a press that knocks the ball and also
        // shows the warning fails, and so does one that does neither.
        EXPECT_EQ(b.rb_ball->velocity().y > 0, c.knocks);
        EXPECT_EQ(g.gc().score_line->Is_WrongShown(), !c.knocks);
    }
}

TEST(PlayReach, ABallBroughtInByAMultiplierTopsOutUnderTheViewsTopEdge) {
    struct Case {
        engine::Vec2 token;
        int score;  // the run's feel stiffens with the score
    };
    // The cases use the top and left edges of the boost area because a token at the top leaves the
    // new ball the least room to rise. The higher scores repeat the check with a stiffer feel.
    const float top = field::kBoostCentre.y + field::kBoostSize.y / 2;
    const float left = field::kBoostCentre.x - field::kBoostSize.x / 2;
    const Case cases[] = {{{0, top}, 0}, {{left, top - 1}, 0}, {{0, top}, 60}, {{1.5f, field::kBoostCentre.y}, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE("token at " + std::to_string(c.token.y) + ", score " + std::to_string(c.score));
        Endless g;
        g.open();
        g.calm();
        g.start(false);
        g.park(*g.gc().ball);
        g.gc().Add_Score(c.score);
        const size_t before = g.balls().size();
        g.gc().BallMultiply_Process({c.token.x, c.token.y, 0});
        // This must hold before the next line, which takes the last ball in the list as the new
        // one.
        ASSERT_EQ(g.balls().size(), before + 1);
        TapBall& fresh = *g.balls().back();
        float peak = fresh.object().position().y;
        bool rose = false;
        // The loop follows the ball until it starts to fall, for 360 frames at most. A speed of
        // exactly zero keeps it going, so a ball that has not yet been kicked is still watched;
        // the rose flag then tells a real kick from a ball that merely hung still.
        for (int i = 0; i < 60 * 6 && fresh.rb_ball->velocity().y >= 0; ++i) {
            g.frames(1);
            peak = std::max(peak, fresh.object().position().y);
            rose = rose || fresh.rb_ball->velocity().y > 0;
        }
        EXPECT_TRUE(rose) << "the new ball is still kicked up";
        EXPECT_GT(peak, c.token.y + 0.5f);
        // The peak is that of the ball's centre, so the radius is added to compare its upper edge
        // with the view.
        EXPECT_LT(peak + field::kBallRadius, field::kViewTop) << "it stays on screen";
    }
}

// ---------------------------------------------------------------------------------------------
// Transitions

TEST(PlayTransitions, ReplayBrightensTheFieldBackWithoutAJumpAndTheDayDimmingKeepsItsHue) {
    for (const bool day : {false, true}) {
        SCOPED_TRACE(day ? "day" : "night");
        Endless g;
        g.open();
        g.calm();
        if (day) rimshot::Theme_Controller::instance->Switch_Theme();
        g.start(false);
        g.land(*g.gc().ball);
        rimshot::Effect_Manager& fx = g.fx();
        // A first run finished by day unlocks a ball: its popup takes the player to the menu,
        // and REPLAY under it takes no presses.
        const char* back = day ? "PopUp_SkinChallange2.btn_OK" : "btn_Replay";
        ASSERT_TRUE(g.wait_for_button(back, "over", 6)) << back;
        // This is a reference to the live renderer, so each later read of its colour gives the
        // current frame's value.
        const engine::SpriteRenderer& fade = *fx.sRend_Fade.get();
        const engine::Color hue = day ? fx.color_FadeLight : fx.color_FadeDark;
        EXPECT_NEAR(fade.color.r, hue.r, 1e-4f);
        EXPECT_NEAR(fade.color.g, hue.g, 1e-4f);
        EXPECT_NEAR(fade.color.b, hue.b, 1e-4f);
        if (day) { EXPECT_GT(hue.r, hue.b + 0.1f) << "a warm tone, not grey"; }
        const float dimmed = fade.color.a;
        // The step limit below is a share of this value, so a field that was hardly dimmed would
        // make that check meaningless.
        ASSERT_GT(dimmed, 0.3f);

        ASSERT_TRUE(g.click(back));
        float last = dimmed;
        int frames = 0;
        // The frame limit makes a dimming that never ends fail the check after the loop instead of
        // hanging the test.
        while (fx.Is_Dimmed() && frames < 120) {
            const float a = fade.color.a;
            // The first pass runs before any new frame, so a jump made by the click itself is
            // caught too. From an alpha of 0.6, for example, a step must stay under 0.15.
            EXPECT_LT(last - a, dimmed * 0.25f) << "frame " << frames;
            last = a;
            g.frames(1);
            ++frames;
        }
        EXPECT_GT(frames, 6) << "the field brightens over several frames";
        EXPECT_FALSE(fx.Is_Dimmed()) << "and the dimming is switched off once clear";
        EXPECT_FALSE(fx.sRend_Light->enabled());
    }
}

TEST(PlayTransitions, ASwitchPressedAgainWhileItsIconShakesLeavesTheIconInItsPlace) {
    struct Case {
        const char* button;
        const char* icon;
        std::vector<int> gaps;  // frames between the presses
    };
    const Case cases[] = {
        {"btn_Sound", "img_audio", {2}},
        {"btn_Vibro", "img_vibro", {5, 1}},
        {"btn_Motion", "img_motion", {3, 2}},
        {"btn_Theme", "img_theme", {1, 1, 1, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Endless g;
        g.open();
        g.run_for(1.f);  // the switches have slid in
        engine::Object* icon = g.app->find(c.icon);
        ASSERT_NE(icon, nullptr);
        auto* rt = icon->get_component<engine::RectTransform>();
        // The resting place is copied before the first press; read during a shake, it would be an
        // offset position.
        const engine::Vec2 home = rt->anchored_position();
        ASSERT_TRUE(g.click(c.button));
        bool moved = false;
        // There is one press more than there are gaps: {1, 1, 1, 9} makes five presses, the last
        // of them nine frames after the fourth.
        for (int gap : c.gaps) {
            for (int i = 0; i < gap; ++i) {
                g.frames(1);
                // Movement is noted between the presses because an icon that never shook would
                // also pass the final position check.
                moved = moved || rt->anchored_position() != home;
            }
            ASSERT_TRUE(g.click(c.button));
        }
        EXPECT_TRUE(moved) << "the icon shook";
        g.run_for(1.f);
        EXPECT_NEAR(rt->anchored_position().x, home.x, 1e-3f);
        EXPECT_NEAR(rt->anchored_position().y, home.y, 1e-3f);
    }
}

// ---------------------------------------------------------------------------------------------
// The slowed look and the hand

TEST(PlaySlowMotion, TheSlowedLookComesWithTheSlowDownAndIsNotDrawnOtherwise) {
    Endless g;
    g.open();
    rimshot::Slow_Motion& zone = g.zone();
    const engine::SpriteRenderer& shade = *zone.sRend_Vignette.get();
    const engine::SpriteRenderer& edge = *zone.sRend_Edge.get();
    g.start(false);
    EXPECT_FALSE(shade.enabled()) << "nothing is drawn before the game slows";
    EXPECT_FALSE(edge.enabled());
    TapBall& b = *g.gc().ball;
    // The ball comes down by itself here, and the assertion after the loop reports a slow-down
    // that did not begin within 240 frames.
    for (int i = 0; i < 240 && !zone.Is_Slowed(); ++i) g.frames(1);
    ASSERT_TRUE(zone.Is_Slowed());
    // The extra 0.05 seconds carries the clock past the end of the fade-in, where the strength has
    // to read 1.
    g.run_for(rimshot::Slow_Motion::kLookInSeconds + 0.05f);
    EXPECT_NEAR(zone.Look_Strength(), 1.f, 1e-3f);
    EXPECT_TRUE(edge.enabled());
    EXPECT_NEAR(edge.object().position().y, zone._topY, 1e-4f) << "the line shows the zone's edge";

    // The ball has moved since the run began, so the press is aimed from its present position.
    // Knocking it is what ends the slow-down.
    g.tap(g.to_screen(b.object().position() + engine::Vec3{0, -0.3f, 0}));
    ASSERT_FALSE(zone.Is_Slowed());
    for (int i = 0; i < 60 && shade.enabled(); ++i) g.frames(1);
    EXPECT_FALSE(shade.enabled()) << "the look fades and is switched off";
    EXPECT_FALSE(edge.enabled());
    // The comparison is exact, since a small remaining strength would mean the look is still
    // faintly on.
    EXPECT_EQ(zone.Look_Strength(), 0.f);
}

TEST(PlaySlowMotion, TheTapLabelStaysClearOfEachStagesEdgeLineTheScoreLineAndTheWarningOnEveryScreen) {
    struct Stage {
        int score;  // the run's score that sets the stage
        int mode;
    };
    // Each score is one that puts the run in the stage beside it, which the mode check below
    // confirms before anything is measured.
    const Stage stages[] = {{0, 1}, {10, 2}, {30, 3}, {50, 4}};
    struct Screen {
        int w, h;
    };
    // The first two screens share the 9:16 shape at different sizes; the third is taller, at 1:2,
    // which shifts the layout's proportions.
    for (const Screen sc : {Screen{720, 1280}, Screen{1080, 1920}, Screen{1080, 2160}}) {
        for (const Stage& st : stages) {
            SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h) + ", stage " + std::to_string(st.mode));
            Endless g;
            g.open(sc.w, sc.h);
            g.start(false);
            if (st.score > 0) g.gc().Add_Score(st.score);
            rimshot::Slow_Motion& zone = g.zone();
            ASSERT_EQ(zone.Get_Mode(), st.mode);
            for (int i = 0; i < 60 * 6 && !zone.Is_Slowed(); ++i) g.frames(1);
            ASSERT_TRUE(zone.Is_Slowed());
            g.run_for(rimshot::Slow_Motion::kLookInSeconds);
            // The overlap checks would prove little if the edge line were not being drawn.
            ASSERT_TRUE(zone.sRend_Edge->enabled());

            const rimshot::Score_Trigger& line = *g.gc().score_line;
            const endless_test::Box label = g.text_box(*line.tMesh_TapArea);
            const endless_test::Box warning = g.text_box(*line.tMesh_TapWrong);
            EXPECT_FALSE(label.overlaps(g.sprite_box(*zone.sRend_Edge))) << "the zone's edge line";
            EXPECT_FALSE(label.overlaps(g.sprite_box(*line.sRend_Line))) << "the score line";
            EXPECT_FALSE(label.overlaps(warning)) << "the wrong-tap warning";
            // Screen y grows downwards, so y1 is a box's lower edge and y0 its upper one. Above
            // therefore means that the upper thing's y1 is the smaller number.
            EXPECT_LT(warning.y1, g.sprite_box(*line.sRend_Line).y0) << "the warning stands above the line";
            EXPECT_LT(label.y1, g.to_screen({0, field::kFloorTop, 0}).y) << "the label stands above the floor";
        }
    }
}

TEST(PlaySlowMotion, TheHandUnderABallAtEitherWallStaysInsideTheWallsAndPointsAtIt) {
    struct Case {
        float x;
        bool turned;
    };
    // Only the balls far to the right expect a turned hand: 1.5 does not, 2.2 does, and -2.5 by
    // the left wall does not either.
    const Case cases[] = {{0.f, false}, {-2.5f, false}, {1.5f, false}, {2.2f, true}, {2.55f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ball at x " + std::to_string(c.x));
        Endless g;
        g.open();
        g.calm();
        g.start(false);
        rimshot::Tutor_Controller& tutor = g.tutor();
        tutor.Start_Tutor(false);
        TapBall* b = g.gc().ball.get();
        g.place(*b, {c.x, 7.5f}, {0, 0});
        for (int i = 0; i < 180 && !tutor.Is_HandVisible(); ++i) g.frames(1);
        ASSERT_TRUE(tutor.Is_HandVisible());
        // Through the hand's whole pulse.
        for (int i = 0; i < 24; ++i) {
            g.frames(1);
            // The bounds are measured afresh each frame, because the pulse can change them and a
            // single reading could miss its widest moment.
            const Span s = world_span(*tutor.tr_hand->get_component<engine::SpriteRenderer>());
            EXPECT_GE(s.left, -field::kWallInner - 1e-3f);
            EXPECT_LE(s.right, field::kWallInner + 1e-3f);
        }
        EXPECT_EQ(tutor.Is_HandTurned(), c.turned);
        // The circle's position stands for the fingertip. Checking it as well as the walls catches
        // a hand that stays inside only by drifting away from its ball.
        const float tip = tutor.sRend_Circle->object().position().x;
        EXPECT_NEAR(tip, b->object().position().x, 0.45f) << "the fingertip stays under the ball";
    }
}
