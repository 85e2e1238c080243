// Tap input through the real scene and frame loop: the strict tap area, wrong taps, the tap
// effect, knocking every ball in reach from one press point, readiness and delayed readiness.
#include <gtest/gtest.h>

#include "game/playfield/Input_Controller.h"
#include "game/playfield/Hit_Zone.h"
#include "game/RectGizmo.h"
#include "core_fixture.h"
#include "engine/core/object.h"
#include "engine/core/collider.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"
#include "engine/ui/ui.h"
#include "game/scene_context.h"

using core_test::Game;
using rimshot::Input_Controller;
using rimshot::RectGizmo;

namespace {

// The object is found by name and dereferenced without a check, so a scene holding Rect_Input must
// be loaded first. The reference dies with that scene; fetch it again after a load, as the
// scene-load test below does.
RectGizmo& tap_area(Game& g) { return *g.app->find("Rect_Input")->get_component<RectGizmo>(); }

}  // namespace

TEST(InputRect, CornersFollowTheObjectAndTheBorderIsOutside) {
    Game g;
    g.launch();
    g.frames(1);
    RectGizmo& r = tap_area(g);
    // Position (1, 2) with width 4 and height 2 spans x 1 ± 2 = -1..3 and y 2 ± 1 = 1..3. The
    // corners are listed from the top left through top right and bottom right to bottom left.
    r.object().set_position({1, 2, 0});
    r.width = 4;
    r.height = 2;
    const auto pts = r.Get_Points();
    EXPECT_EQ(pts[0], (engine::Vec3{-1, 3, 0}));
    EXPECT_EQ(pts[1], (engine::Vec3{3, 3, 0}));
    EXPECT_EQ(pts[2], (engine::Vec3{3, 1, 0}));
    EXPECT_EQ(pts[3], (engine::Vec3{-1, 1, 0}));
    const auto b = r.Get_Bounds();
    EXPECT_EQ(b.center, (engine::Vec3{1, 2, 0}));
    EXPECT_EQ(b.size, (engine::Vec3{4, 2, 1}));
    struct Case {
        engine::Vec2 p;
        bool inside;
    };
    // Four points sit exactly on an edge and must read as outside, so the comparison is strict on
    // each side. The points 0.001 away from an edge show that the answer changes there and nowhere
    // further in.
    for (const Case c : {Case{{1, 2}, true},
                         {{-1, 2}, false},
                         {{3, 2}, false},
                         {{1, 3}, false},
                         {{1, 1}, false},
                         {{-0.999f, 1.001f}, true},
                         {{2.999f, 2.999f}, true},
                         {{3.001f, 2}, false}})
        EXPECT_EQ(r.Is_InRect(c.p), c.inside) << c.p.x << ", " << c.p.y;
}

TEST(InputPress, APressOnTheBorderIsAWrongTapAndInsideIsNot) {
    Game g;
    g.launch();
    g.frames(1);
    auto& rec = g.take_over();
    // At 128 pixels a unit, a power of two, pixels convert to world units without rounding, so the
    // cases can use EXPECT_EQ. Pixel (767, 1281) gives x = 255 / 128 = 1.9921875 and y = 8 - 257 /
    // 128 = 5.9921875.
    g.dyadic_camera();
    RectGizmo& r = tap_area(g);
    // The area now covers x -2..2 and y 2..6. Pixel (768, 1536) is on its right edge, and (767,
    // 1281) is one pixel inside its top right corner.
    r.object().set_position({0, 4, 0});
    r.width = 4;
    r.height = 4;
    Input_Controller::instance->Set_Ready(true);
    // World point = ((px - 512) / 128, 8 + (1024 - py) / 128): every case lands exactly.
    struct Case {
        engine::Vec2 px;
        engine::Vec2 world;
        bool wrong;
    };
    const Case cases[] = {
        {{768, 1536}, {2, 4}, true},   // right border
        {{256, 1536}, {-2, 4}, true},  // left border
        {{512, 1280}, {0, 6}, true},   // top border
        {{512, 1792}, {0, 2}, true},   // bottom border
        {{767, 1281}, {1.9921875f, 5.9921875f}, false},
        {{257, 1791}, {-1.9921875f, 2.0078125f}, false},
        {{512, 900}, {0, 8.96875f}, true},  // far above
    };
    for (const Case& c : cases) {
        rec.calls.clear();
        // A ring can outlast the two frames of a tap. Without this wait the last case, a wrong
        // tap, would still see the ring of the inside press before it.
        g.let_tap_effect_fade();
        g.tap(c.px);
        const engine::Vec3 tp = Input_Controller::instance->tap_pos;
        EXPECT_EQ(tp.xy(), c.world) << c.px.x << ", " << c.px.y;
        EXPECT_FLOAT_EQ(tp.z, 0.f) << "presses meet the field 10 units in front of the camera";
        if (c.wrong) {
            EXPECT_EQ(rec.calls, std::vector<std::string>{"WrongTap"}) << c.world.x << ", " << c.world.y;
            EXPECT_FALSE(g.tap_effect_showing()) << c.world.x << ", " << c.world.y;
        } else {
            // take_over has cleared the field, so an inside press asks for the radius and then has
            // no ball to report.
            EXPECT_EQ(rec.calls, std::vector<std::string>{"Get_TapRadius"}) << c.world.x << ", " << c.world.y;
            EXPECT_TRUE(g.tap_effect_showing()) << c.world.x << ", " << c.world.y;
            EXPECT_EQ(g.tap_effect_pos().xy(), c.world) << "the effect stands at the press";
        }
    }
}

TEST(InputPress, APressWithNoBallInReachShowsOnlyTheTapEffect) {
    Game g;
    g.launch();
    g.frames(1);
    auto& rec = g.take_over();
    Input_Controller::instance->Set_Ready(true);
    // The ball is 3.5 across and 2 up from the press at (-1.5, 3), about 4.03 units away against a
    // tap radius of 1.5.
    rimshot::TapBall* far = g.spawn_ball({2, 5, 0}, true);
    g.frames(1);
    const engine::Vec3 press{-1.5f, 3, 0};
    g.tap(g.to_screen(press));
    EXPECT_EQ(rec.calls, std::vector<std::string>{"Get_TapRadius"});
    ASSERT_TRUE(g.tap_effect_showing());
    // This press goes through the scene's own camera to pixels and back, which may round, so the
    // position is compared with a tolerance.
    EXPECT_NEAR(g.tap_effect_pos().x, press.x, 1e-4f);
    EXPECT_NEAR(g.tap_effect_pos().y, press.y, 1e-4f);
    EXPECT_TRUE(g.sounds.empty());
    EXPECT_EQ(far->object().position(), (engine::Vec3{2, 5, 0}));
}

TEST(InputPress, OnePressKnocksEveryBallInReachFromTheSamePoint) {
    Game g;
    g.launch();
    g.frames(1);
    auto& rec = g.take_over();
    // The recorder only notes tapped balls by default; with this set it also calls Hit on each
    // with the press point, which is what moves them below.
    rec.knock = true;
    Input_Controller::instance->Set_Ready(true);
    rimshot::TapBall* left = g.spawn_ball({-0.3f, 3, 0}, false);
    rimshot::TapBall* right = g.spawn_ball({0.3f, 3, 0}, false);
    rimshot::TapBall* out_of_reach = g.spawn_ball({2.5f, 5.5f, 0}, false);
    // Balls that meet each other would push apart on their own; these are to move by the knock only.
    g.app->physics().ignore(left->c2d_ball.get(), right->c2d_ball.get());
    g.frames(1);
    // The press is about 0.58 units from the centres of the balls at (±0.3, 3) and about 3.9 from
    // the one at (2.5, 5.5), so a radius of 1.5 takes exactly two.
    g.tap(g.to_screen({0, 2.5f, 0}));
    ASSERT_EQ(rec.tapped.size(), 2u);
    // The order in which the two balls are reported is left open; they only have to be different
    // ones.
    EXPECT_NE(rec.tapped[0].get(), rec.tapped[1].get());
    EXPECT_EQ(rec.tap_points[0], rec.tap_points[1]);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Get_TapRadius", "BallTap", "BallTap"}));
    g.frames(1);
    // Both knocks start from one point midway below the pair, so the balls part: the left one goes
    // left, the right one right, and the left one is checked to rise.
    EXPECT_LT(left->rb_ball->velocity().x, -1.f);
    EXPECT_GT(right->rb_ball->velocity().x, 1.f);
    EXPECT_GT(left->rb_ball->velocity().y, 1.f);
    // spawn_ball leaves gravity at 0 unless told otherwise, so a ball that was not knocked keeps a
    // velocity of exactly zero.
    EXPECT_EQ(out_of_reach->rb_ball->velocity(), (engine::Vec2{0, 0}));
    EXPECT_EQ(g.hit_balls(), 2);
}

TEST(InputPress, PressesWhileNotReadyDoNothingAndHoldingDoesNotRepeat) {
    Game g;
    g.launch();
    g.frames(1);
    auto& rec = g.take_over();
    g.spawn_ball({0, 3, 0}, true);
    Input_Controller::instance->Set_Ready(false);
    g.tap(g.to_screen({0, 3, 0}));   // inside, on a ball
    g.tap(g.to_screen({0, 11, 0}));  // outside
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FALSE(g.tap_effect_showing());

    Input_Controller::instance->Set_Ready(true);
    // The recorder does not knock here and the ball hangs, so it stays under the finger. A press
    // that repeated while held would add calls during the 30 frames.
    g.press(g.to_screen({0, 3, 0}));
    g.frames(30);  // held for half a second
    g.release(g.to_screen({0, 3, 0}));
    g.frames(1);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Get_TapRadius", "BallTap"}));
}

TEST(InputReady, DelayedEnableRunsOnGameTime) {
    struct Case {
        float scale;
        float not_yet;
        float by;
    };
    const Case cases[] = {{1.f, 0.45f, 0.55f}, {0.5f, 0.95f, 1.05f}, {0.25f, 1.95f, 2.05f}};
    for (const Case& c : cases) {
        Game g;
        // Each scale gets a new game, so no time scale or pending request carries over from the
        // case before.
        g.launch();
        g.frames(1);
        Input_Controller& in = *Input_Controller::instance;
        in.Set_Ready(false);
        g.app->set_time_scale(c.scale);
        // The delay counts game time while run_for counts real time. At scale 0.25 the 0.5 s take
        // 0.5 / 0.25 = 2 s, hence the checks at 1.95 and 2.05.
        in.Set_ReadyDelayed(true, 0.5f);
        g.run_for(c.not_yet);
        EXPECT_FALSE(in.ready) << "scale " << c.scale;
        g.run_for(c.by - c.not_yet);
        EXPECT_TRUE(in.ready) << "scale " << c.scale;
    }
}

TEST(InputReady, EarlierDelayedRequestsStillLand) {
    Game g;
    g.launch();
    g.frames(1);
    Input_Controller& in = *Input_Controller::instance;
    in.Set_Ready(false);
    // Two requests are now pending: true at 0.5 s and false at 0.2 s. Neither the later request
    // nor the immediate Set_Ready(true) at 0.1 s cancels them, so the input reads false at 0.25 s
    // and true again at 0.55 s.
    in.Set_ReadyDelayed(true, 0.5f);
    in.Set_ReadyDelayed(false, 0.2f);
    g.run_for(0.1f);
    in.Set_Ready(true);
    g.run_for(0.15f);
    EXPECT_FALSE(in.ready) << "the 0.2 s request has landed";
    g.run_for(0.3f);
    EXPECT_TRUE(in.ready) << "the 0.5 s request has landed";
}

TEST(InputScene, TheInputFindsTheNewTapAreaAfterEverySceneLoad) {
    Game g;
    g.launch();
    g.frames(2);
    Input_Controller* in = Input_Controller::instance.get();
    // A Ref reads empty once its object is destroyed, so it can tell that the old area is gone
    // where a raw pointer could not.
    engine::Ref<RectGizmo> before = in->rectGizmo;
    ASSERT_TRUE(before);
    g.app->load_scene(rimshot::scenes::kMainScene);
    g.frames(1);
    EXPECT_EQ(Input_Controller::instance.get(), in) << "the input lives on across loads";
    EXPECT_FALSE(before) << "the old tap area went with its scene";
    ASSERT_TRUE(in->rectGizmo);
    EXPECT_EQ(in->rectGizmo.get(), &tap_area(g));
}

TEST(InputHitZone, AnInvisibleZoneCatchesPressesAndCanServeAsAButtonArea) {
    Game g;
    g.launch();
    g.frames(1);
    engine::App& app = *g.app;
    engine::Object* canvas = app.create_object("canvas");
    canvas->add_component<engine::RectTransform>();
    canvas->add_component<engine::Canvas>();
    auto make_rect = [&](const char* name, engine::Object* parent, engine::Vec2 pos) {
        engine::Object* o = app.create_object(name, parent);
        auto* rt = o->add_component<engine::RectTransform>();
        // With anchors and pivot at the lower left, the position is the rectangle's lower left
        // corner: the one at (100, 100) covers 100..300 both ways, and the one at (500, 100)
        // covers x 500..700.
        rt->set_anchors({0, 0}, {0, 0});
        rt->set_pivot({0, 0});
        rt->set_anchored_position(pos);
        rt->set_size_delta({200, 200});
        return o;
    };
    // A button under a blocker, and a button whose area is only an invisible zone.
    engine::Object* under = make_rect("under", canvas, {100, 100});
    under->add_component<engine::Image>();
    under->add_component<engine::Button>();
    engine::Object* blocker = make_rect("blocker", canvas, {100, 100});
    auto* zone = blocker->add_component<rimshot::Hit_Zone>();
    engine::Object* area = make_rect("area", canvas, {500, 100});
    area->add_component<rimshot::Hit_Zone>();
    auto* area_button = area->add_component<engine::Button>();
    g.frames(1);

    auto& ui = app.module<engine::UiSystem>();
    const float h = float(app.screen_height());
    EXPECT_FALSE(zone->draws_pixels());
    // Screen y runs down from the top, so h - 200 is 200 above the bottom edge. Here x = 200 falls
    // in the blocker, 600 in the area and 900 in neither.
    EXPECT_EQ(ui.raycast({200, h - 200}), zone);
    EXPECT_EQ(ui.button_at({200, h - 200}), nullptr) << "the zone blocks the button below";
    // The button has no image; the zone on its own object is enough to make it pressable.
    EXPECT_EQ(ui.button_at({600, h - 200}), area_button);
    EXPECT_EQ(ui.raycast({900, h - 200}), nullptr);
}
