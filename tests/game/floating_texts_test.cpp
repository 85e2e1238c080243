// What floats over the field keeps off the play, through the real scenes and the frame loop:
// over seeded runs of the built-in player no plus-score, callout or "NEW BEST" draws over a ball,
// a basket or another text, and the faint score never stands behind a basket; a basket's
// plus-score pops at its rim on the scoring frame; the new best's moment has its ribbon and
// burst in each look (softer with reduced motion); and a basket that comes beside a booster
// moves it off its rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/auto_player.h"
#include "endless_fixture.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "game/art/palette.h"
#include "game/feedback/Effect_Manager.h"
#include "game/feedback/effects_scene.h"
#include "game/field_layout.h"
#include "game/playfield/Ball_Multiplier.h"
#include "game/playfield/TapBall.h"
#include "game/sSettings.h"
#include "game/themes/Theme_Controller.h"

namespace endless_test {
namespace {

using rimshot::Effect_Manager;
namespace field = rimshot::scenes::field;

// Overlap by more than `tol` world units on both axes.
bool overlap(const engine::Rect& a, const engine::Rect& b, float tol) {
    return a.x + tol < b.x + b.w && b.x + tol < a.x + a.w && a.y + tol < b.y + b.h && b.y + tol < a.y + a.h;
}

std::string text_of(const engine::Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// The balls' squares and the baskets' drawn pictures, as they stand.
std::vector<engine::Rect> balls_and_baskets(const Endless& g, std::vector<engine::Rect>* baskets = nullptr) {
    std::vector<engine::Rect> out;
    for (const rimshot::TapBall* b : g.balls()) {
        const engine::Vec3 p = b->object().position();
        const float r = field::kBallRadius;
        out.push_back({p.x - r, p.y - r, 2 * r, 2 * r});
    }
    for (const rimshot::Basket* k : g.baskets()) {
        std::vector<engine::SpriteRenderer*> parts;
        k->object().get_components_in_children(parts, false);
        for (const engine::SpriteRenderer* s : parts)
            if (s->color.a > 0 && s->enabled()) {
                const engine::Rect r = s->world_bounds();
                if (r.w <= 0 || r.h <= 0) continue;
                out.push_back(r);
                if (baskets) baskets->push_back(r);
            }
    }
    return out;
}

// The faint score's drawn world rectangle.
engine::Rect faint_score_rect(Endless& g) {
    const engine::WorldText& t = *g.gc().tmesh_score;
    const engine::Vec2 size = t.drawn_world_size(g.app->module<engine::Renderer>(), g.camera());
    const engine::Vec3 p = t.object().position();
    return {p.x + t.offset.x - size.x / 2, p.y + t.offset.y - size.y / 2, size.x, size.y};
}

// Distance from p to the segment a..b.
float to_segment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0 ? std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / len2, 0.f, 1.f) : 0.f;
    return (p - (a + ab * t)).length();
}

float nearest_rim(const Endless& g, engine::Vec2 p) {
    float least = std::numeric_limits<float>::infinity();
    for (const rimshot::Basket* k : g.baskets())
        if (k->coll_a && k->coll_b)
            least = std::min(least,
                             to_segment(p, k->coll_a->object().position().xy(), k->coll_b->object().position().xy()));
    return least;
}

std::vector<rimshot::Ball_Multiplier*> boosters(const Endless& g) {
    std::vector<rimshot::Ball_Multiplier*> out;
    if (engine::Object* c = rimshot::find_container(*g.app))
        for (engine::Object* o : c->children())
            if (!o->is_destroying())
                if (auto* m = o->get_component<rimshot::Ball_Multiplier>(); m && !m->Is_Leaving()) out.push_back(m);
    return out;
}

TEST(FloatingTexts, OverSeededRunsNoTextDrawsOverThePlayOrAnotherAndTheScoreStaysOutOfTheBaskets) {
    // A small tolerance: a text that moves with its rise may graze a ball for the frame before
    // it is put out.
    constexpr float kTol = 0.03f;
    int plus_seen = 0, new_best_frames = 0, callout_frames = 0;
    for (const unsigned seed : {3u, 7u, 21u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Endless g;
        g.store.set_int(rimshot::keys::kBest, 6);  // a run that passes it has its moment
        g.open();
        g.app->random().reseed(seed);
        rimshot::scenes::auto_player(*g.app, true, 1.f);
        for (int i = 0; i < 90 * 60 && !g.gc().session_end; ++i) {
            g.frames(1);
            std::vector<engine::Rect> baskets;
            const std::vector<engine::Rect> play = balls_and_baskets(g, &baskets);
            const std::vector<Effect_Manager::Floating_Text> texts = g.fx().Shown_Texts();
            for (size_t a = 0; a < texts.size(); ++a) {
                const Effect_Manager::Floating_Text& t = texts[a];
                ASSERT_GT(t.rect.w, 0.f) << t.kind;
                plus_seen += t.kind == "plus";
                new_best_frames += t.kind == "new_best";
                callout_frames += t.kind == "callout";
                for (const engine::Rect& r : play)
                    ASSERT_FALSE(overlap(t.rect, r, kTol))
                        << "frame " << i << ": " << t.kind << " \"" << t.text << "\" at " << text_of(t.rect)
                        << " over the play at " << text_of(r);
                for (size_t b = a + 1; b < texts.size(); ++b)
                    ASSERT_FALSE(overlap(t.rect, texts[b].rect, kTol))
                        << "frame " << i << ": " << t.kind << " \"" << t.text << "\" at " << text_of(t.rect) << " over "
                        << texts[b].kind << " \"" << texts[b].text << "\" at " << text_of(texts[b].rect);
            }
            if (g.gc().tmesh_score->color.a > 0) {
                const engine::Rect s = faint_score_rect(g);
                for (const engine::Rect& r : baskets)
                    ASSERT_FALSE(overlap(s, r, 0))
                        << "frame " << i << ": the faint score " << text_of(s) << " behind a basket at " << text_of(r);
            }
            for (const rimshot::Ball_Multiplier* m : boosters(g))
                ASSERT_GE(nearest_rim(g, m->object().position().xy()),
                          rimshot::Game_Controller::kBoosterRimClearance - 0.01f)
                    << "frame " << i << ": a booster within reach of a rim";
        }
        EXPECT_GT(g.gc().score, 6) << "the run passed the best";
    }
    EXPECT_GT(plus_seen, 0);
    EXPECT_GT(new_best_frames, 0);
    EXPECT_GT(callout_frames, 0);
}

// A ball dropped through the first basket: its plus-score shows on the scoring frame beside the
// rim, popping in big (at its size with reduced motion) and clear of the basket and the ball.
TEST(FloatingTexts, ABasketsPlusScorePopsAtTheRimOnTheScoringFrame) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Endless g;
        if (reduced) g.store.set_int("settings.reduced_motion", 1);
        g.open();
        g.calm();
        g.start(true);
        g.run_for(5.5f);  // the first basket has come and grown in
        ASSERT_FALSE(g.baskets().empty());
        const rimshot::Basket& k = *g.baskets().front();
        const engine::Vec3 rim = (k.coll_a->object().position() + k.coll_b->object().position()) * 0.5f;
        rimshot::TapBall& ball = *g.gc().ball;
        g.hold(false);
        g.place(ball, {rim.x, rim.y + 0.9f}, {0, -4.f}, 0);
        const int before = g.gc().score;
        int f = 0;
        while (g.gc().score == before && f++ < 90) g.frames(1);
        ASSERT_GT(g.gc().score, before) << "the ball went through";
        std::vector<Effect_Manager::Floating_Text> plus;
        for (const auto& t : g.fx().Shown_Texts())
            if (t.kind == "plus") plus.push_back(t);
        ASSERT_EQ(plus.size(), 1u) << "the plus-score shows on the scoring frame";
        const engine::Vec2 c = plus.front().rect.center();
        EXPECT_NEAR(c.y, rim.y, 0.5f) << "at the rim's height";
        EXPECT_LT(std::fabs(c.x - rim.x), 1.8f) << "beside the rim";
        EXPECT_LT(std::fabs(c.x), std::fabs(rim.x)) << "on the side of the field's middle";
        for (const engine::Rect& r : balls_and_baskets(g))
            EXPECT_FALSE(overlap(plus.front().rect, r, 0)) << text_of(plus.front().rect) << " over " << text_of(r);
        const engine::WorldText* t = g.score_text();
        ASSERT_NE(t, nullptr);
        if (reduced) EXPECT_NEAR(t->object().local_scale().y, 1.f, 1e-3f) << "no pop";
        else EXPECT_GT(t->object().local_scale().y, 1.1f) << "it pops in big";
        g.run_for(0.35f);
        EXPECT_NEAR(t->object().local_scale().y, 1.f, 0.02f) << "and settles at its size";
    }
}

// The new best's moment in each look, with full and reduced motion: the words on a ribbon in
// the look's accent, flashing bright as they land (not with reduced motion), a burst behind
// that spreads (only a glow with reduced motion), a softer pop with reduced motion; listed in
// the state's floating texts; over within two seconds.
TEST(FloatingTexts, TheNewBestHasItsRibbonAndBurstInEachLook) {
    struct Case {
        int look;  // 1 night, -1 day
        bool reduced;
    };
    for (const Case c : {Case{1, false}, Case{-1, false}, Case{1, true}, Case{-1, true}}) {
        SCOPED_TRACE(std::string(c.look == 1 ? "night" : "day") + (c.reduced ? ", reduced motion" : ""));
        Endless g;
        g.store.set_int(rimshot::keys::kBest, 3);
        if (c.reduced) g.store.set_int("settings.reduced_motion", 1);
        g.open();
        g.calm();
        if (c.look == -1) rimshot::Theme_Controller::instance->Switch_Theme();
        g.start(true);
        g.cross(4);
        g.frames(1);
        Effect_Manager& fx = g.fx();
        ASSERT_TRUE(fx.NewBest_Shown());
        const engine::SpriteRenderer* ribbon = fx.sRend_NewBestRibbon.get();
        const engine::SpriteRenderer* glow = fx.sRend_NewBestGlow.get();
        const engine::SpriteRenderer* rays = fx.sRend_NewBestRays.get();
        ASSERT_TRUE(ribbon && glow && rays);
        const engine::Color accent =
            rimshot::scenes::palette::of(c.look == 1 ? rimshot::Theme::Dark : rimshot::Theme::Light).accent;
        const float pop = fx.txt_newBest->object().local_scale().y;
        const engine::Color landing = ribbon->color;
        const bool flashed = landing.r + landing.g + landing.b > accent.r + accent.g + accent.b + 0.1f;
        EXPECT_EQ(flashed, !c.reduced) << "the ribbon's flash";
        if (c.reduced) EXPECT_LT(pop, 1.1f) << "a softer pop";
        else EXPECT_GT(pop, 1.2f) << "a full pop";

        nlohmann::json state;
        rimshot::scenes::add_feedback_state(*g.app, state);
        const nlohmann::json& texts = state["effects"]["texts"];
        const auto it =
            std::find_if(texts.begin(), texts.end(), [](const nlohmann::json& t) { return t["kind"] == "new_best"; });
        ASSERT_NE(it, texts.end()) << texts.dump();
        EXPECT_EQ((*it)["text"], "NEW BEST");
        EXPECT_GT((*it)["w"].get<float>(), fx.txt_newBest->font_size * 4) << "the ribbon's width is in it";

        g.run_for(0.4f);
        EXPECT_NEAR(ribbon->color.r, accent.r, 0.02f);
        EXPECT_NEAR(ribbon->color.g, accent.g, 0.02f);
        EXPECT_NEAR(ribbon->color.b, accent.b, 0.02f);
        EXPECT_GT(ribbon->color.a, 0.9f);
        EXPECT_GT(glow->object().local_scale().x, 1.2f) << "the burst spreads";
        EXPECT_GT(glow->color.a, 0.f);
        if (c.reduced) EXPECT_FLOAT_EQ(rays->color.a, 0.f) << "with reduced motion the burst only glows";
        else EXPECT_GT(rays->color.a, 0.f);
        g.run_for(1.6f);
        EXPECT_FALSE(fx.NewBest_Shown()) << "the moment is over";
        EXPECT_FLOAT_EQ(ribbon->color.a, 0.f);
        EXPECT_FLOAT_EQ(rays->color.a, 0.f);
    }
}

// A basket that comes where a booster stands moves the booster out of reach of its rim, inside
// the boosters' area; a booster already clear stays where it is.
TEST(FloatingTexts, ABasketThatComesBesideABoosterMovesItOffTheRim) {
    struct Case {
        const char* what;
        engine::Vec2 from_rim;  // the booster, from the new rim's middle
        bool moves;
    };
    const Case cases[] = {
        {"on the rim's middle", {0, 0}, true},   {"at the rim's front end", {-0.6f, 0.1f}, true},
        {"just above the rim", {0, 0.5f}, true}, {"just below the net", {-0.4f, -0.9f}, true},
        {"across the field", {-3.5f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Endless g;
        g.open();
        g.calm();
        g.start(true);
        g.frames(2);
        ASSERT_TRUE(g.baskets().empty()) << "no basket yet";
        // The right basket's rim middle stands 0.625 left of its root.
        const float root_y = field::kBoostCentre.y;
        const engine::Vec3 rim{2.35f - 0.625f, root_y, 0};
        engine::Object* token = g.app->instantiate("Ball_Multiplier", rimshot::find_container(*g.app),
                                                   {rim.x + c.from_rim.x, rim.y + c.from_rim.y, 0});
        ASSERT_NE(token, nullptr);
        g.frames(1);
        const engine::Vec3 was = token->position();
        engine::Object* o = g.app->instantiate("Basket_Right", nullptr, {2.35f, root_y, 0});
        ASSERT_NE(o, nullptr);
        o->get_component<rimshot::Basket>()->Show();
        g.frames(1);
        const engine::Vec3 now = token->position();
        EXPECT_EQ(now.x != was.x || now.y != was.y, c.moves);
        EXPECT_GE(nearest_rim(g, now.xy()), rimshot::Game_Controller::kBoosterRimClearance);
        const engine::Vec2 half = field::kBoostSize * 0.5f;
        EXPECT_LE(std::fabs(now.x - field::kBoostCentre.x), half.x + 1e-3f) << "inside the boosters' area";
        EXPECT_LE(std::fabs(now.y - field::kBoostCentre.y), half.y + 1e-3f) << "inside the boosters' area";
    }
}

}  // namespace
}  // namespace endless_test
