// Tweens and easing curves, driven through a real application's frame loop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/easing.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"

using namespace engine;

namespace {

// Drives the easing functions directly with sampled progress, and drives tweens by stepping a real
// application in fixed frames of 1/60 s. Most tween tests start a tween under an object's key, run
// a counted number of frames, then compare the animated value, the getter and setter counts and
// the completion callbacks with hand-worked numbers. Frame counts stand for time throughout, so 30
// frames are half a second of unscaled time. Values are compared with a tolerance while a tween is
// under way and mostly exactly once it has ended.
constexpr float kFrame = 1.f / 60.f;

void run(App& app, int frames) {
    for (int i = 0; i < frames; ++i) app.frame(kFrame);
}

// A plain float owned by the test, animated through the generic API under an object's key,
// so the tween can outlive the object without touching freed memory.
struct Probe {
    // The value and both counters are reached through the captured this pointer in getter() and
    // setter(), so a probe must stay at the same address for as long as a tween may call them. The
    // counters let a test prove that a call did not happen, which the value alone cannot show.
    float value = 0;
    int sets = 0;
    int gets = 0;
    std::function<float()> getter() {
        return [this] {
            ++gets;
            return value;
        };
    }
    std::function<void(float)> setter() {
        return [this](float v) {
            ++sets;
            value = v;
        };
    }
};

// The members are initialised in declaration order: obj, key and tw are all derived from app, so
// app has to stay first.
class TweenTest : public ::testing::Test {
protected:
    App app;
    Object* obj = app.create_object("x");
    uint64_t key = key_of(obj);
    TweenManager& tw = app.tweens();
    Probe p;

    // Linear replaces the default curve so that values midway are plain fractions of the distance.
    // The tween is returned by reference so that a test can go on chaining delay, loops or
    // callbacks before the first frame runs.
    Tween& linear_to(float end, float duration) {
        return tw.to_float(key, p.getter(), p.setter(), end, duration).ease(Ease::Linear);
    }
};

}  // namespace

// ---------------------------------------------------------------- easing curves

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = Ease(i);
        SCOPED_TRACE(std::string(ease_name(e)));
        // Exact comparison is intended at both ends: a tween can only land precisely on its end
        // value if the curve gives precisely 1 there.
        EXPECT_EQ(ease(e, 0.f), 0.f);
        EXPECT_EQ(ease(e, 1.f), 1.f);
        // Progress outside 0..1 is clamped, never extrapolated.
        EXPECT_EQ(ease(e, -0.5f), 0.f);
        EXPECT_EQ(ease(e, 1.5f), 1.f);
        // Close to the ends the curves are close to the ends too (no jump at the pinned ends;
        // circ curves are vertical there, hence the very small step).
        EXPECT_NEAR(ease(e, 1.f - 1e-6f), 1.f, 2e-3f);
        // The tolerance is set by the circ curves: sqrt(1 - (1 - t)^2) at t = 1e-6 is already
        // about 1.4e-3, just under the 2e-3 allowed.
        EXPECT_NEAR(ease(e, 1e-6f), 0.f, 2e-3f);
    }
}

TEST(TweenEase, KnownSamples) {
    struct Case {
        Ease e;
        float t;
        float want;
    };
    // The expected values come from the closed formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125,
    // InExpo at 0.5 is 2^-5 = 0.03125, and OutBounce at 0.5 is 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75
    // = 0.765625. The in and out forms mirror each other, so InBounce at 0.5 is one minus that
    // last value.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 1.f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 16.f * 0.25f * 0.25f * 0.25f * 0.25f * 0.25f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.5f, 1.f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},  // pulls back below 0
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 1.f - 0.765625f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::Flash, 0.5f, 0.5f},      // three half-swings: halfway through the middle one
        {Ease::Flash, 1.f / 3.f, 1.f},  // the first half-swing reaches the end value
        {Ease::Flash, 2.f / 3.f, 0.f},  // the second comes back to the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ease_name(c.e)) + " at " + std::to_string(c.t));
        // A tolerance is needed because some curves go through sine, power or root functions, and
        // thirds such as those in the Flash rows have no exact float value.
        EXPECT_NEAR(ease(c.e, c.t), c.want, 1e-4f);
    }
}

// The extremes are gathered over the inner samples 0.01 to 0.99, since the ends are pinned to 0
// and 1. The last check passes an overshoot of 3: at 0.3 that gives 0.09 * (4 * 0.3 - 3) = -0.162,
// against about -0.080 with the default.
TEST(TweenEase, OvershootingCurvesLeaveTheRange) {
    float max_out_back = 0, max_out_elastic = 0, min_in_back = 0;
    for (int i = 1; i < 100; ++i) {
        const float t = float(i) / 100.f;
        max_out_back = std::max(max_out_back, ease(Ease::OutBack, t));
        max_out_elastic = std::max(max_out_elastic, ease(Ease::OutElastic, t));
        min_in_back = std::min(min_in_back, ease(Ease::InBack, t));
    }
    EXPECT_GT(max_out_back, 1.05f);
    EXPECT_GT(max_out_elastic, 1.1f);
    EXPECT_LT(min_in_back, -0.05f);
    // A bigger overshoot pulls back further.
    EXPECT_LT(ease(Ease::InBack, 0.3f, 3.f, 0.f), ease(Ease::InBack, 0.3f));
}

// For the flash curves the third argument is the number of half-swings and the fourth is the
// damping.
TEST(TweenEase, FlashCountAndDamping) {
    // An even count of half-swings ends back on the start value.
    EXPECT_EQ(ease(Ease::Flash, 1.f, 2.f, 0.f), 0.f);
    // With two half-swings the first one ends at 0.5, so the curve stands at its full height
    // there.
    EXPECT_NEAR(ease(Ease::Flash, 0.5f, 2.f, 0.f), 1.f, 1e-5f);
    // Full damping halves the swing at the halfway point and never moves the ends.
    EXPECT_NEAR(ease(Ease::Flash, 0.5f, 2.f, 1.f), 0.5f, 1e-5f);
    // An odd count ends on the end value, and this holds even with full damping because the
    // damping does not touch the pinned end.
    EXPECT_EQ(ease(Ease::Flash, 1.f, 3.f, 1.f), 1.f);
    // The quadratic clocks move the swings: in-flash is still early at the middle.
    EXPECT_LT(ease(Ease::InFlash, 0.5f, 1.f, 0.f), ease(Ease::Flash, 0.5f, 1.f, 0.f));
    // With a single undamped half-swing Flash is a straight line and reads 0.5 in the middle, so
    // the in form has to lie below that and the out form above it.
    EXPECT_GT(ease(Ease::OutFlash, 0.5f, 1.f, 0.f), ease(Ease::Flash, 0.5f, 1.f, 0.f));
}

TEST(TweenEase, NamesRoundTrip) {
    for (int i = 0; i < kEaseCount; ++i) {
        Ease back = Ease::Linear;
        ASSERT_TRUE(ease_from_name(ease_name(Ease(i)), back)) << ease_name(Ease(i));
        EXPECT_EQ(back, Ease(i));
    }
    // A failed lookup must leave the output argument alone, so a caller can preset a fallback
    // curve. The preset here differs from Linear so that a reset to Linear would be noticed.
    Ease untouched = Ease::OutBounce;
    EXPECT_FALSE(ease_from_name("Wobbly", untouched));
    EXPECT_EQ(untouched, Ease::OutBounce);
}

// ---------------------------------------------------------------- end values and timing

TEST_F(TweenTest, TransformTweensLandExactlyOnTheirEndValues) {
    // The parent sits at x = 10 without rotation or scale, so for parented cases world x is local
    // x plus 10. That offset is what tells the world-space tweens from the local ones.
    Object* parent = app.create_object("parent");
    parent->set_position({10, 0, 0});
    // Start creates the tween and check inspects the object after the last frame. They are kept
    // apart so that the loop below can apply the same curve, timing and liveness checks to all the
    // rows.
    struct Case {
        const char* name;
        bool parented;
        std::function<Tween&(Object&)> start;
        std::function<void(Object&)> check;
    };
    const Case cases[] = {
        {"move", false,
         [&](Object& o) -> Tween& {
             return tw.move(o, {12.3f, -0.7f, 0}, 0.5f);
         },
         [](Object& o) { EXPECT_EQ(o.position(), Vec3(12.3f, -0.7f, 0)); }},
        {"move parented", true,
         [&](Object& o) -> Tween& {
             // The target is given in world space, so under the parent at 10 the local x must come
             // out as 12.5 - 10 = 2.5. These numbers are exact in binary, which allows the exact
             // comparison.
             return tw.move(o, {12.5f, -0.5f, 0}, 0.5f);
         },
         [](Object& o) { EXPECT_EQ(o.local_position(), Vec3(2.5f, -0.5f, 0)); }},
        {"move_local", true,
         [&](Object& o) -> Tween& {
             return tw.move_local(o, {1.1f, 2.2f, 0}, 0.5f);
         },
         [](Object& o) {
             EXPECT_EQ(o.local_position(), Vec3(1.1f, 2.2f, 0));
             // The world position is the sum 10 + 1.1, which may round, so only the local value is
             // compared exactly.
             EXPECT_NEAR(o.position().x, 11.1f, 1e-5f);
         }},
        {"move_x", false, [&](Object& o) -> Tween& { return tw.move_x(o, 14.9f, 0.5f); },
         [](Object& o) {
             EXPECT_EQ(o.position().x, 14.9f);
             // A single-axis tween must leave the other axes as they were.
             EXPECT_EQ(o.position().y, 0.f);
         }},
        {"move_y parented", true, [&](Object& o) -> Tween& { return tw.move_y(o, 3.f, 0.5f); },
         [](Object& o) { EXPECT_EQ(o.position(), Vec3(10, 3, 0)); }},
        {"move_local_y", true, [&](Object& o) -> Tween& { return tw.move_local_y(o, -3.3f, 0.5f); },
         [](Object& o) {
             EXPECT_EQ(o.local_position().y, -3.3f);
             EXPECT_EQ(o.local_position().x, 0.f);
         }},
        {"move_local_z", true, [&](Object& o) -> Tween& { return tw.move_local_z(o, 0.7f, 0.5f); },
         [](Object& o) { EXPECT_EQ(o.local_position().z, 0.7f); }},
        {"scale uniform", true, [&](Object& o) -> Tween& { return tw.scale(o, 0.37f, 0.5f); },
         [](Object& o) { EXPECT_EQ(o.local_scale(), Vec3(0.37f, 0.37f, 0.37f)); }},
        {"scale per axis", true,
         [&](Object& o) -> Tween& {
             return tw.scale(o, Vec3{2.1f, 0.3f, 1}, 0.5f);
         },
         [](Object& o) { EXPECT_EQ(o.local_scale(), Vec3(2.1f, 0.3f, 1)); }},
        {"rotate", false, [&](Object& o) -> Tween& { return tw.rotate(o, -45.5f, 0.5f); },
         [](Object& o) { EXPECT_EQ(o.rotation(), -45.5f); }},
        {"rotate_local", true, [&](Object& o) -> Tween& { return tw.rotate_local(o, 137.3f, 0.5f); },
         [](Object& o) { EXPECT_EQ(o.local_rotation(), 137.3f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps leftovers of an earlier tween out of the next check.
        Object* o = app.create_object(c.name, c.parented ? parent : nullptr);
        // OutBack runs past the end value before it settles, so the object stands on the wrong
        // side of the target late in the tween and the checks hold only if the last step brings it
        // back exactly.
        Tween& t = c.start(*o).ease(Ease::OutBack);
        // The handle is kept because it can still be asked about once the tween has ended, when
        // is_alive answers false.
        const TweenHandle h = t.handle();
        run(app, 29);
        EXPECT_TRUE(tw.is_alive(h));
        EXPECT_TRUE(tw.is_tweening(key_of(o)));
        run(app, 1);  // 30 frames of 1/60 s: exactly the duration
        EXPECT_FALSE(tw.is_alive(h));
        EXPECT_FALSE(tw.is_tweening(key_of(o)));
        c.check(*o);
    }
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweenTest, ColourAndVec2TweensMoveEveryChannel) {
    Color c{0.1f, 0.2f, 0.3f, 1.f};
    Vec2 size{100, 50};
    // Each channel has its own start and distance, and alpha runs downwards, yet all four meet at
    // 0.5 halfway: (0.1 + 0.9) / 2, (0.2 + 0.8) / 2, (0.3 + 0.7) / 2 and (1 + 0) / 2.
    tw.to_color(
          key, [&] { return c; }, [&](Color v) { c = v; }, Color{0.9f, 0.8f, 0.7f, 0.f}, 1.f)
        .ease(Ease::Linear);
    tw.to_vec2(
          key, [&] { return size; }, [&](Vec2 v) { size = v; }, Vec2{200, 150}, 1.f)
        .ease(Ease::Linear);
    run(app, 30);
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.g, 0.5f, 1e-4f);
    EXPECT_NEAR(c.b, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    EXPECT_NEAR(size.x, 150.f, 1e-3f);
    EXPECT_NEAR(size.y, 100.f, 1e-3f);
    run(app, 30);
    EXPECT_EQ(c, Color(0.9f, 0.8f, 0.7f, 0.f));
    EXPECT_EQ(size, Vec2(200, 150));
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    // No ease() call here, so the default applies: 1 - (1 - 0.5)^2 = 0.75 halfway, where a linear
    // tween would read 0.5.
    tw.to_float(key, p.getter(), p.setter(), 1.f, 1.f);
    run(app, 30);
    EXPECT_NEAR(p.value, 0.75f, 1e-4f);
}

TEST_F(TweenTest, ZeroDurationEndsOnTheFirstFrame) {
    int done = 0;
    linear_to(4.f, 0.f).on_complete([&] { ++done; });
    EXPECT_EQ(p.sets, 0);  // nothing happens before the frame's tween step
    run(app, 1);
    EXPECT_EQ(p.value, 4.f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    p.value = 0;
    // The delay lasts 30 frames and the tween 60 more. The getter must stay untouched until the
    // delay is over.
    linear_to(10.f, 1.f).delay(0.5f);
    run(app, 15);
    EXPECT_EQ(p.gets, 0);
    EXPECT_EQ(p.sets, 0);
    p.value = 5;  // changed while the tween waits: the tween starts from here
    run(app, 15);
    // Frame 30 ends the delay: the getter is read and the tween stands at zero progress, so the
    // value is still 5.
    EXPECT_EQ(p.gets, 1);
    EXPECT_NEAR(p.value, 5.f, 1e-4f);
    run(app, 15);  // 0.25 s into the tween
    // From 5 to 10 at a quarter of the way: 5 + 0.25 * 5 = 6.25. Had the start been taken at
    // creation, this would read 2.5.
    EXPECT_NEAR(p.value, 6.25f, 1e-3f);
    run(app, 45);
    EXPECT_EQ(p.value, 10.f);
    EXPECT_EQ(p.gets, 1);
}

TEST_F(TweenTest, RelativeAndFrom) {
    p.value = 3;
    // A relative end value is added to the start value: 3 + 2 = 5.
    linear_to(2.f, 1.f).relative();
    run(app, 60);
    EXPECT_EQ(p.value, 5.f);

    linear_to(1.f, 1.f).from(-1.f);
    run(app, 30);
    EXPECT_NEAR(p.value, 0.f, 1e-4f);
    // The count of 1 is left over from the relative tween above.
    EXPECT_EQ(p.gets, 1);  // from() never reads the getter

    // A value tween needs no getter at all once it has a start value.
    float v = 0;
    // Key 0 ties the tween to no object. Halfway from 4 to 8 is 6.
    tw.to_float(
          0, nullptr, [&](float x) { v = x; }, 8.f, 1.f)
        .from(4.f)
        .ease(Ease::Linear);
    run(app, 30);
    EXPECT_NEAR(v, 6.f, 1e-4f);
}

// ---------------------------------------------------------------- loops

TEST(TweenLoops, RestartAndYoyo) {
    struct Case {
        int count;
        LoopType type;
        int frames;
        float want;
        bool alive;
    };
    // At one second per loop, 75 frames are 1.25 loops: a restart shows 0.25 of the second pass,
    // while a yoyo is on its way back at 1 - 0.25 = 0.75. For the endless rows 615 frames are
    // 10.25 loops and 675 are 11.25, so the number of finished loops being even or odd decides the
    // direction.
    const Case cases[] = {
        {2, LoopType::Restart, 75, 0.25f, true},
        {2, LoopType::Restart, 120, 1.f, false},
        {2, LoopType::Yoyo, 75, 0.75f, true},
        {2, LoopType::Yoyo, 120, 0.f, false},  // an even yoyo ends back where it started
        {3, LoopType::Yoyo, 150, 0.5f, true},
        {3, LoopType::Yoyo, 180, 1.f, false},
        {-1, LoopType::Restart, 615, 0.25f, true},
        {-1, LoopType::Yoyo, 615, 0.25f, true},  // ten loops done: going forward again
        {-1, LoopType::Yoyo, 675, 0.75f, true},  // eleven: coming back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.type == LoopType::Yoyo ? " yoyo " : " restart ") +
                     std::to_string(c.frames));
        // Each case gets its own application, so no tween or clock carries over from the row
        // before.
        App a;
        Object* o = a.create_object("o");
        Probe pr;
        int done = 0;
        const TweenHandle h = a.tweens()
                                  .to_float(key_of(o), pr.getter(), pr.setter(), 1.f, 1.f)
                                  .ease(Ease::Linear)
                                  .loops(c.count, c.type)
                                  .on_complete([&] { ++done; })
                                  .handle();
        run(a, c.frames);
        EXPECT_NEAR(pr.value, c.want, 1e-3f);
        EXPECT_EQ(a.tweens().is_alive(h), c.alive);
        EXPECT_EQ(done, c.alive ? 0 : 1);
        if (!c.alive) {
            EXPECT_EQ(pr.value, c.want);  // exact on the final frame
        }
        // Another 200 frames carry the finite cases well past their last loop, including those
        // still alive above, which shows that completion fires once and is not repeated.
        run(a, 200);
        EXPECT_EQ(done, c.count < 0 ? 0 : 1);  // endless tweens never complete; others once
    }
}

TEST_F(TweenTest, RestartLoopsKeepTheFirstStartValue) {
    p.value = 2;
    linear_to(4.f, 1.f).loops(3);
    run(app, 90);
    // One and a half loops in, the value is halfway from 2 to 4. Reading the getter again at the
    // restart would have taken 4 as the start and left the value standing there.
    EXPECT_NEAR(p.value, 3.f, 1e-3f);
    EXPECT_EQ(p.gets, 1);
}

// ---------------------------------------------------------------- kill

TEST_F(TweenTest, KillStopsWhereItStands) {
    Object* other = app.create_object("other");
    Probe q;
    int done = 0;
    linear_to(1.f, 1.f).on_complete([&] { ++done; });
    // This tween shares the key with the one above, so a kill by key must take it too although it
    // has not begun.
    tw.to_float(key, p.getter(), p.setter(), 5.f, 1.f).delay(2.f);  // still waiting
    tw.to_float(key_of(other), q.getter(), q.setter(), 1.f, 1.f).ease(Ease::Linear);
    run(app, 30);
    ASSERT_NEAR(p.value, 0.5f, 1e-3f);
    tw.kill(key);
    EXPECT_FALSE(tw.is_tweening(key));
    EXPECT_TRUE(tw.is_tweening(key_of(other)));
    EXPECT_EQ(tw.count(), 1u);
    const float stood = p.value;
    run(app, 60);
    EXPECT_EQ(p.value, stood);
    // A plain kill is not a completion, so on_complete stays silent.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(q.value, 1.f);  // the other object's tween went on
    tw.kill(uint64_t{0});     // key 0 matches nothing
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheFinalValue) {
    struct Case {
        int loops;
        LoopType type;
        float want;
    };
    // The final value depends on the parity of a yoyo: two legs end on the start value 0 and three
    // on the end value 1. Restart loops end on 1 whatever their count.
    const Case cases[] = {
        {1, LoopType::Restart, 1.f},
        {3, LoopType::Restart, 1.f},
        {2, LoopType::Yoyo, 0.f},
        {3, LoopType::Yoyo, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loops));
        Probe pr;
        int done = 0;
        tw.to_float(key, pr.getter(), pr.setter(), 1.f, 1.f).loops(c.loops, c.type).on_complete([&] { ++done; });
        // Ten frames are still inside the first loop, so completing early has to account for all
        // the loops that were not played.
        run(app, 10);
        tw.kill(key, true);
        EXPECT_EQ(pr.value, c.want);
        EXPECT_EQ(done, 1);
        run(app, 10);
        EXPECT_EQ(done, 1);
    }
    // A tween still in its delay reads its start value when completed early.
    Probe d;
    d.value = 7;
    // Two yoyo legs end where they began, so the jump needs the start value, and the getter is the
    // only source of it. Hence the result 7 and exactly one read.
    tw.to_float(key, d.getter(), d.setter(), 1.f, 1.f).delay(1.f).loops(2, LoopType::Yoyo);
    tw.kill(key, true);
    EXPECT_EQ(d.value, 7.f);
    EXPECT_EQ(d.gets, 1);
}

TEST_F(TweenTest, KillOneHandleLeavesTheRest) {
    const TweenHandle a = linear_to(1.f, 1.f).handle();
    Probe q;
    tw.to_float(key, q.getter(), q.setter(), 1.f, 1.f);
    // Both tweens have the same key; killing by handle singles out one where killing by key would
    // end both.
    tw.kill(a);
    EXPECT_FALSE(tw.is_alive(a));
    EXPECT_TRUE(tw.is_tweening(key));
    run(app, 60);
    EXPECT_EQ(q.value, 1.f);
    EXPECT_EQ(p.sets, 0);
    // The freed slot is reused, but the old handle never reads alive again.
    const TweenHandle b = linear_to(1.f, 1.f).handle();
    EXPECT_FALSE(tw.is_alive(a));
    EXPECT_TRUE(tw.is_alive(b));
    // Looking up a stale handle gives a null pointer, even when a live tween may now sit in its
    // slot, so a caller has to test the result.
    EXPECT_EQ(tw.find(a), nullptr);
    EXPECT_NE(tw.find(b), nullptr);
}

// ---------------------------------------------------------------- target gone

TEST_F(TweenTest, TargetDestroyedEndsQuietly) {
    int done = 0;
    linear_to(1.f, 1.f).on_complete([&] { ++done; });
    run(app, 10);
    app.destroy(obj);
    run(app, 1);  // the object is still there during this frame's tween step
    const int sets = p.sets;
    // In this frame the tween finds its target gone and is dropped, without a last set and without
    // on_complete.
    run(app, 1);
    EXPECT_EQ(p.sets, sets);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tw.count(), 0u);
    EXPECT_FALSE(tw.is_tweening(key));
}

TEST_F(TweenTest, TargetDestroyedDuringTheDelayIsNeverRead) {
    int done = 0;
    linear_to(1.f, 0.5f).delay(0.5f).on_complete([&] { ++done; });
    Object* other = app.create_object("other");
    tw.move(*other, {5, 5, 0}, 0.5f).delay(0.2f);
    app.destroy(obj);
    app.destroy(other);
    // The 90 frames go past the end of both delays and both durations (1 s and 0.7 s), so a tween
    // that outlived its object would have had time to read, set and complete.
    run(app, 90);
    EXPECT_EQ(p.gets, 0);
    EXPECT_EQ(p.sets, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tw.count(), 0u);
}

// ---------------------------------------------------------------- time

TEST(TweenTime, ScaledAndUnscaledUnderSlowMotion) {
    App app;
    // At a fifth of the speed, a one-second scaled tween takes 300 frames while an unscaled one
    // takes 60.
    app.set_time_scale(0.2f);
    Object* o = app.create_object("o");
    TweenManager& tw = app.tweens();
    EXPECT_FALSE(tw.default_unscaled());
    float scaled = 0, unscaled = 0, forced_scaled = 0;
    const TweenHandle hs = tw.to_float(
                                 key_of(o), nullptr, [&](float v) { scaled = v; }, 1.f, 1.f)
                               .from(0.f)
                               .ease(Ease::Linear)
                               .handle();
    // The default is applied when a tween is created: hs was made before the switch and stays
    // scaled, hu is made after it and runs unscaled.
    tw.set_default_unscaled(true);
    const TweenHandle hu = tw.to_float(
                                 key_of(o), nullptr, [&](float v) { unscaled = v; }, 1.f, 1.f)
                               .from(0.f)
                               .ease(Ease::Linear)
                               .handle();
    // An explicit unscaled(false) wins over the default that is now in force.
    tw.to_float(
          key_of(o), nullptr, [&](float v) { forced_scaled = v; }, 1.f, 1.f)
        .from(0.f)
        .ease(Ease::Linear)
        .unscaled(false);
    EXPECT_FALSE(tw.find(hs)->is_unscaled());
    EXPECT_TRUE(tw.find(hu)->is_unscaled());

    run(app, 59);
    EXPECT_TRUE(tw.is_alive(hu));
    run(app, 1);
    EXPECT_FALSE(tw.is_alive(hu));
    EXPECT_EQ(unscaled, 1.f);
    // Sixty frames of real time are only 0.2 s of game time, so both scaled tweens are a fifth of
    // the way.
    EXPECT_NEAR(scaled, 0.2f, 1e-4f);
    EXPECT_NEAR(forced_scaled, 0.2f, 1e-4f);

    run(app, 239);  // 299 frames: one frame of game time short
    EXPECT_TRUE(tw.is_alive(hs));
    run(app, 1);
    EXPECT_FALSE(tw.is_alive(hs));
    EXPECT_EQ(scaled, 1.f);
}

TEST(TweenTime, FrozenGameTimeHoldsScaledTweensOnly) {
    App app;
    app.set_time_scale(0.f);
    Object* o = app.create_object("o");
    float scaled = 0, unscaled = 0;
    // The delay runs on the same clock as the tween. With game time frozen this one stays in its
    // delay and is the one still counted at the end, while the unscaled one is done after 0.6 s.
    app.tweens()
        .to_float(
            key_of(o), nullptr, [&](float v) { scaled = v; }, 1.f, 0.5f)
        .from(0.f)
        .delay(0.1f);
    app.tweens()
        .to_float(
            key_of(o), nullptr, [&](float v) { unscaled = v; }, 1.f, 0.5f)
        .from(0.f)
        .delay(0.1f)
        .unscaled();
    run(app, 60);
    EXPECT_EQ(scaled, 0.f);
    EXPECT_EQ(unscaled, 1.f);
    EXPECT_EQ(app.tweens().count(), 1u);
}

// ---------------------------------------------------------------- callbacks

TEST_F(TweenTest, CompletionOrderAndTweensMadeInCallbacks) {
    std::vector<std::string> log;
    Probe a, b, c;
    // The tweens a, b and c end on the same frame and are finished in the order they were made.
    // That order lets the callback of a create a tween and the callback of b then kill it within
    // one step.
    tw.to_float(key, a.getter(), a.setter(), 1.f, 0.5f).on_complete([&] {
        log.push_back("a:" + std::to_string(a.value));
        // Made during the tween step: it must wait for the next frame, and start from here.
        tw.to_float(key, a.getter(), a.setter(), 3.f, 0.5f).ease(Ease::Linear).on_complete([&] {
            log.push_back("a2");
        });
    });
    tw.to_float(key, b.getter(), b.setter(), 2.f, 0.5f).on_complete([&] {
        log.push_back("b:" + std::to_string(b.value));
        tw.kill(key);  // kills the new a2, and c before its turn comes
    });
    tw.to_float(key, c.getter(), c.setter(), 1.f, 0.5f).on_complete([&] { log.push_back("c"); });
    run(app, 29);
    EXPECT_TRUE(log.empty());
    // Taken one frame before the end, so exactly one more set is expected from the last step of a.
    const int a_sets = a.sets;
    run(app, 1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "a:" + std::to_string(1.f));  // the final setter runs before the callback
    EXPECT_EQ(log[1], "b:" + std::to_string(2.f));
    EXPECT_EQ(a.sets, a_sets + 1);  // a2 did not move in the frame it was made
    // Long enough for a2 to run its whole half second, had the kill missed it.
    run(app, 60);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweenTest, ChainedTweensStartFromWhereThePreviousEnded) {
    std::vector<std::string> log;
    linear_to(1.f, 0.5f).on_complete([&] {
        log.push_back("first");
        // No start value is given, so the getter supplies the 1 that the first tween has just
        // written. The distance is -2, which puts the value at 0 after 15 frames and at -1 after
        // 30.
        linear_to(-1.f, 0.5f).on_complete([&] { log.push_back("second"); });
    });
    run(app, 30);
    EXPECT_EQ(p.value, 1.f);
    run(app, 15);
    EXPECT_NEAR(p.value, 0.f, 1e-3f);
    run(app, 15);
    EXPECT_EQ(p.value, -1.f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TweenTest, TimerCompletesOnItsOwnClock) {
    app.set_time_scale(0.5f);
    int done = 0;
    // The two timers add 1 and 10, so the sum tells which have fired and how often. At half speed
    // the unscaled one ends after 30 frames and the scaled one after 60.
    tw.timer(key, 0.5f).unscaled().on_complete([&] { ++done; });
    tw.timer(key, 0.5f).on_complete([&] { done += 10; });
    run(app, 30);
    EXPECT_EQ(done, 1);
    run(app, 30);
    EXPECT_EQ(done, 11);
}

TEST_F(TweenTest, UpdateCallbackFollowsEverySet) {
    int updates = 0;
    linear_to(1.f, 0.25f).on_update([&] {
        ++updates;
        // Equal counts inside the callback mean that the setter has already run for this step, and
        // that neither was called without the other.
        EXPECT_EQ(updates, p.sets);
    });
    run(app, 20);
    // A quarter of a second is 15 frames; the five extra frames must bring no further updates.
    EXPECT_EQ(updates, 15);
}

// ---------------------------------------------------------------- shakes

TEST_F(TweenTest, ShakePositionReturnsToItsStart) {
    obj->set_local_position({3, 4, 0});
    int done = 0;
    tw.shake_position(*obj, 0.5f, Vec3{1, 0.5f, 0}).on_complete([&] { ++done; });
    float max_dx = 0, max_dy = 0;
    bool moved = false;
    // Stops one frame short of the end, so the offsets are seen while the shake still runs and the
    // frame after the loop can be checked for the return.
    for (int i = 0; i < 29; ++i) {
        run(app, 1);
        const Vec3 d = obj->local_position() - Vec3{3, 4, 0};
        max_dx = std::max(max_dx, std::fabs(d.x));
        max_dy = std::max(max_dy, std::fabs(d.y));
        moved |= d.xy().length() > 0.05f;
        // The strength is given per axis, and zero on z must keep that axis still.
        EXPECT_EQ(d.z, 0.f);
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(max_dx, 1.f + 1e-5f);
    EXPECT_LE(max_dy, 0.5f + 1e-5f);
    run(app, 1);
    EXPECT_EQ(obj->local_position(), Vec3(3, 4, 0));
    EXPECT_EQ(done, 1);
}

TEST(TweenShake, IsDeterministicForASeed) {
    // Records the whole path, 24 frames for 0.4 s, since the end position is the start for any
    // seed and would prove nothing.
    auto trace = [](uint64_t seed) {
        App a(seed);
        Object* o = a.create_object("o");
        a.tweens().shake_position(*o, 0.4f, 2.f, 20.f);
        std::vector<Vec3> out;
        for (int i = 0; i < 24; ++i) {
            a.frame(kFrame);
            out.push_back(o->local_position());
        }
        return out;
    };
    EXPECT_EQ(trace(7), trace(7));
    EXPECT_NE(trace(7), trace(8));
}

TEST_F(TweenTest, ShakeOneAxisSwingsBackAndForthAndFades) {
    // No randomness: every turn flips sign; with fade-out each turn is smaller than the last.
    obj->set_local_rotation(30.f);
    tw.shake_rotation(*obj, 1.f, 10.f, 6.f, 0.f);
    std::vector<float> peaks;
    float prev = 0, prev2 = 0;
    for (int i = 0; i < 60; ++i) {
        run(app, 1);
        const float d = obj->local_rotation() - 30.f;
        // The previous sample is a peak if it is larger than the one before it and not smaller
        // than the current one. The strict test on one side counts a flat top once: magnitudes 8,
        // 10, 10, 9 record only the first 10. Two earlier samples are needed, hence i >= 2.
        if (i >= 2 && std::fabs(prev) > std::fabs(prev2) && std::fabs(prev) >= std::fabs(d)) peaks.push_back(prev);
        prev2 = prev;
        prev = d;
    }
    EXPECT_EQ(obj->local_rotation(), 30.f);
    // Must stop the test on failure, because the lines below index into peaks and two opposite
    // peaks alone would say little about fading.
    ASSERT_GE(peaks.size(), 4u);
    for (size_t i = 1; i < peaks.size(); ++i) {
        // A negative product means that neighbouring peaks lie on opposite sides of the start
        // angle.
        EXPECT_LT(peaks[i] * peaks[i - 1], 0.f) << i;                  // alternating
        EXPECT_LT(std::fabs(peaks[i]), std::fabs(peaks[i - 1])) << i;  // fading
    }
    EXPECT_NEAR(std::fabs(peaks[0]), 10.f, 1e-3f);  // the first turn is full strength
}

TEST_F(TweenTest, ShakeSnappingKeepsWholeUnits) {
    obj->set_local_position({100, 200, 0});
    // The start position is whole, so with snapping on, whole offsets keep every position on the
    // way whole as well.
    tw.shake_position(*obj, 0.5f, Vec3{8, 8, 0}, 10.f, 90.f, true);
    bool moved = false;
    for (int i = 0; i < 30; ++i) {
        run(app, 1);
        const Vec3 v = obj->local_position();
        EXPECT_EQ(v.x, std::round(v.x));
        EXPECT_EQ(v.y, std::round(v.y));
        moved |= v != Vec3(100, 200, 0);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(obj->local_position(), Vec3(100, 200, 0));
}

TEST_F(TweenTest, ShakeKilledWithCompleteRestoresTheStart) {
    obj->set_local_scale({1, 1, 1});
    tw.shake_scale(*obj, 1.f, 0.3f);
    // Seven frames leave the shake in mid-swing, so the restored scale can only come from the
    // completing kill.
    run(app, 7);
    EXPECT_NE(obj->local_scale(), Vec3::one());
    tw.kill(key, true);
    EXPECT_EQ(obj->local_scale(), Vec3::one());
}

// ---------------------------------------------------------------- many tweens

TEST_F(TweenTest, ThousandsOfTweensRunAndRecycle) {
    std::vector<Object*> objs;
    for (int i = 0; i < 2000; ++i) objs.push_back(app.create_object("o" + std::to_string(i)));
    // Later rounds start after all the tweens of the round before have ended, so finished entries
    // have to be released and reused correctly.
    for (int round = 0; round < 3; ++round) {
        // The durations run from 0.1 to 0.106 s, so the tweens do not share one duration but are
        // all over within 7 frames, about 0.117 s.
        for (size_t i = 0; i < objs.size(); ++i) tw.move_x(*objs[i], float(i), 0.1f + 0.001f * float(i % 7));
        EXPECT_EQ(tw.count(), objs.size());
        run(app, 7);
        EXPECT_EQ(tw.count(), 0u);
        // ASSERT stops at the first wrong object instead of reporting up to 2000 of them.
        for (size_t i = 0; i < objs.size(); ++i) ASSERT_EQ(objs[i]->position().x, float(i));
        // Back to the origin, otherwise the next round would start on its targets and pass without
        // moving anything.
        for (Object* o : objs) o->set_position({});
    }
}
