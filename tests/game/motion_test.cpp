// The motion that answers play, through the real scenes and the frame loop: the callouts of
// perfect baskets and combo steps (what they say, that they pop and go, and that over a whole
// seeded run they never draw over a ball or a basket).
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
#include "game/playfield/TapBall.h"

namespace endless_test {
namespace {

using rimshot::Callout;

Callout& callout() {
    Callout* c = Callout::instance.get();
    EXPECT_TRUE(c) << "the feedback has a callout";
    return *c;
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The balls' and the shown baskets' world rectangles as they stand.
std::vector<engine::Rect> play_rects(const Endless& g) {
    std::vector<engine::Rect> out;
    for (const rimshot::TapBall* b : g.balls()) {
        const engine::Vec3 p = b->object().position();
        const float r = rimshot::scenes::field::kBallRadius;
        out.push_back({p.x - r, p.y - r, 2 * r, 2 * r});
    }
    for (const rimshot::Basket* k : g.baskets()) {
        std::vector<engine::SpriteRenderer*> parts;
        k->object().get_components_in_children(parts, false);
        for (const engine::SpriteRenderer* s : parts)
            if (s->color.a > 0) out.push_back(s->world_bounds());
    }
    return out;
}

TEST(Callouts, APerfectBasketAndComboStepsAreCalledOutAndGo) {
    struct Case {
        bool perfect;
        int combo;
        bool clean;
        const char* word;  // "": none
    };
    const Case cases[] = {
        {true, 4, false, "PERFECT"},        {false, 3, false, "\u00d73"},
        {false, 2, false, "\u00d72"},       {false, 1, false, ""},
        {false, 0, false, ""},              {true, 4, true, "PERFECT"},  // perfect wins over a clean basket
        {false, 1, true, "SWISH"},          {false, 0, true, "SWISH"},
        {false, 3, true, "SWISH \u00d73"}};
    Endless g;
    g.open();
    g.start(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("perfect ") + (c.perfect ? "yes" : "no") + ", combo " + std::to_string(c.combo) +
                     (c.clean ? ", clean" : ", rim-and-in"));
        g.run_for(1.5f);
        ASSERT_FALSE(callout().Shown());
        g.app->module<rimshot::Game_Events>().OnBasket.announce(c.perfect, c.combo, c.clean);
        g.frames(1);
        if (!*c.word) {
            EXPECT_FALSE(callout().Shown());
            continue;
        }
        ASSERT_TRUE(callout().Shown());
        EXPECT_EQ(callout().Word(), c.word);
        const engine::Object& o = callout().txt_callout->object();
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
    g.app->module<rimshot::Game_Events>().OnBasket.announce(true, 4, false);
    g.frames(1);
    ASSERT_TRUE(callout().Shown());
    EXPECT_EQ(callout().Word(), "PERFECT");
    EXPECT_NEAR(callout().txt_callout->object().local_scale().x, 1.f, 0.01f) << "no pop";
    g.run_for(0.9f);
    EXPECT_FALSE(callout().Shown());
}

TEST(Callouts, OverASeededRunTheyNeverDrawOverABallOrABasket) {
    Endless g;
    g.open();
    g.app->random().reseed(7);
    rimshot::scenes::auto_player(*g.app, true, 1.f);
    int frames_shown = 0, perfects = 0;
    bool was_shown = false;
    for (int i = 0; i < 150 * 60 && !g.gc().session_end; ++i) {
        g.frames(1);
        const bool shown = callout().Shown();
        if (shown && !was_shown && callout().Word() == "PERFECT") ++perfects;
        was_shown = shown;
        if (!shown) continue;
        ++frames_shown;
        const engine::Rect c = callout().Drawn_Rect();
        ASSERT_GT(c.w, 0.f);
        for (const engine::Rect& r : play_rects(g))
            ASSERT_FALSE(overlap(c, r)) << "frame " << i << ": \"" << callout().Word() << "\" at " << c.x << "," << c.y
                                        << " " << c.w << "x" << c.h << " over " << r.x << "," << r.y << " " << r.w
                                        << "x" << r.h;
    }
    EXPECT_GT(perfects, 0) << "the run reached perfect mode and called it out";
    EXPECT_GT(frames_shown, 60);
}

}  // namespace
}  // namespace endless_test
