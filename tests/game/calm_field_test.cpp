// The field around the ball in the real scenes: it goes calm at the end of a run (balls at
// rest, boosters gone, no sound from the field), boosters keep clear of the baskets' rims, a
// ball above the view shows its arrow at the top edge, and a level's counter card lets a ball
// behind it show through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/sSettings.h"
#include "level_fixture.h"
#include "game/field_layout.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect_transform.h"
#include "game/playfield/Ball_Marker.h"
#include "game/playfield/Ball_Multiplier.h"
#include "game/playfield/TapBall.h"
#include "modes/levels/Level_Card_Fade.h"

using endless_test::Endless;
using rimshot::TapBall;

namespace {

// Collects the boosters in play. A destroyed object can still be among the container's children
// for a while, so those on their way out are skipped; without a container the list is empty.
std::vector<rimshot::Ball_Multiplier*> tokens(Endless& g) {
    std::vector<rimshot::Ball_Multiplier*> out;
    if (engine::Object* c = rimshot::find_container(*g.app))
        for (engine::Object* o : c->children())
            if (!o->is_destroying())
                if (auto* m = o->get_component<rimshot::Ball_Multiplier>()) out.push_back(m);
    return out;
}

// Copies the positions out in the order of the list, so a later snapshot can be compared with this
// one ball by ball, by index.
std::vector<engine::Vec3> positions(const std::vector<TapBall*>& balls) {
    std::vector<engine::Vec3> out;
    for (TapBall* b : balls) out.push_back(b->object().position());
    return out;
}

// The distance from p to a basket's rim line, between its two rim ends.
float rim_distance(const rimshot::Basket& b, engine::Vec2 p) {
    const engine::Vec2 a = b.coll_a->object().position().xy(), z = b.coll_b->object().position().xy();
    const engine::Vec2 ab = z - a;
    // Projects p onto the rim line as a fraction of its length and holds it between the ends. With
    // a rim from (0, 0) to (2, 0) and p at (3, 1), t is 6 / 4 = 1.5, held to 1, so the distance is
    // taken from the end (2, 0): about 1.41. The two ends must lie apart, since the squared length
    // is the divisor.
    const float t = std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.f, 1.f);
    return (p - (a + ab * t)).length();
}

rimshot::Ball_Marker& marker(Endless& g) {
    engine::Object* o = g.app->find("Ball_Marks");
    EXPECT_TRUE(o) << "the field's marks of balls above the view";
    return *o->get_component<rimshot::Ball_Marker>();
}

// orthographic_size is half the height of the view, so it is added to the camera's centre.
float view_top(Endless& g) { return g.camera().object().position().y + g.camera().orthographic_size; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The calm after a run

TEST(CalmField, AtTheGameOverEveryBallComesToRestAndTheFieldPlaysNoMoreSound) {
    Endless g;
    g.open();
    g.calm();
    g.start(false);
    auto& gc = g.gc();
    // The run's last ball lands hard, to bounce on behind the card (and towards the ice).
    ASSERT_TRUE(gc.ball.get());
    g.place(*gc.ball, {0.3f, 1.2f}, {3, -14}, 1.f);
    // Steps one frame at a time for up to two seconds, so the loop stops on the very frame the
    // session ends.
    for (int i = 0; i < 120 && !gc.session_end; ++i) g.frames(1);
    ASSERT_TRUE(gc.session_end);
    g.frames(1);
    // Counted only after the end has had a frame to take effect: the sounds of the landing itself
    // are allowed, and later ones are not.
    const size_t sounds_at_end = g.sounds.size();
    const auto balls = g.balls();
    ASSERT_EQ(balls.size(), 1u);
    for (TapBall* b : balls) {
        EXPECT_TRUE(b->Is_Settling());
        EXPECT_FALSE(b->Is_Ready());
        EXPECT_FALSE(b->c2d_ball->enabled()) << "out of every contact";
    }
    // A ball may still move while it settles, so the resting positions are taken only once that
    // time has passed.
    g.run_for(TapBall::kSettleTime);
    const auto still = positions(balls);
    // Four seconds are compared frame by frame, so a ball that moved and came back would be caught
    // too. The sizes are checked first because the balls are paired by index.
    for (int i = 0; i < 4 * 60; ++i) {
        g.frames(1);
        const auto now = positions(g.balls());
        ASSERT_EQ(now.size(), still.size());
        for (size_t k = 0; k < now.size(); ++k) {
            ASSERT_FLOAT_EQ(now[k].x, still[k].x) << "frame " << i;
            ASSERT_FLOAT_EQ(now[k].y, still[k].y) << "frame " << i;
        }
    }
    EXPECT_EQ(g.sounds.size(), sounds_at_end) << "no sound from the field after the game over";
    for (TapBall* b : balls) {
        const engine::SpriteRenderer* body = b->object().get_component_in_children<engine::SpriteRenderer>();
        ASSERT_TRUE(body);
        EXPECT_LE(body->color.a, TapBall::kSettleAlpha + 1e-3f) << "faded";
    }
    EXPECT_EQ(g.screen(), "over");
}

TEST(CalmField, AtTheGameOverTheBoostersFadeOutAndNoBallTakesThem) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    // With one ball in play a booster comes every 15 s, so at 20.1 s the first is there and the
    // second, due at 30 s, is not.
    g.run_for(20.1f);
    ASSERT_EQ(tokens(g).size(), 1u);
    rimshot::Ball_Multiplier* token = tokens(g).front();
    auto* ring = token->object().find_child("ring")->get_component<engine::SpriteRenderer>();
    const float ring_alpha = ring->color.a;
    g.land(*g.gc().ball);
    // Long enough for the fade to have begun, but too short for it to finish: the token must still
    // be there to be looked at.
    g.frames(3);
    ASSERT_EQ(tokens(g).size(), 1u);
    EXPECT_FALSE(token->coll->enabled());
    EXPECT_LT(ring->color.a, ring_alpha) << "fading";
    // A ball reaching it meanwhile brings no ball in.
    const size_t before = g.balls().size();
    // Calls the handler by hand, so the token's own refusal is tested apart from its disabled
    // collider.
    token->on_trigger_enter(*g.gc().ball->c2d_ball);
    EXPECT_EQ(g.balls().size(), before);
    // The token may be gone after this, so neither it nor its ring is used again.
    g.run_for(rimshot::Ball_Multiplier::kFadeTime);
    EXPECT_TRUE(tokens(g).empty());
}

TEST(CalmField, ARunOfferedASecondChanceStaysInPlayAndAContinuePlaysOnWhereTheBallLies) {
    Endless g;
    // Stored before open(), so the game starts with this best. With it and the crossings below,
    // the first landing brings the offer; the landing after the continue brings none, and its ball
    // settles.
    g.store.set_int(rimshot::keys::kBest, 30);
    g.open();
    g.calm();
    g.start(true);
    auto& gc = g.gc();
    g.cross(25);
    TapBall* ball = gc.ball.get();
    ASSERT_TRUE(ball);
    g.land(*ball);
    ASSERT_TRUE(gc.session_end);
    // session_end is already true here, so it alone does not mean that the field goes calm: an
    // open offer holds that back.
    EXPECT_FALSE(ball->Is_Settling()) << "the offer is open: the run is not over yet";
    gc.Continue();
    EXPECT_TRUE(ball->Is_Ready());

    // A continue after the run had gone calm wakes its ball where it lay, still in play.
    g.land(*ball);
    ASSERT_TRUE(gc.session_end);
    ASSERT_TRUE(ball->Is_Settling());
    g.run_for(TapBall::kSettleTime);
    // A copy, not a reference, since the ball may move once it is awake.
    const engine::Vec3 lay = ball->object().position();
    gc.Continue();
    // Gives the woken ball time to touch the floor, which is when a wrongly counted landing would
    // end the session again.
    g.frames(2);
    EXPECT_TRUE(ball->Is_Ready());
    EXPECT_FALSE(gc.session_end) << "the floor it lay on is no new landing";
    // Only x is compared, as a ball back in play may move up or down at once.
    EXPECT_NEAR(ball->object().position().x, lay.x, 0.05f);
    // Settling switched the collider off; left off, the ball would be in play but touch nothing.
    EXPECT_TRUE(ball->c2d_ball->enabled());
}

TEST(CalmField, TheNextRunStartsAsEver) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    g.land(*g.gc().ball);
    g.replay();
    auto& gc = g.gc();
    ASSERT_EQ(g.balls().size(), 1u);
    // The ball that waits for the next start must carry nothing over from the one that settled: it
    // is ready, and its collider is on.
    TapBall* waiting = gc.ball.get();
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->Is_Ready());
    EXPECT_FALSE(waiting->Is_Settling());
    EXPECT_TRUE(waiting->c2d_ball->enabled());
    g.start(false);
    g.frames(30);
    // Read again from the controller, so the test does not rely on the start keeping the same
    // ball.
    TapBall* first = gc.ball.get();
    ASSERT_TRUE(first);
    // After half a second of play, a ball still within 0.5 of its starting height would mean it
    // was never released.
    EXPECT_GT(std::abs(first->object().position().y - rimshot::Game_Controller::kFirstBallPos.y), 0.5f)
        << "released into play with its kick";
    EXPECT_TRUE(first->Is_Ready());
    EXPECT_FALSE(first->Is_Settling());
}

TEST(CalmField, ALevelsEndSettlesItsBalls) {
    level_test::Levels g;
    g.open_levels();
    g.load(level_test::kHit);
    g.touch();
    ASSERT_TRUE(g.wait_end(30));
    // As at the game over, one frame lets the end take effect before the sounds are counted and
    // the balls looked at.
    g.frames(1);
    const size_t sounds_at_end = g.sounds.size();
    for (TapBall* b : g.level_balls()) EXPECT_TRUE(b->Is_Settling());
    g.run_for(TapBall::kSettleTime);
    const auto still = positions(g.level_balls());
    g.run_for(2.f);
    const auto now = positions(g.level_balls());
    ASSERT_EQ(now.size(), still.size());
    // Exact equality is meant: a settled ball is not moved at all, so there is no rounding to
    // allow for.
    for (size_t k = 0; k < now.size(); ++k) EXPECT_EQ(now[k].y, still[k].y);
    EXPECT_EQ(g.sounds.size(), sounds_at_end);
}

// ---------------------------------------------------------------------------------------------
// Boosters and rims

TEST(CalmField, SeededRunsBoostersNeverSitOnARim) {
    int spawns = 0, beside_basket = 0;
    for (uint64_t seed : {1u, 7u, 42u, 1234u}) {
        SCOPED_TRACE(seed);
        Endless g;
        // Four runs of 200 s make 48,000 frames, and nothing here looks at the picture, so drawing
        // them would only cost time.
        g.draw_frames = false;
        g.open();
        g.calm();
        // Reseeded after opening and just before the start, so random numbers used up by the
        // opening do not shift the run's own.
        g.app->random().reseed(seed);
        g.start(true);
        std::vector<const rimshot::Ball_Multiplier*> seen;
        // A booster every 15 s with one ball in play; the baskets change every 10 s.
        for (int i = 0; i < 200 * 60; ++i) {
            g.frames(1);
            for (rimshot::Ball_Multiplier* m : tokens(g)) {
                // Each booster is judged once, on the first frame it is seen, against the baskets
                // standing at that moment; baskets that change later are not held against it.
                if (std::find(seen.begin(), seen.end(), m) != seen.end()) continue;
                seen.push_back(m);
                ++spawns;
                const engine::Vec2 p = m->object().position().xy();
                bool near_one = false;
                for (rimshot::Basket* b : g.baskets()) {
                    // Measured to the nearest point of the rim line, not to the basket's centre. A
                    // booster within 2 units of some basket counts as a spawn where the clearance
                    // had something to do.
                    const float d = rim_distance(*b, p);
                    EXPECT_GE(d, rimshot::Game_Controller::kBoosterRimClearance - 1e-3f) << "at " << p.x << ", " << p.y;
                    near_one = near_one || d < 2.f;
                }
                beside_basket += near_one ? 1 : 0;
            }
        }
    }
    // At one every 15 s, a run of 200 s gives about 13 boosters and the four runs about 52. The
    // floor of 40 leaves room for late ones, and keeps the test from passing because hardly any
    // came.
    EXPECT_GE(spawns, 40);
    EXPECT_GT(beside_basket, 0) << "some spawns had a basket close by to keep clear of";
}

// ---------------------------------------------------------------------------------------------
// The mark of a ball above the view

TEST(CalmField, ABallAboveTheViewShowsItsArrowAtTheTopEdgeSmallerTheHigherItIs) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    ASSERT_TRUE(g.gc().ball.get());
    TapBall& ball = *g.gc().ball;
    rimshot::Ball_Marker& marks = marker(g);
    const float top = view_top(g);
    struct Case {
        float x, above;
    };
    // Starts above any scale expected, so the first case passes the comparison and sets the mark
    // for the next.
    float last_scale = 2.f;
    for (const Case c : {Case{-1.2f, 0.5f}, Case{0.4f, 2.f}, Case{2.f, 4.f}, Case{2.9f, 8.f}}) {
        SCOPED_TRACE(c.above);
        // The radius is added so that c.above is the gap between the top edge and the ball's
        // lowest point: at 0.5 the whole ball is out of view by half a unit.
        g.park(ball, {c.x, top + rimshot::scenes::field::kBallRadius + c.above});
        g.frames(1);
        engine::SpriteRenderer* arrow = marks.Arrow_Of(ball);
        ASSERT_TRUE(arrow);
        EXPECT_TRUE(arrow->enabled());
        const engine::Vec3 at = arrow->object().position();
        // The arrow stands over the ball's x until that passes max_x, and stops there.
        EXPECT_NEAR(at.x, std::min(c.x, marks.max_x), 1e-4f);
        EXPECT_LT(at.y, top) << "under the top edge";
        EXPECT_GT(at.y, top - 0.6f);
        const float s = arrow->object().local_scale().x;
        // Equal scales are allowed between neighbouring heights; only the check after the loop
        // demands that the highest ball's arrow is really smaller than full size.
        EXPECT_LE(s, last_scale);
        last_scale = s;
        const engine::Vec3 px = g.camera().world_to_screen(at);
        EXPECT_GT(px.y, 0) << "on the screen";
    }
    EXPECT_LT(last_scale, 1.f);
    // Back in view: no arrow at all.
    g.park(ball, {0.4f, top - 1.f});
    g.frames(1);
    EXPECT_FALSE(marks.Arrow_Of(ball));
    // The arrows stay in the list after use, so each must be switched off, not merely no longer
    // tied to the ball.
    for (const auto& a : marks.arrows) EXPECT_FALSE(a->enabled());
}

TEST(CalmField, AKnockedBallRisingOutOfViewIsMarkedThenNotWhenItFallsBack) {
    Endless g;
    g.open();
    g.calm();
    g.start(false);
    ASSERT_TRUE(g.gc().ball.get());
    TapBall& ball = *g.gc().ball;
    const float top = view_top(g);
    g.place(ball, {1.f, top - 1.f}, {0, 12}, 1.f);
    bool marked = false, back = false;
    for (int i = 0; i < 5 * 60 && !back; ++i) {
        g.frames(1);
        // Out means wholly above the edge: a ball with its centre over the top but its lower part
        // still in view gets no arrow. The next check holds in both directions, so the arrow must
        // come and go on the exact frame.
        const bool out = ball.object().position().y - rimshot::scenes::field::kBallRadius > top;
        EXPECT_EQ(marker(g).Arrow_Of(ball) != nullptr, out) << "frame " << i;
        marked = marked || out;
        // Counts only once the ball has been out, since it also starts near this height and the
        // loop could otherwise end before it ever left.
        back = marked && ball.object().position().y < top - 1.f;
    }
    EXPECT_TRUE(marked);
    EXPECT_TRUE(back);
}

// ---------------------------------------------------------------------------------------------
// The level's counter card

TEST(CalmField, TheLevelCardFadesWhileABallIsBehindItAndComesBack) {
    level_test::Levels g;
    g.open_levels();
    g.load(level_test::kHit);
    g.touch();
    g.frames(1);
    engine::Object* plate = g.app->find("goal_plate");
    ASSERT_TRUE(plate);
    auto* group = plate->get_component<engine::CanvasGroup>();
    auto* fade = plate->get_component<rimshot::Level_Card_Fade>();
    ASSERT_TRUE(group && fade);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    const engine::Rect card = plate->get_component<engine::RectTransform>()->screen_rect();
    // The card lives on the screen and the ball in the world, so the card's centre is turned into
    // a world position before the ball can be put behind it.
    const engine::Vec3 behind = g.camera().screen_to_world({card.center().x, card.center().y, 10});
    TapBall* ball = g.level_balls().front();
    // Keeps the parked ball from falling out from behind the card while the frames of the fade run
    // on.
    g.app->set_physics_paused(true);
    g.park(*ball, behind.xy());
    // The extra 0.05 s carries the fade past its end, so the alpha compared is the final one.
    g.run_for(rimshot::Level_Card_Fade::kFadeTime + 0.05f);
    EXPECT_TRUE(fade->Ball_Behind());
    EXPECT_NEAR(group->alpha, rimshot::Level_Card_Fade::kBehindAlpha, 1e-4f);
    g.park(*ball, {behind.x, behind.y - 3.f});
    // One frame is enough for the card to notice that the ball has left; its alpha needs
    // kReturnTime to come back, so that is checked later.
    g.frames(1);
    EXPECT_FALSE(fade->Ball_Behind());
    g.run_for(rimshot::Level_Card_Fade::kReturnTime + 0.05f);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
}
