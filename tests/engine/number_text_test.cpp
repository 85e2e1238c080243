// Floats as text: the standard library's shortest form and whole-text reads, and the C-library
// form the browser build uses in their place, which must give the same texts and values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/number_text.h"
#include "engine/core/random.h"

using namespace engine;

TEST(NumberText, ShortestTextReadsBackAndMatchesTheStandardForm) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float v;
        const char* text;
    } table[] = {
        {0.7f, "0.7"},
        {0.1f, "0.1"},
        {1.f, "1"},
        {120.f, "120"},
        {100000.f, "1e+05"},
        {1e-5f, "1e-05"},
        {0.00012f, "0.00012"},
        {-2.5f, "-2.5"},
        {1e20f, "1e+20"},
        {0.f, "0"},
        {-0.f, "-0"},
        {inf, "inf"},
        {-inf, "-inf"},
        {16777216.f, "16777216"},
        {3.4028235e38f, "3.4028235e+38"},
        {1.17549435e-38f, "1.1754944e-38"},
    };
    for (const auto& c : table) {
        EXPECT_EQ(shortest_text(c.v), c.text) << c.text;
        EXPECT_EQ(portable::shortest_text(c.v), c.text) << c.text;
    }
    EXPECT_EQ(portable::shortest_text(std::numeric_limits<float>::quiet_NaN()),
              shortest_text(std::numeric_limits<float>::quiet_NaN()));

    // Floats of every size the game stores (scores, volumes, times): the same text both ways,
    // and it reads back as the same float.
    Random rng(7);
    for (int i = 0; i < 20000; ++i) {
        const float v = rng.range(-1.f, 1.f) * std::pow(10.f, rng.range(-6.f, 7.f));
        const std::string text = shortest_text(v);
        ASSERT_EQ(portable::shortest_text(v), text) << v;
        float back = 0;
        ASSERT_TRUE(portable::read_number(text, back)) << text;
        ASSERT_EQ(back, v) << text;
    }
}

TEST(NumberText, WholeTextReadsAcceptAndRefuseAlike) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } table[] = {
        {"1.5", true, 1.5}, {"-0.25", true, -0.25}, {"7", true, 7},     {"1e3", true, 1000}, {".5", true, 0.5},
        {"", false, 0},     {"+1", false, 0},       {" 1", false, 0},   {"1 ", false, 0},    {"0x10", false, 0},
        {"1e", false, 0},   {"abc", false, 0},      {"1.5x", false, 0}, {"-", false, 0},     {"1e400", false, 0},
    };
    for (const auto& c : table) {
        double d = 42, pd = 42;
        EXPECT_EQ(read_number(c.text, d), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(portable::read_number(c.text, pd), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(d, c.ok ? c.value : 42) << c.text;
        EXPECT_EQ(pd, c.ok ? c.value : 42) << c.text;
    }
    // Out of a float's range, in and out of a double's.
    float f = 3, pf = 3;
    EXPECT_FALSE(read_number("1e40", f));
    EXPECT_FALSE(portable::read_number("1e40", pf));
    EXPECT_EQ(f, 3);
    EXPECT_EQ(pf, 3);
    EXPECT_TRUE(read_number("inf", f));
    EXPECT_TRUE(portable::read_number("inf", pf));
    EXPECT_TRUE(std::isinf(f) && std::isinf(pf));
}
