// The motion that answers play, through the real scenes and the frame loop: the callouts of
// perfect, clean and combo baskets (what they say, that they pop and go, and that over a whole
// seeded run they never draw over a ball or a basket), the net's swing and the rim's shake at
// a basket, and the knock's squash and flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/auto_player.h"
#include "endless_fixture.h"
#include "engine/core/object.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "game/Game_Events.h"
#include "game/feedback/Callout.h"
#include "game/field_layout.h"
#include "engine/core/rigidbody.h"
#include "game/playfield/TapBall.h"

namespace endless_test {
namespace {

using rimshot::Callout;

// Looks the instance up anew at each call, because the tests open a game of their own and a
// callout kept from an earlier one would be stale.
Callout& callout() {
    Callout* c = Callout::instance.get();
    EXPECT_TRUE(c) << "the feedback has a callout";
    return *c;
}

// Strict comparisons, so rectangles that merely touch do not overlap: with a = {0, 0, 2, 2} and b
// = {2, 0, 1, 1}, the test b.x < a.x + a.w is 2 < 2 and the answer is no.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The balls' and the shown baskets' world rectangles as they stand.
std::vector<engine::Rect> play_rects(const Endless& g) {
    std::vector<engine::Rect> out;
    for (const rimshot::TapBall* b : g.balls()) {
        const engine::Vec3 p = b->object().position();
        const float r = rimshot::scenes::field::kBallRadius;
        // The square around the ball, from its centre less the radius. Its corners reach past the
        // round ball, so a callout is kept a little farther off than the drawn circle needs.
        out.push_back({p.x - r, p.y - r, 2 * r, 2 * r});
    }
    for (const rimshot::Basket* k : g.baskets()) {
        std::vector<engine::SpriteRenderer*> parts;
        k->object().get_components_in_children(parts, false);
        // Fully transparent sprites cover nothing on screen and are left out; a half-faded one
        // still counts with its whole bounds.
        for (const engine::SpriteRenderer* s : parts)
            if (s->color.a > 0) out.push_back(s->world_bounds());
    }
    return out;
}

// Announces made-up baskets one after another in a single game and follows the word through three
// moments: one frame in, 0.3 s later and 0.6 s after that.
TEST(Callouts, APerfectBasketAndComboStepsAreCalledOutAndGo) {
    struct Case {
        bool perfect;
        int combo;
        bool clean;
        const char* word;  // "": none
    };
    // A perfect basket hides both the combo and the clean word, a combo is named from 2 up, and a
    // clean basket says SWISH with the combo behind it when there is one to name.
    const Case cases[] = {{true, 4, false, "PERFECT"},
                          {false, 3, false, "\u00d73"},
                          {false, 2, false, "\u00d72"},
                          {false, 1, false, ""},
                          {false, 0, false, ""},
                          {true, 4, true, "PERFECT"},  // perfect wins over a clean basket
                          {false, 1, true, "SWISH"},
                          {false, 0, true, "SWISH"},
                          {false, 3, true, "SWISH \u00d73"}};
    Endless g;
    g.open();
    g.start(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("perfect ") + (c.perfect ? "yes" : "no") + ", combo " + std::to_string(c.combo) +
                     (c.clean ? ", clean" : ", rim-and-in"));
        // The cases share one game, so the screen has to be clear of the last word before the next
        // is announced; otherwise a leftover word could pass for the new one.
        g.run_for(1.5f);
        ASSERT_FALSE(callout().Shown());
        // Raises the event directly instead of throwing a ball, which gives the exact perfect,
        // combo and clean values of the case without playing up to them.
        g.app->module<rimshot::Game_Events>().OnBasket.announce(c.perfect, c.combo, c.clean);
        g.frames(1);
        // An empty word starts with its terminating zero, so this is the branch for baskets that
        // must stay silent.
        if (!*c.word) {
            EXPECT_FALSE(callout().Shown());
            continue;
        }
        ASSERT_TRUE(callout().Shown());
        EXPECT_EQ(callout().Word(), c.word);
        const engine::Object& o = callout().txt_callout->object();
        // Read one frame after the announcement, while the pop is still near its largest; a longer
        // wait would let the scale ease back under 1.2.
        EXPECT_GT(o.local_scale().x, 1.2f) << "it pops in big";
        g.run_for(0.3f);
        EXPECT_NEAR(o.local_scale().x, 1.f, 0.05f) << "and settles at its size";
        EXPECT_TRUE(callout().Shown());
        g.run_for(0.6f);
        EXPECT_FALSE(callout().Shown()) << "gone within a moment";
    }
}

// With reduced motion the word still comes and goes, without its pop.
TEST(Callouts, ReducedMotionKeepsTheWordWithoutThePop) {
    Endless g;
    g.store.set_int("settings.reduced_motion", 1);
    g.open();
    g.start(true);
    g.run_for(1.5f);
    // The same basket as the first row of the table above, so the two tests differ in the setting
    // alone.
    g.app->module<rimshot::Game_Events>().OnBasket.announce(true, 4, false);
    g.frames(1);
    ASSERT_TRUE(callout().Shown());
    EXPECT_EQ(callout().Word(), "PERFECT");
    EXPECT_NEAR(callout().txt_callout->object().local_scale().x, 1.f, 0.01f) << "no pop";
    // Matches the 0.3 s and 0.6 s waits of the full-motion test: the word may not linger for want
    // of its pop.
    g.run_for(0.9f);
    EXPECT_FALSE(callout().Shown());
}

TEST(Callouts, OverASeededRunTheyNeverDrawOverABallOrABasket) {
    Endless g;
    g.open();
    // A fixed seed, set before the auto player begins, lets a failing frame be met again on
    // another run.
    g.app->random().reseed(7);
    rimshot::scenes::auto_player(*g.app, true, 1.f);
    int frames_shown = 0, perfects = 0;
    bool was_shown = false;
    // At most 9000 frames, which is 150 s at 60 frames a second, and fewer if the session ends
    // first.
    for (int i = 0; i < 150 * 60 && !g.gc().session_end; ++i) {
        g.frames(1);
        const bool shown = callout().Shown();
        // Counts a word on the frame it appears, not on the frames it stays up. A PERFECT that
        // replaces a word still showing is not counted, so the total is a lower bound.
        if (shown && !was_shown && callout().Word() == "PERFECT") ++perfects;
        was_shown = shown;
        if (!shown) continue;
        ++frames_shown;
        const engine::Rect c = callout().Drawn_Rect();
        // A shown word has to have some width, or the overlap checks below would be made against
        // an empty rectangle.
        ASSERT_GT(c.w, 0.f);
        // The rectangles are gathered again on each shown frame, since the balls and baskets may
        // have moved since the last one.
        for (const engine::Rect& r : play_rects(g))
            ASSERT_FALSE(overlap(c, r)) << "frame " << i << ": \"" << callout().Word() << "\" at " << c.x << "," << c.y
                                        << " " << c.w << "x" << c.h << " over " << r.x << "," << r.y << " " << r.w
                                        << "x" << r.h;
    }
    // These two totals keep the loop honest: a run in which no callout came up would pass the
    // overlap checks without testing anything.
    EXPECT_GT(perfects, 0) << "the run reached perfect mode and called it out";
    EXPECT_GT(frames_shown, 60);
}

// ---------------------------------------------------------------------------------------------
// The net and the rim

// A ball through a real basket swings its net (a rim-and-in one shakes the rim too), and both
// are back at rest, where they hung, before the basket is gone; reduced motion keeps a gentle
// sway of the net and no shake.
TEST(BasketMotion, TheNetSwingsAndTheRimShakesAfterABasketThenRest) {
    struct Case {
        const char* what;
        float from_front;
        bool reduced;
        bool shakes;
    };
    // Reduced motion takes the shake away from a rim-and-in basket, so just one of the four rows
    // expects it.
    const Case cases[] = {
        {"clean", 0.f, false, false},
        {"rim-and-in", Endless::kRimAndIn, false, true},
        {"clean, reduced motion", 0.f, true, false},
        {"rim-and-in, reduced motion", Endless::kRimAndIn, true, false},
    };
    using rimshot::Basket;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Endless g;
        // Stored before the game opens, so the scenes come up with the setting already in place.
        if (c.reduced) g.store.set_int("settings.reduced_motion", 1);
        g.open();
        g.calm();
        g.start(false);
        rimshot::TapBall& ball = *g.gc().ball;
        g.park(ball);
        Basket* basket = g.ready_basket();
        ASSERT_NE(basket, nullptr);
        // A plain pointer cannot tell that the basket has been destroyed. This reference turns
        // false then, and the loop asks it before touching the net and rim, which belong to the
        // basket.
        engine::Ref<Basket> ref(basket);
        engine::Object& net = basket->sRend_Net->object();
        engine::Object& rim = basket->sRend_Rim->object();
        // Taken before the ball drops, so the end of the test compares with where the parts really
        // hung and not with an assumed zero.
        const engine::Vec3 net_rest = net.local_position(), rim_rest = rim.local_position();
        ASSERT_TRUE(g.drop_into(ball, *basket, c.from_front));
        g.park(ball);
        float swing = 0, shake = 0, net_moved = 0;
        // 51 frames. The values are read before the frame is advanced, so the first reading is of
        // the state drop_into left behind.
        for (int i = 0; i < int(0.85f * 60); ++i) {
            ASSERT_TRUE(ref) << "the basket is still there";
            // The net swings to both sides, so the size of the swing is kept without its sign.
            swing = std::max(swing, std::fabs(ref->Swing()));
            shake = std::max(shake, std::fabs(ref->Shake()));
            net_moved = std::max(net_moved, (net.local_position() - net_rest).length());
            EXPECT_NEAR(rim.local_position().y, rim_rest.y + ref->Shake(), 1e-5f) << "the rim's picture shows it";
            g.frames(1);
        }
        // The largest swing allowed. The lower check asks for just 40 percent of it, as the
        // readings come once a frame and can miss the peak.
        const float most = c.reduced ? Basket::kSwingThrough * Basket::kReducedSwing : Basket::kSwingThrough;
        EXPECT_GT(swing, most * 0.4f) << "the net swings";
        EXPECT_LE(swing, most + 1e-3f);
        EXPECT_GT(net_moved, 0.f);
        if (c.shakes) EXPECT_GT(shake, 0.01f) << "the rim shakes";
        else EXPECT_EQ(shake, 0.f) << "the rim stays still";
        ASSERT_TRUE(ref);
        // Compared exactly: the motion has to end at zero, not just fade towards it.
        EXPECT_EQ(ref->Swing(), 0.f) << "at rest";
        EXPECT_EQ(ref->Shake(), 0.f) << "at rest";
        EXPECT_NEAR(net.local_rotation(), 0.f, 1e-4f);
        EXPECT_NEAR((net.local_position() - net_rest).length(), 0.f, 1e-4f);
        EXPECT_NEAR((rim.local_position() - rim_rest).length(), 0.f, 1e-5f);
    }
}

// ---------------------------------------------------------------------------------------------
// The knock

// A knock presses the ball flat along it, then stretches it, and it is round again within
// 0.15 s; a flash shows at the spot the finger struck and goes. Reduced motion keeps a small
// squash and no flash.
TEST(KnockMotion, AKnockSquashesAndStretchesTheBallAndFlashesAtItsSpot) {
    struct Case {
        bool reduced;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.reduced ? "reduced motion" : "full motion");
        Endless g;
        if (c.reduced) g.store.set_int("settings.reduced_motion", 1);
        g.open();
        g.calm();
        g.start(false);
        g.run_for(0.6f);
        rimshot::TapBall& ball = *g.gc().ball;
        g.place(ball, {0.5f, 3.f}, {0, 0}, 0);
        g.frames(1);
        // The ball has to start round, so that the extremes gathered below come from this knock.
        ASSERT_EQ(ball.Squash(), 0.f);
        const engine::Vec3 at = ball.object().position();
        // The finger lands 0.3 world units below the ball's centre, which sends the ball up and
        // puts the flash on its lower side.
        const engine::Vec2 finger = g.to_screen({at.x, at.y - 0.3f, 0});
        g.press(finger);
        float flat = 0, stretched = 0, flash = 0;
        engine::Vec2 flash_at{};
        // 12 frames are 0.2 s at 60 frames a second, enough for the squash, the stretch and the
        // return to round.
        for (int i = 0; i < 12; ++i) {
            // The finger stays down for one frame: the press is seen by the frame that ends step 0
            // and lifted before the one that ends step 1.
            if (i == 1) g.release(finger);
            // One signed value carries both shapes: below zero the ball is flat, above zero it is
            // stretched.
            flat = std::min(flat, ball.Squash());
            stretched = std::max(stretched, ball.Squash());
            if (ball.Contact_Flash() > flash) {
                flash = ball.Contact_Flash();
                // Kept relative to the ball and at the brightest reading, because the ball is
                // already moving and a world position would mix in its flight.
                flash_at = ball.sRend_contactFlash->object().position().xy() - ball.object().position().xy();
            }
            g.frames(1);
        }
        ASSERT_GT(ball.rb_ball->velocity().y, 1.f) << "knocked";
        // Scales both the least and the greatest depth allowed, so the reduced squash must still
        // be visible yet stay within its smaller limit.
        const float k = c.reduced ? rimshot::TapBall::kReducedSquash : 1.f;
        EXPECT_LT(flat, -0.5f * rimshot::TapBall::kSquashDepth * k) << "pressed flat";
        EXPECT_GT(stretched, 0.5f * rimshot::TapBall::kStretchDepth * k) << "then stretched";
        EXPECT_GE(flat, -rimshot::TapBall::kSquashDepth * k - 1e-4f);
        EXPECT_LE(stretched, rimshot::TapBall::kStretchDepth * k + 1e-4f);
        if (c.reduced) {
            EXPECT_EQ(flash, 0.f) << "no flash";
        } else {
            EXPECT_GT(flash, 0.5f);
            EXPECT_LT(flash_at.y, 0.f) << "on the side the finger struck";
        }
        EXPECT_EQ(ball.Squash(), 0.f) << "round again";
        EXPECT_EQ(ball.Contact_Flash(), 0.f);
        // The squash is drawn on a body object of its own. Its turn has to be undone as well as
        // its scale, or the ball would stay tilted along the last knock.
        const engine::Object& body = *ball.tr_body.get();
        EXPECT_NEAR(body.local_scale().x, 1.f, 1e-5f);
        EXPECT_NEAR(body.local_scale().y, 1.f, 1e-5f);
        EXPECT_NEAR(body.local_rotation(), 0.f, 1e-4f);
    }
}

}  // namespace
}  // namespace endless_test
