// The endless play field through the real main scene and its physics: baskets and their
// schedule, throws through the hoop, the side walls, the backboard rule, the ice block, the
// ball multiplier and the score line with its wrong-tap warning.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/RectGizmo.h"
#include "game/sSettings.h"
#include "game/playfield/Score_Trigger.h"
#include "endless_fixture.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "game/playfield/Ball_Multiplier.h"
#include "game/playfield/Basket_Wall.h"
#include "game/playfield/Collider_Assistant.h"
#include "game/playfield/Ice.h"
#include "game/playfield/TapBall.h"
#include "features/progression/Challange_System.h"
#include "game/Skin_Controller.h"
#include "game/themes/Theme_Controller.h"

using endless_test::Endless;
using rimshot::Basket;
using rimshot::TapBall;

namespace {

constexpr float kTol = 1e-4f;

// A run whose waiting ball floats out of the way, with the real physics running.
void start_parked(Endless& g) {
    // The ball is parked straight after the start, with no frame in between, so it has no time to
    // fall onto the ice.
    g.open();
    g.calm();
    g.start(false);
    g.park(*g.gc().ball);
}

// Runs until the basket in play is up and its colliders are live (they wake 0.2 s after Show).
Basket* wait_for_basket(Endless& g, float limit = 12.f) {
    // Looks before it steps, so a basket that is already up costs no frame. The default 12 s gives
    // 720 frames, enough for the first basket at 5 s. The list is fetched again each frame because
    // baskets come and go. Returns null at the limit, so callers must check the result.
    for (int i = 0; i < int(limit * 60); ++i) {
        for (Basket* b : g.baskets())
            if (b->ready && b->coll_a && b->coll_a->enabled()) return b;
        g.frames(1);
    }
    return nullptr;
}

// The middle of a basket's rim.
engine::Vec2 hoop(const Basket& b) {
    // The two rim colliders sit at the ends of the hoop, so the mean of their positions is its
    // centre on either side of the field. Both colliders must exist.
    const engine::Vec3 a = b.coll_a->object().position(), z = b.coll_b->object().position();
    return {(a.x + z.x) / 2, (a.y + z.y) / 2};
}

int live_baskets(Endless& g) {
    // Differs from the size of g.baskets(), which still includes a hidden basket for about a
    // second until it is removed.
    int n = 0;
    for (Basket* b : g.baskets()) n += b->ready ? 1 : 0;
    return n;
}

std::vector<rimshot::Ball_Multiplier*> tokens(Endless& g) {
    // Looks at the direct children of the container and leaves out those already being destroyed,
    // so a token that was just used up is not counted. A token that is still fading out is listed.
    // Without a container the result is empty.
    std::vector<rimshot::Ball_Multiplier*> out;
    if (engine::Object* c = rimshot::find_container(*g.app))
        for (engine::Object* o : c->children())
            if (!o->is_destroying())
                if (auto* m = o->get_component<rimshot::Ball_Multiplier>()) out.push_back(m);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The basket schedule

TEST(EndlessField, FirstBasketAtFiveSecondsOnTheRightThenOneEveryTenSecondsAlternating) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    // Stops just short of the 5 s mark; the next step goes to 5.05 s. The tests of the schedule
    // bracket their marks like this to catch both an early and a late spawn.
    g.run_for(4.9f);
    EXPECT_TRUE(g.baskets().empty());
    g.run_for(0.15f);
    ASSERT_EQ(g.baskets().size(), 1u);
    Basket* first = g.baskets().front();
    EXPECT_NEAR(first->object().position().x, 2.35f, kTol) << "the first basket of the application is on the right";
    const float y = first->object().position().y;
    // The height varies between spawns, so a range is checked rather than one value.
    EXPECT_GE(y, 7.3f - kTol);
    EXPECT_LE(y, 10.3f + kTol);
    EXPECT_EQ(first->object().parent(), rimshot::find_container(*g.app)) << "a basket lives under the container";

    // With no throw each basket hides by itself after 10 s and the next one follows at once.
    const float sides[] = {-2.35f, 2.35f, -2.35f};
    // The swaps fall at 15, 25 and 35 s, and the sides are checked at about 15.1, 25.15 and 35.2
    // s. Counting live baskets leaves out the one that has just hidden.
    for (float x : sides) {
        g.run_for(9.9f);
        EXPECT_EQ(live_baskets(g), 1);
        g.run_for(0.15f);
        ASSERT_EQ(live_baskets(g), 1);
        for (Basket* b : g.baskets())
            if (b->ready) { EXPECT_NEAR(b->object().position().x, x, kTol); }
    }
    g.run_for(1.1f);
    EXPECT_EQ(g.baskets().size(), 1u) << "a hidden basket is gone a second later";
}

TEST(EndlessField, TheNextRunsFirstBasketContinuesTheAlternation) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    g.run_for(25.2f);  // right, left, right
    g.land(*g.gc().ball);
    // The side to use next outlives the run. Three baskets came up before the game over, so the
    // fourth, the first of the new run, is due on the left at -2.35.
    g.replay();
    g.start(true);
    g.run_for(5.1f);
    ASSERT_EQ(live_baskets(g), 1);
    for (Basket* b : g.baskets())
        if (b->ready) { EXPECT_NEAR(b->object().position().x, -2.35f, kTol); }
}

TEST(EndlessField, ABasketClearedAtTheGameOverHasNoSuccessor) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    g.run_for(5.1f);
    ASSERT_EQ(live_baskets(g), 1);
    g.land(*g.gc().ball);
    EXPECT_EQ(live_baskets(g), 0);
    // Two things are shown by the empty list: the hidden basket has been removed after its second,
    // and no successor came, which would have appeared at once and still be there.
    g.run_for(1.1f);
    EXPECT_TRUE(g.baskets().empty()) << "cleared while the controller was not ready: nobody was told";
}

TEST(EndlessField, MultipliersAfterTwentySecondsThenEveryFifteenWithAtMostTwoBalls) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    auto& gc = g.gc();
    g.run_for(19.9f);
    EXPECT_TRUE(tokens(g).empty());
    g.run_for(0.15f);
    ASSERT_EQ(tokens(g).size(), 1u);
    const rimshot::RectGizmo* area = gc.rect_BoostArea.get();
    // Points 0 and 2 are opposite corners, the upper left and the lower right, which is why x is
    // bounded from 0 to 2 and y from 2 to 0.
    const auto pts = area->Get_Points();
    const engine::Vec3 p = tokens(g).front()->object().position();
    EXPECT_GE(p.x, pts[0].x - kTol);
    EXPECT_LE(p.x, pts[2].x + kTol);
    EXPECT_GE(p.y, pts[2].y - kTol);
    EXPECT_LE(p.y, pts[0].y + kTol);

    // 15 s later with one ball: another one (untouched tokens stay).
    g.run_for(14.9f);
    EXPECT_EQ(tokens(g).size(), 1u);
    g.run_for(0.15f);
    EXPECT_EQ(tokens(g).size(), 2u);

    // With three balls none comes, and the timer starts over all the same. (Balls made
    // directly, away from the tokens: a multiplier's slow-down would stretch the schedule.)
    gc.Create_and_Get_Ball({-2, 4, 0});
    gc.Create_and_Get_Ball({2, 4, 0});
    ASSERT_EQ(gc.Get_ActiveBallCount(), 3);
    // Runs from about 35.1 s to 50.15 s, past the mark at 50 s, where three balls in play suppress
    // the token.
    g.run_for(15.05f);
    EXPECT_EQ(tokens(g).size(), 2u);
    // Two balls at the next mark: one comes.
    g.balls().back()->Hit_Out();
    // With the newest ball out, two are left. The skipped mark at 50 s restarted the timer, so the
    // next one is at 65 s: nothing yet at about 64.85 s, a token by 65.15 s.
    g.run_for(14.7f);
    EXPECT_EQ(tokens(g).size(), 2u);
    g.run_for(0.3f);
    EXPECT_EQ(tokens(g).size(), 3u);
}

TEST(EndlessField, AContinueRestartsTheSchedule) {
    Endless g;
    // The best score goes into the store before open(), so it is already there for whatever the
    // session reads while opening.
    g.store.set_int(rimshot::keys::kBest, 30);
    g.open();
    g.calm();
    g.start(true);
    auto& gc = g.gc();
    g.cross(25);
    // At 21 s the basket from the 15 s mark is up and the token from the 20 s mark is out, so the
    // clearing has one of each to remove.
    g.run_for(21.f);
    ASSERT_EQ(live_baskets(g), 1);
    ASSERT_EQ(tokens(g).size(), 1u);
    g.land(*gc.ball);
    gc.Continue();
    EXPECT_EQ(live_baskets(g), 0) << "the field is cleared";
    EXPECT_TRUE(tokens(g).empty());
    // Just over a second, long enough for the cleared basket to be removed. The waits then add up
    // from the continue: about 4.8 s with no basket, 5.07 s with one, 19.97 s with no token and
    // 20.12 s with one.
    g.frames(61);
    EXPECT_EQ(live_baskets(g), 0) << "the cleared basket asked for no successor";
    g.run_for(3.8f);
    EXPECT_EQ(live_baskets(g), 0);
    g.run_for(0.25f);
    EXPECT_EQ(live_baskets(g), 1) << "the first basket 5 s after the continue";
    g.run_for(14.9f);
    EXPECT_TRUE(tokens(g).empty());
    g.run_for(0.15f);
    EXPECT_EQ(tokens(g).size(), 1u) << "the first multiplier 20 s after the continue";
}

TEST(EndlessField, TheSpawnTimerStandsStillWhileTheRunIsNotReady) {
    Endless g;
    g.open();
    // Well past the 5 s at which a started run would have its first basket. The timer must read
    // exactly zero, so it does not even count up while waiting in the menu.
    g.run_for(8.f);
    EXPECT_TRUE(g.baskets().empty());
    EXPECT_FLOAT_EQ(g.gc().timer_generation, 0.f);
}

// ---------------------------------------------------------------------------------------------
// Throws

TEST(EndlessField, ABallThroughTheHoopScoresOnceEitherWay) {
    struct Case {
        const char* what;
        float from_dy;  // start height relative to the rim line
        float vy;       // vertical speed
        float gravity;
    };
    // The rising ball has no gravity and covers its 1.4 units at speed 7 in 0.2 s. The falling one
    // starts at rest and is pulled down by its gravity scale. Both are through well within the 90
    // frames allowed.
    const Case cases[] = {{"dropped in from above", 1.6f, 0.f, 1.7f}, {"knocked up from below", -1.4f, 7.f, 0.f}};
    for (const Case& c : cases) {
        Endless g;
        start_parked(g);
        Basket* b = wait_for_basket(g);
        ASSERT_NE(b, nullptr);
        // The basket destroys itself about a second after it hides. The Ref turns false at that
        // moment, while the plain pointer would dangle.
        engine::Ref<Basket> ref(b);
        const engine::Vec2 h = hoop(*b);
        TapBall* ball = g.gc().ball.get();
        const int before = g.gc().score;
        const int throws = g.stats().throw_count;
        g.place(*ball, {h.x, h.y + c.from_dy}, {0, c.vy}, c.gravity);
        for (int i = 0; i < 90 && ref->ready; ++i) g.frames(1);
        EXPECT_FALSE(ref->ready) << c.what;
        EXPECT_EQ(g.gc().score, before + 2) << c.what;
        EXPECT_EQ(g.stats().throw_count, throws + 1) << c.what;
        // The flash: the upper gradient lights in the lower one's colour and fades.
        const engine::SpriteRenderer* up = need(ref->sRend_GradUP.get());
        // Read in the frame where the loop stopped, while the flash is still bright; after more
        // frames the fade would bring it below one half.
        EXPECT_GT(up->color.a, 0.5f) << c.what;
        EXPECT_NEAR(up->object().local_scale().y, 0.55f, kTol);
        EXPECT_FLOAT_EQ(up->color.r, ref->sRend_GradDown->color.r);
        // The scored basket is hidden but not yet removed, so it and its successor are both
        // listed, with the newer one last.
        ASSERT_EQ(g.baskets().size(), 2u) << "the next basket comes at once";
        Basket* next = g.baskets().back();
        EXPECT_LT(next->object().position().x * ref->object().position().x, 0.f) << "on the other side";
        // Takes the ball out of the way for the second that follows, so that any further points
        // could come only from the hidden basket scoring again.
        g.park(*ball);
        g.run_for(1.05f);
        EXPECT_FALSE(ref) << "gone a second after hiding";
        EXPECT_EQ(g.gc().score, before + 2) << "scored once: " << c.what;
    }
}

TEST(EndlessField, ABallThatComesBackOutTheWayItWentInScoresNothing) {
    struct Case {
        const char* what;
        float stay;  // seconds spent inside the region
    };
    for (const Case& c : {Case{"dips in and bounces out", 0.f}, Case{"lingers inside", 1.5f}}) {
        Endless g;
        start_parked(g);
        Basket* b = wait_for_basket(g);
        ASSERT_NE(b, nullptr);
        const engine::Vec2 h = hoop(*b);
        TapBall* ball = g.gc().ball.get();
        const int before = g.gc().score;
        // Without gravity the ball moves only by the speeds set here. From 0.9 above the rim line
        // it sinks at 2 units per second to 0.12 above, which takes about 0.4 s.
        g.place(*ball, {h.x, h.y + 0.9f}, {0, -2.f}, 0);
        // Down until its centre is just above the rim line, inside the region...
        for (int i = 0; i < 60 && ball->object().position().y > h.y + 0.12f; ++i) g.frames(1);
        // With no speed and no gravity the ball hangs inside the region for the whole stay. The
        // second case shows that time spent inside earns nothing by itself.
        ball->rb_ball->set_velocity({0, 0});
        g.run_for(c.stay);
        // ...and back out above.
        ball->rb_ball->set_velocity({0, 3.f});
        g.run_for(0.5f);
        EXPECT_TRUE(b->ready) << c.what;
        EXPECT_EQ(g.gc().score, before) << c.what;
    }
}

TEST(EndlessField, ABasketWithoutAutoHideStaysUntilCleared) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    engine::Object* o = g.app->instantiate(g.gc().pref_BasketLeft, nullptr, {-2.35f, 8.f, 0});
    Basket* b = o->get_component<Basket>();
    // Cleared before Show(), so the basket never starts its stay with the automatic hiding in
    // force. The 12 s that follow exceed the usual 10 s.
    b->auto_hide = false;
    b->Show();
    g.run_for(12.f);
    EXPECT_TRUE(b->ready);
    // Reading b after this is still valid, because a hidden basket stays alive for about a second.
    g.land(*g.gc().ball);
    EXPECT_FALSE(b->ready) << "the game over clears it";
}

TEST(EndlessField, NothingEntersTheHoopWhileItGrows) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    // The basket comes up at 5 s and its colliders wake 0.2 s later. The first look at 5.05 s
    // falls into that gap, the second at 5.25 s lies after it.
    g.run_for(5.05f);
    ASSERT_EQ(g.baskets().size(), 1u);
    Basket* b = g.baskets().front();
    EXPECT_FALSE(b->coll_a->enabled());
    EXPECT_FALSE(b->coll_b->enabled());
    EXPECT_FALSE(b->coll_assist->this_collider->enabled());
    g.run_for(0.2f);
    EXPECT_TRUE(b->coll_a->enabled());
    EXPECT_TRUE(b->coll_assist->this_collider->enabled());
    EXPECT_NEAR(b->object().children().front()->local_scale().x, 1.f, 1e-3f) << "fully grown";
}

// ---------------------------------------------------------------------------------------------
// Walls and the backboard

TEST(EndlessField, OnlyBallsHittingASideWallCount) {
    Endless g;
    start_parked(g);
    const int hits = g.stats().hitWall_count;
    // Something that is not a ball, thrown at the right wall.
    engine::Object* crate = g.app->create_object("crate");
    crate->set_position({1.5f, 5.f, 0});
    auto* rb = crate->add_component<engine::Rigidbody>();
    // Without gravity the crate flies level. Its edge starts at 1.7 and the wall's inner face is
    // at 2.95, so at speed 8 it arrives in about 0.16 s, well inside the half second.
    rb->set_gravity_scale(0);
    crate->add_component<engine::BoxCollider>()->set_size({0.4f, 0.4f});
    rb->set_velocity({8, 0});
    g.run_for(0.5f);
    EXPECT_EQ(g.stats().hitWall_count, hits) << "a non-ball reports nothing";
    // A ball at the left wall.
    g.place(*g.gc().ball, {-1.5f, 5.f}, {-8, 0}, 0);
    g.run_for(0.5f);
    // Exactly one more, so the crate added nothing and the ball's single impact was counted once.
    EXPECT_EQ(g.stats().hitWall_count, hits + 1);
}

TEST(EndlessField, ABackboardStopsABallFromBelowOnItsWallSideOnly) {
    struct Case {
        rimshot::BasketSide side;
        float dx;  // ball x relative to the piece
        float vy;  // up from below (> 0) or down from above (< 0)
        bool stopped;
    };
    const Case cases[] = {
        {rimshot::BasketSide::Right, 0.3f, 6.f, true},    // from below, wall side
        {rimshot::BasketSide::Right, -0.3f, 6.f, false},  // from below, field side
        {rimshot::BasketSide::Right, 0.3f, -6.f, false},  // from above
        {rimshot::BasketSide::Left, -0.3f, 6.f, true},   {rimshot::BasketSide::Left, 0.3f, 6.f, false},
        {rimshot::BasketSide::Left, -0.3f, -6.f, false},
    };
    for (const Case& c : cases) {
        Endless g;
        start_parked(g);
        engine::Object* piece = g.app->create_object("piece");
        // The piece is 0.4 wide, so an offset of 0.3 puts the ball's centre beyond its edge and
        // the ball catches it with its flank. Both sides of the piece can be tried this way from
        // above and below.
        piece->set_position({0.5f, 8.f, 0});
        piece->add_component<engine::BoxCollider>()->set_size({0.4f, 0.4f});
        piece->add_component<rimshot::Basket_Wall>()->side = c.side;
        TapBall* ball = g.gc().ball.get();
        // Starts 1.2 units below the piece for an upward shot and 1.2 above it for a downward one.
        // Gravity is off, so a change of speed can come only from a contact.
        g.place(*ball, {0.5f + c.dx, 8.f - (c.vy > 0 ? 1.2f : -1.2f)}, {0, c.vy}, 0);
        bool touched = false;
        engine::Vec2 after{};
        for (int i = 0; i < 40; ++i) {
            g.frames(1);
            after = ball->rb_ball->velocity();
            // A vertical speed that has dropped to 0.5 or less in the original direction marks the
            // contact. The loop ends there so that the speed is judged right after the impact.
            if ((c.vy > 0 && after.y <= 0.5f) || (c.vy < 0 && after.y >= -0.5f)) {
                touched = true;
                break;
            }
        }
        // Without this a ball that flew past would still have its full speed and would pass as not
        // stopped.
        ASSERT_TRUE(touched);
        const float speed = after.length();
        if (c.stopped) EXPECT_LT(speed, 0.05f) << "side " << int(c.side) << " dx " << c.dx;
        else EXPECT_GT(speed, 0.5f) << "side " << int(c.side) << " dx " << c.dx << " vy " << c.vy;
    }
}

// ---------------------------------------------------------------------------------------------
// The ice block

TEST(EndlessField, TheFirstBallBreaksTheIceOnceGetsKickedAndNormalTimeReturns) {
    Endless g;
    g.open();
    g.calm();
    g.start(false);
    engine::Object* ice_obj = g.app->find("Ice");
    ASSERT_NE(ice_obj, nullptr);
    // The block removes itself after breaking, and the Ref is what lets the last check see that it
    // is gone.
    engine::Ref<rimshot::Ice> ice(ice_obj->get_component<rimshot::Ice>());
    EXPECT_TRUE(ice->Is_Solid());
    EXPECT_EQ(ice_obj->tag(), "Ice");
    EXPECT_EQ(ice_obj->layer(), g.app->physics().find_layer("Water"));
    g.run_for(0.5f);
    EXPECT_NEAR(ice->sRend_ice->color.a, 1.f, 0.01f) << "faded in";
    // A slowed clock is set by hand so that the return to 1 after the break can be seen; at normal
    // speed the check would prove nothing.
    g.app->set_time_scale(0.4f);
    TapBall* ball = g.gc().ball.get();
    g.sounds.clear();
    for (int i = 0; i < 600 && ice->Is_Solid(); ++i) g.frames(1);
    ASSERT_FALSE(ice->Is_Solid()) << "the waiting ball falls on the ice";
    EXPECT_FLOAT_EQ(g.app->time_scale(), 1.f);
    g.frames(1);  // the kick acts during the next physics step
    EXPECT_GT(ball->rb_ball->velocity().y, 10.f) << "kicked up";
    EXPECT_FALSE(ice->Is_Solid()) << "the waiting ball broke the block";
    int breaks = 0;
    // Counts the sounds in slot 5 at volume 0.25. The list was cleared after the run began, so
    // earlier sounds do not enter the count.
    for (const auto& s : g.sounds) breaks += (s.slot == 5 && std::fabs(s.volume - 0.25f) < kTol) ? 1 : 0;
    EXPECT_EQ(breaks, 1);
    EXPECT_GE(ice->tr_container->children().size(), 5u) << "shattered into pieces";
    EXPECT_FALSE(ice->sRend_ice->enabled());
    // The whole block's picture is switched off, but its object carries a body that has become
    // dynamic.
    EXPECT_EQ(need(ice->sRend_ice->object().get_component<engine::Rigidbody>())->body_type(),
              engine::BodyType::Dynamic);

    // The pieces melt from 0.6 s on and the block is gone 2 s after the break.
    g.run_for(1.7f);
    for (engine::Object* piece : ice->tr_container->children())
        EXPECT_LT(need(piece->get_component<engine::SpriteRenderer>())->material->tint.a, 0.1f);
    g.run_for(0.35f);
    EXPECT_FALSE(ice);
}

TEST(EndlessField, TwoBallsLandingOnTheIceTogetherBreakItOnce) {
    Endless g;
    g.open();
    g.calm();
    g.start(false);
    auto& gc = g.gc();
    // Provides the second ball; one frame is run before the list of balls is read.
    gc.BallMultiply_Process({-2, 9, 0});
    g.frames(1);
    auto balls = g.balls();
    ASSERT_EQ(balls.size(), 2u);
    engine::Ref<rimshot::Ice> ice(g.app->find("Ice")->get_component<rimshot::Ice>());
    g.sounds.clear();
    // Both balls get the same height, the same speed and no gravity, mirrored about the middle, so
    // they reach the block together. The sound count then shows that the second contact does not
    // break it again.
    g.place(*balls[0], {-0.4f, 2.6f}, {0, -3}, 0);
    g.place(*balls[1], {0.4f, 2.6f}, {0, -3}, 0);
    for (int i = 0; i < 60 && ice->Is_Solid(); ++i) g.frames(1);
    ASSERT_FALSE(ice->Is_Solid());
    int breaks = 0;
    for (const auto& s : g.sounds) breaks += s.slot == 5 ? 1 : 0;
    EXPECT_EQ(breaks, 1);
}

TEST(EndlessField, TheIceKeepsTheLookItWasMadeIn) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    rimshot::Ice* ice = g.app->find("Ice")->get_component<rimshot::Ice>();
    const engine::TextureId dark = ice->sp_dark.texture;
    EXPECT_EQ(ice->sRend_ice->sprite.texture, dark);
    // If both looks shared a texture, the check after the theme switch would hold whatever the ice
    // did.
    EXPECT_NE(ice->sp_light.texture, dark);
    rimshot::Theme_Controller::instance->Switch_Theme();
    g.frames(2);
    EXPECT_EQ(ice->sRend_ice->sprite.texture, dark);
}

// ---------------------------------------------------------------------------------------------
// The ball multiplier

TEST(EndlessField, ABallTouchingTheTokenBringsAnotherBallThere) {
    Endless g;
    start_parked(g);
    // Just past the 20 s mark of the first token. The parked ball has kept the run going without
    // touching anything.
    g.run_for(20.1f);
    ASSERT_EQ(tokens(g).size(), 1u);
    rimshot::Ball_Multiplier* token = tokens(g).front();
    EXPECT_EQ(token->visual->sprite.texture, rimshot::Skin_Controller::instance->currentSkin.sp_skinUI.texture)
        << "the token shows the ball in play";
    engine::Ref<rimshot::Ball_Multiplier> ref(token);
    // Copied now, because the token is destroyed on contact and its position is needed afterwards
    // for comparison with the new ball.
    const engine::Vec3 at = token->object().position();
    ASSERT_FLOAT_EQ(g.app->time_scale(), 1.f);
    // From 1.2 units below at 5 units per second, the ball reaches the token in about a quarter of
    // a second. The loop ends when the token is gone, before the new ball has moved far, so 0.5 is
    // enough tolerance for its x.
    g.place(*g.gc().ball, {at.x, at.y - 1.2f}, {0, 5}, 0);
    for (int i = 0; i < 60 && ref; ++i) g.frames(1);
    EXPECT_FALSE(ref) << "the token is used up";
    ASSERT_EQ(g.balls().size(), 2u);
    const engine::Vec3 fresh = g.balls().back()->object().position();
    EXPECT_NEAR(fresh.x, at.x, 0.5f);
    // The scale was checked to be 1 before the touch, so the low value after this wait comes from
    // the new ball's arrival.
    g.run_for(0.5f);
    EXPECT_LT(g.app->time_scale(), 0.25f) << "the new ball comes with a slow-down";
}

TEST(EndlessField, TheGameOverClearsTheTokens) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    g.run_for(20.1f);
    ASSERT_EQ(tokens(g).size(), 1u);
    rimshot::Ball_Multiplier* token = tokens(g).front();
    g.land(*g.gc().ball);
    g.frames(1);
    // It leaves with a fade: switched off at once, so no ball takes it meanwhile, then gone.
    ASSERT_EQ(tokens(g).size(), 1u);
    EXPECT_TRUE(token->Is_Leaving());
    EXPECT_FALSE(token->coll->enabled());
    // The fade must have run out before the token leaves the container; the extra 0.05 s covers
    // rounding to whole frames.
    g.run_for(rimshot::Ball_Multiplier::kFadeTime + 0.05f);
    EXPECT_TRUE(tokens(g).empty());
}

// ---------------------------------------------------------------------------------------------
// The score line

TEST(EndlessField, TheLineCountsABallLeavingUpwardWhileArmed) {
    struct Case {
        const char* what;
        float y;
        float vy;
        bool bounce;  // turns back up once inside
        int points;
    };
    // The direction in which the ball leaves decides, not the one in which it enters. The third
    // ball enters from above and still earns the point because it goes back out upward.
    const Case cases[] = {
        {"up through the line", 5.2f, 8.f, false, 1},
        {"down through the line", 7.2f, -8.f, false, 0},
        {"dips in from above and bounces back up", 6.9f, -2.f, true, 1},
    };
    for (const Case& c : cases) {
        Endless g;
        start_parked(g);
        const int crossings = g.stats().crossLine_count;
        TapBall* ball = g.gc().ball.get();
        g.place(*ball, {0.5f, c.y}, {0, c.vy}, 0);
        if (c.bounce) {
            // From 6.9 at 2 units per second the ball needs about 0.3 s to come down to 6.3,
            // inside the line's region. It then climbs at the same speed and is out again within
            // the 0.8 s below.
            for (int i = 0; i < 60 && ball->object().position().y > 6.3f; ++i) g.frames(1);
            ball->rb_ball->set_velocity({0, 2.f});
        }
        g.run_for(0.8f);
        EXPECT_EQ(g.gc().score, c.points) << c.what;
        // The statistic must grow by the same amount as the score, so a pass that earns nothing is
        // not recorded as a crossing either.
        EXPECT_EQ(g.stats().crossLine_count, crossings + c.points) << c.what;
    }
}

TEST(EndlessField, TheLineIsDisarmedOutsideARun) {
    Endless g;
    g.open();
    g.calm();
    rimshot::Score_Trigger* line = need(g.gc().score_line.get());
    EXPECT_FALSE(line->ready);
    EXPECT_FALSE(need(line->object().get_component<engine::Collider>())->enabled());
    // The same shot that earns a point during a run in the test above. Here the run has not
    // started, so it must pass unnoticed.
    g.place(*g.gc().ball, {0.5f, 5.2f}, {0, 8}, 0);
    g.run_for(0.8f);
    EXPECT_EQ(g.gc().score, 0);
    g.start(false);
    EXPECT_TRUE(line->ready);
    EXPECT_TRUE(need(line->object().get_component<engine::Collider>())->enabled());
}

TEST(EndlessField, WrongTapsKeepTheWarningUntilOneAndAHalfSecondsAfterTheLast) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    g.run_for(0.6f);
    rimshot::Score_Trigger* line = g.gc().score_line.get();
    EXPECT_FALSE(line->Is_WrongShown());
    // The tap is given in screen coordinates, so a point in the field above the line is converted
    // first.
    const engine::Vec2 above = g.to_screen({0, 9, 0});
    g.tap(above);
    EXPECT_TRUE(line->Is_WrongShown());
    g.run_for(0.4f);
    EXPECT_NEAR(line->sRend_LineWrong->color.a, 1.f, 0.01f);
    EXPECT_NEAR(line->sRend_zoneGrad->color.a, 0.25f, 0.01f);
    EXPECT_NEAR(line->tMesh_TapWrong->color.a, 1.f, 0.01f);  // the warning reads in full
    g.run_for(0.6f - 2 * core_test::Game::kDt);
    g.tap(above);  // 1 s after the first
    // This is about 2.4 s after the first tap. Had the second tap not restarted the 1.5 s, the
    // warning would already have faded out by 1.8 s.
    g.run_for(1.4f);
    EXPECT_TRUE(line->Is_WrongShown()) << "1.4 s after the second";
    EXPECT_NEAR(line->sRend_LineWrong->color.a, 1.f, 0.01f);
    // Brings the time since the second tap to 1.85 s, just past the 1.5 s hold and the 0.3 s fade.
    g.run_for(0.45f);
    EXPECT_FALSE(line->Is_WrongShown()) << "faded and off after 1.5 s + 0.3 s";
    EXPECT_FLOAT_EQ(line->tMesh_TapWrong->color.a, 0.f);
    EXPECT_FALSE(line->sRend_zoneGrad->enabled());
}

TEST(EndlessField, ALineColourChangeKeepsTheFadesAlpha) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    // Stops in the middle of the line's fade-in, where the alpha lies strictly between 0 and its
    // final 0.5.
    g.run_for(0.3f);
    rimshot::Score_Trigger* line = g.gc().score_line.get();
    const float a = line->sRend_Line->color.a;
    EXPECT_GT(a, 0.f);
    EXPECT_LT(a, 0.5f);
    // The colour passed in has an alpha of 1, which must be ignored: taking it over would make the
    // half-faded line jump to full strength.
    line->Set_Line_Color({1, 0, 0, 1});
    EXPECT_FLOAT_EQ(line->sRend_Line->color.a, a);
    EXPECT_FLOAT_EQ(line->sRend_Line->color.g, 0.f);
    // The fade finishes at 0.5 with the new red intact, so its later steps change the alpha and do
    // not bring back the old colour.
    g.run_for(1.f);
    EXPECT_NEAR(line->sRend_Line->color.a, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(line->sRend_Line->color.g, 0.f);
}

// On every screen shape from a 9:21 phone to a 4:3 landscape window, what the field draws
// reaches the sides of the view: the backdrop or what lies beyond the walls behind the play,
// the floor at the bottom. No band of the camera's bare colour is left at the sides. The wider
// shapes see the same field: the walls stay inside the view.
TEST(EndlessField, TheFieldReachesTheSidesOfEveryScreenShape) {
    // Comes to 3.05 units from the middle, the least that each side of the view must show.
    constexpr float field_wall_outer = 2.95f + 0.1f;  // the walls' inner faces and a little of the walls
    const std::pair<int, int> shapes[] = {{720, 1560},  {1080, 1920}, {1080, 2400}, {1536, 2048},
                                          {2048, 2732}, {1080, 2520}, {1920, 1440}, {2048, 1536}};
    for (const auto& [w, h] : shapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Endless g;
        g.launch(w, h);
        g.frames(2);
        const engine::Camera* cam = g.app->find_component<engine::Camera>();
        ASSERT_NE(cam, nullptr);
        const engine::Rect view = cam->world_view();
        // The pictures drawn behind everything: what covers each side of the view at mid-height
        // and at the floor.
        auto covered = [&](float x, float y) {
            for (const char* name : {"Backdrop", "Outside_Left", "Outside_Right", "floor"}) {
                const engine::Object* o = g.app->find(name);
                const auto* r = o ? o->get_component<engine::SpriteRenderer>() : nullptr;
                if (!r) continue;
                const engine::Rect b = r->world_bounds();
                if (x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h) return true;
            }
            return false;
        };
        // Samples near the bottom, in the middle and near the top, 0.01 inside each side edge. A
        // bare strip at the border would show there first.
        for (float y : {view.y + 0.2f, view.y + view.h / 2, view.y + view.h - 0.2f}) {
            EXPECT_TRUE(covered(view.x + 0.01f, y)) << "left side at y " << y;
            EXPECT_TRUE(covered(view.x + view.w - 0.01f, y)) << "right side at y " << y;
        }
        EXPECT_LE(view.x, -field_wall_outer) << "the left wall is in view";
        EXPECT_GE(view.x + view.w, field_wall_outer) << "the right wall is in view";
        // The y of the view is its lower edge, so it has to lie at or below 1.5.
        EXPECT_LE(view.y, 1.5f) << "the floor's top is in view";
    }
}
