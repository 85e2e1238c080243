// What both modes play alike, through the real endless and level scenes: the baskets that take
// turns on the walls. From the same seed both modes make the same baskets, and their heights
// are the very draws each mode has always made from the game's generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "game/RectGizmo.h"
#include "game/playfield/Basket.h"
#include "level_fixture.h"

namespace level_test {
namespace {

using rimshot::Basket;
using endless_test::Endless;
using rimshot::Run_Core;

struct Placed {
    float x, y;
};

constexpr int kBaskets = 6;

// The baskets a running mode makes from `seed`: the first one asked for directly, each next
// one by the last one hiding, as a thrown or timed-out basket asks for its successor.
std::vector<Placed> basket_run(Endless& g, Run_Core& rc, uint64_t seed) {
    std::set<const Basket*> seen;
    for (const Basket* b : g.baskets()) seen.insert(b);
    auto newest = [&]() -> Basket* {
        Basket* found = nullptr;
        for (Basket* b : g.baskets())
            if (!seen.count(b)) found = b;
        if (found) seen.insert(found);
        return found;
    };
    std::vector<Placed> out;
    g.app->random().reseed(seed);
    rc.Generate_Basket();
    for (int i = 0; i < kBaskets; ++i) {
        Basket* b = newest();
        if (!b) {
            ADD_FAILURE() << "no basket " << i << " after the last one hid";
            break;
        }
        out.push_back({b->object().position().x, b->object().position().y});
        if (i + 1 < kBaskets) b->Hide();
    }
    return out;
}

// The game area's bottom and top.
std::pair<float, float> area_span(const Run_Core& rc) {
    const auto corners = rc.rect_GameArea->Get_Points();
    return {corners[3].y, corners[0].y};
}

TEST(RunCore, BothModesMakeTheSameBasketsFromTheSameSeed) {
    const uint64_t seeds[] = {1, 7, 20260301, 0xfeedfacecafebeefull};
    for (uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));

        std::vector<Placed> endless_run, level_run;
        float low = 0, high = 0;
        {
            Endless g;
            g.open();
            g.start(true);
            rimshot::Game_Controller& endless = g.gc();
            ASSERT_TRUE(endless.Is_Ready());
            ASSERT_TRUE(g.baskets().empty()) << "the run's own first basket comes later";
            std::tie(low, high) = area_span(endless);
            endless_run = basket_run(g, endless, seed);
        }
        {
            Levels g;
            g.open_levels();
            g.load(kHit);
            ASSERT_TRUE(g.in_level());
            g.touch();
            rimshot::Game_Controller_1& level = g.level();
            ASSERT_TRUE(level.Is_Ready());
            const auto [level_low, level_high] = area_span(level);
            EXPECT_EQ(level_low, low) << "both modes' game areas are the same";
            EXPECT_EQ(level_high, high);
            level_run = basket_run(g, level, seed);
        }

        ASSERT_EQ(endless_run.size(), size_t(kBaskets));
        ASSERT_EQ(level_run.size(), size_t(kBaskets));
        // The endless mode drew between the area's top and bottom, the level mode between its
        // bottom and top: the generator gives the same value in either order.
        engine::Random top_first(seed), bottom_first(seed);
        for (int i = 0; i < kBaskets; ++i) {
            SCOPED_TRACE("basket " + std::to_string(i));
            const float side = i % 2 == 0 ? 1.f : -1.f;  // the right wall first, then by turns
            EXPECT_EQ(endless_run[size_t(i)].x, side * Run_Core::kBasketX);
            EXPECT_EQ(level_run[size_t(i)].x, endless_run[size_t(i)].x);
            EXPECT_EQ(level_run[size_t(i)].y, endless_run[size_t(i)].y) << "bit for bit";
            EXPECT_EQ(endless_run[size_t(i)].y, top_first.range(high, low));
            EXPECT_EQ(level_run[size_t(i)].y, bottom_first.range(low, high));
            EXPECT_GE(endless_run[size_t(i)].y, low);
            EXPECT_LE(endless_run[size_t(i)].y, high);
        }
        EXPECT_NE(endless_run[0].y, endless_run[1].y) << "each basket has its own draw";
    }
}

}  // namespace
}  // namespace level_test
