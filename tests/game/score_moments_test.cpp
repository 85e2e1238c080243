// How the score looks and feels through a real endless run: the faint number behind the field
// stays between the walls whatever its length and leaves with the game over, passing the best
// gives one "NEW BEST" moment with its sound, a game over with a new best marks the score card,
// and the floating plus-scores show above the ball, clear of each other and over the baskets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/sSettings.h"
#include "endless_fixture.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gfx.h"
#include "engine/core/object.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "game/feedback/Effect_Manager.h"
#include "game/feedback/Text_Outline.h"
#include "game/playfield/TapBall.h"
#include "game/field_layout.h"
#include "game/art/palette.h"
#include "game/feedback/sounds.h"
#include "game/themes/Theme_Controller.h"

using endless_test::Box;
using endless_test::Endless;

namespace {

int new_best_sounds(const Endless& g) {
    return int(std::count_if(g.sounds.begin(), g.sounds.end(),
                             [](const core_test::Sound& s) { return s.slot == rimshot::scenes::sounds::kNewBest; }));
}

// A run started from the menu in the night (1) or day (-1) look, held still.
void start_in_look(Endless& g, int look) {
    g.open();
    g.calm();
    if (look == -1) rimshot::Theme_Controller::instance->Switch_Theme();
    g.start(true);
}

bool flash_shown(const Endless& g) { return g.fx().NewBest_Shown(); }

bool card_marked(const Endless& g) {
    const engine::Object* mark = g.gc().go_NewBest.get();
    return mark && mark->active_in_hierarchy();
}

// Where a text draws, its outline included.
Box drawn_box(Endless& g, const engine::WorldText& t) {
    const auto* rim = t.object().get_component<rimshot::Text_Outline>();
    return g.text_box(t, rim ? rim->width : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The new best

TEST(ScoreMoments, PassingTheBestOfTheRunStartShowsOneMomentAndMarksTheCard) {
    struct Case {
        int stored;   // -1: no best stored yet (a first run)
        int points;   // crossings of the run, one point each
        bool moment;  // the flash and its sound, once
    };
    const Case cases[] = {
        {-1, 6, false},  // nothing to pass on a first run, though the run's score is stored
        {0, 3, false},  {10, 9, false}, {10, 10, false},  // a tie passes nothing
        {10, 11, true}, {10, 40, true},                   // far past the best: still one moment
    };
    for (const Case& c : cases) {
        Endless g;
        if (c.stored >= 0) g.store.set_int(rimshot::keys::kBest, c.stored);
        g.open();
        g.calm();
        g.start(true);
        const std::string what = "best " + std::to_string(c.stored) + ", " + std::to_string(c.points) + " points";
        // Points one at a time; a moment that shows is let fade before the next point.
        int moments = 0;
        for (int i = 0; i < c.points; ++i) {
            g.cross(1);
            g.frames(2);
            if (!flash_shown(g)) continue;
            ++moments;
            g.run_for(2.f);
        }
        EXPECT_EQ(moments, c.moment ? 1 : 0) << what;
        EXPECT_EQ(new_best_sounds(g), c.moment ? 1 : 0) << what;
        EXPECT_FALSE(card_marked(g)) << what << ": the mark waits for the game-over screen";

        g.land(*g.gc().ball);
        ASSERT_TRUE(g.wait_for_button("btn_Replay", "over")) << what;
        EXPECT_EQ(card_marked(g), c.moment) << what;
        g.hold(false);
        g.replay();
        EXPECT_FALSE(card_marked(g)) << what << ": the next run starts unmarked";
    }
}

TEST(ScoreMoments, EachRunThatPassesTheBestHasItsOwnMoment) {
    Endless g;
    g.store.set_int(rimshot::keys::kBest, 4);
    g.open();
    g.calm();
    struct Run {
        int points;
        bool moment;
    };
    // The best grows with each run that passes it: 4, then 6; a run of 5 passes nothing.
    const Run runs[] = {{6, true}, {5, false}, {8, true}};
    int sounds = 0;
    for (const Run& r : runs) {
        g.start(true);
        g.cross(r.points);
        g.frames(2);
        EXPECT_EQ(flash_shown(g), r.moment) << r.points << " points";
        sounds += r.moment ? 1 : 0;
        EXPECT_EQ(new_best_sounds(g), sounds) << r.points << " points";
        g.land(*g.gc().ball);
        ASSERT_TRUE(g.wait_for_button("btn_Replay", "over"));
        EXPECT_EQ(card_marked(g), r.moment) << r.points << " points";
        g.hold(false);
        g.replay();
        g.run_for(2.f);
    }
}

// ---------------------------------------------------------------------------------------------
// The faint score number

TEST(ScoreMoments, TheScoreNumberStaysBetweenTheWallsAndLeavesWithTheGameOver) {
    Endless g;
    g.open();
    g.calm();
    g.start(true);
    const engine::WorldText& t = *g.gc().tmesh_score;
    const float left = g.to_screen({-rimshot::scenes::field::kWallInner, 0, 0}).x;
    const float right = g.to_screen({rimshot::scenes::field::kWallInner, 0, 0}).x;
    float one_digit = 0;
    // Crossings up to each score; the number is checked as it shows.
    int score = 0;
    for (int target : {7, 88, 1000}) {
        g.cross(target - score);
        score = target;
        // At the height of its pulse and once it has settled.
        g.run_for(0.1f);
        const Box pulsed = drawn_box(g, t);
        EXPECT_GT(pulsed.x0, left) << target;
        EXPECT_LT(pulsed.x1, right) << target;
        g.run_for(0.4f);
        ASSERT_EQ(t.text, std::to_string(target));
        const Box b = drawn_box(g, t);
        EXPECT_GT(b.x0, left) << target;
        EXPECT_LT(b.x1, right) << target;
        const float px = t.drawn_size_px(g.app->module<engine::Renderer>(), g.camera());
        if (target == 7) one_digit = px;
        if (target == 88) {
            EXPECT_FLOAT_EQ(px, one_digit) << "two digits keep the full size";
        } else if (target == 1000) {
            EXPECT_FLOAT_EQ(px, one_digit) << "four digits still fit at the full size";
        }
    }
    // A number wider than the field between its walls (no run reaches it, but nothing bounds a
    // run's score) shrinks to stay between them.
    g.gc().tmesh_score->text = "88888888";
    g.run_for(0.1f);
    const Box wide = drawn_box(g, t);
    EXPECT_GT(wide.x0, left);
    EXPECT_LT(wide.x1, right);
    EXPECT_LT(t.drawn_size_px(g.app->module<engine::Renderer>(), g.camera()), one_digit) << "eight digits shrink";
    g.land(*g.gc().ball);
    g.run_for(1.2f);
    EXPECT_FLOAT_EQ(t.color.a, 0.f) << "the game-over card shows the score; the field's number has gone";
}

// The number is the run's only running score: at rest it reads on its court (3:1, large text) from
// the top of the field to the floor, in both looks, yet stays well below the interface's words, so
// it never outshouts the play. Before the first point it already shows at that colour.
TEST(ScoreMoments, TheScoreNumberReadsOnBothCourtsAndStaysBelowTheirWords) {
    namespace palette = rimshot::scenes::palette;
    auto channel = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    auto luminance = [&](engine::Color c) {
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    auto contrast = [&](engine::Color a, engine::Color b) {
        const float la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
    };
    for (int look : {1, -1}) {
        SCOPED_TRACE(look == 1 ? "night" : "day");
        const palette::Look& p = look == 1 ? palette::dark() : palette::light();
        Endless g;
        start_in_look(g, look);
        g.run_for(1.2f);  // the number has faded in for play
        const engine::Color before = g.gc().tmesh_score->color;
        g.cross(3);
        g.run_for(1.f);
        const engine::Color rest = g.gc().tmesh_score->color;
        EXPECT_NEAR(before.a, rest.a, 0.01f) << "the 0 before the first point is as legible as the rest";
        for (engine::Color sky : {p.sky_top, p.sky_bottom}) {
            const engine::Color drawn = engine::lerp(sky, rest, rest.a);
            const float ratio = contrast(drawn, sky);
            EXPECT_GE(ratio, 3.f) << "the resting number on the court";
            EXPECT_LT(ratio, 0.5f * contrast(p.text, sky)) << "the number is quieter than the court's words";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The floating plus-scores

TEST(ScoreMoments, PlusScoresOfOneMomentShowAboveTheBallAndClearOfEachOtherOnEveryScreen) {
    struct Screen {
        int w, h;
    };
    for (const Screen sc : {Screen{720, 1280}, Screen{1080, 1920}, Screen{1080, 2160}}) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        Endless g;
        g.open(sc.w, sc.h);
        g.calm();
        g.start(true);
        rimshot::TapBall& ball = *g.gc().ball;
        g.place(ball, {0.5f, 7.f}, {0, 0}, 0);
        // A throw and two crossings in the same frame, all where the ball is, and a fourth
        // score just beside it (another ball's, say) a few frames later.
        g.gc().Throw_Process(&ball);
        g.gc().CrossLine_Process(ball.object().position());
        g.gc().CrossLine_Process(ball.object().position());
        g.frames(1);
        const float ball_top =
            g.to_screen(ball.object().position() + engine::Vec3{0, rimshot::scenes::field::kBallRadius, 0}).y;
        auto showing = [&] {
            std::vector<Box> boxes;
            for (const auto& ref : g.fx().arr_text)
                if (const engine::WorldText* t = ref.get(); t && t->color.a > 0) boxes.push_back(drawn_box(g, *t));
            return boxes;
        };
        ASSERT_EQ(showing().size(), 3u);
        for (const endless_test::Box& b : showing()) EXPECT_LT(b.y1, ball_top + 1) << "a text is drawn over the ball";
        g.frames(5);
        g.fx().Do_ScoreEffect(12, ball.object().position() + engine::Vec3{0.6f, 0.1f, 0}, engine::Color{1, 1, 1, 1});
        ASSERT_EQ(showing().size(), 4u);
        // Clear of each other while they rise and fade.
        for (int f = 0; f < 60; f += 6) {
            const std::vector<Box> boxes = showing();
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << "texts " << i << " and " << j << ", frame " << f;
            g.frames(6);
        }
    }
}

TEST(ScoreMoments, PlusScoresDrawOverTheBasketsAndFadeClearInTheirLooksColour) {
    for (int look : {1, -1}) {
        Endless g;
        start_in_look(g, look);
        g.run_for(5.5f);  // the first basket comes
        ASSERT_FALSE(g.baskets().empty());
        int basket_top = -1000;
        std::vector<engine::Object*> open{&g.baskets().front()->object()};
        while (!open.empty()) {
            engine::Object* o = open.back();
            open.pop_back();
            if (auto* sp = o->get_component<engine::SpriteRenderer>())
                basket_top = std::max(basket_top, sp->sorting_order);
            for (engine::Object* ch : o->children()) open.push_back(ch);
        }
        rimshot::TapBall& ball = *g.gc().ball;
        g.gc().Throw_Process(&ball);
        const engine::WorldText& t = *g.fx().arr_text.front();
        const auto* rim = t.object().get_component<rimshot::Text_Outline>();
        ASSERT_NE(rim, nullptr);
        EXPECT_GT(t.sorting_order, basket_top) << "look " << look;
        EXPECT_GT(rim->sorting_order, basket_top) << "look " << look;
        const engine::Color start = t.color;
        // The night keeps the controller's white; the day court takes a deeper ink.
        const bool white = start.r > 0.95f && start.g > 0.95f && start.b > 0.95f;
        EXPECT_EQ(white, look == 1) << "look " << look;
        for (int quarter = 1; quarter <= 3; ++quarter) {
            g.run_for(0.25f);
            EXPECT_NEAR(t.color.r, start.r, 1e-4f);
            EXPECT_NEAR(t.color.g, start.g, 1e-4f);
            EXPECT_NEAR(t.color.b, start.b, 1e-4f);
            EXPECT_LT(t.color.a, start.a);
        }
    }
}
