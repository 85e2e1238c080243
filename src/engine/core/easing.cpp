/*
 * Computes the eased fraction for a curve and converts curves to and from their text names. Both
 * ease() overloads lead to the same place: the short one fills in default parameters, the long one
 * settles the two ends and an unusable elastic period, and only then does curve() pick the
 * formula. The helpers therefore see progress strictly between 0 and 1. There is no mutable state,
 * so calls may come in any order.
 */
#include "engine/core/easing.h"

#include <array>
#include <cmath>

#include "engine/core/math.h"

namespace engine {

namespace {

constexpr float kBackOvershoot = 1.70158f;
// The in-out back curve pulls back less per half, so it gets a larger constant to match.
constexpr float kBackInOutFactor = 1.525f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = 0.45f;
constexpr float kFlashHalfSwings = 3.f;

float pow_int(float v, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= v;
    return r;
}

float in_pow(float t, int n) { return pow_int(t, n); }
float out_pow(float t, int n) { return 1.f - pow_int(1.f - t, n); }
float in_out_pow(float t, int n) {
    // Both halves are the in curve scaled into half the time and half the distance.
    return t < 0.5f ? pow_int(2.f * t, n) * 0.5f : 1.f - pow_int(2.f - 2.f * t, n) * 0.5f;
}

// Four parabolas of equal steepness, each shifted to its own low point in time and raised so that
// neighbours meet. Because n equals d squared, the first arc reaches exactly 1 at t = 1/d. For t =
// 0.5 the second arc applies: 0.5 - 1.5/2.75 is about -0.045, whose square times 7.5625 is 0.0156,
// giving 0.7656.
float out_bounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic curves: a sine wobble under an exponential envelope. The phase shift makes the
// wobble pass exactly through the end value at t = 1 whatever the amplitude.
float elastic_shift(float amplitude, float period) {
    // At amplitude 1 both formulas agree, since asin(1) is a quarter turn. Below 1, asin would get
    // an argument above 1 and return NaN.
    if (amplitude <= 1.f) return period / 4.f;
    return period / (2.f * kPi) * std::asin(1.f / amplitude);
}

float in_elastic(float t, float a, float p) {
    if (a < 1.f) a = 1.f;
    const float s = elastic_shift(a, p);
    const float u = t - 1.f;
    // u runs from -1 to 0, so the envelope grows from 2^-10 to 1. At u = 0 the sine is -1/a, and
    // the leading minus and the factor a turn that into 1.
    return -(a * std::exp2(10.f * u) * std::sin((u - s) * 2.f * kPi / p));
}

float out_elastic(float t, float a, float p) {
    if (a < 1.f) a = 1.f;
    const float s = elastic_shift(a, p);
    return a * std::exp2(-10.f * t) * std::sin((t - s) * 2.f * kPi / p) + 1.f;
}

float in_out_elastic(float t, float a, float p) {
    if (a < 1.f) a = 1.f;
    const float s = elastic_shift(a, p);
    const float u = 2.f * t - 1.f;
    // At the midpoint u = 0 both branches give 0.5, so the halves join without a jump.
    if (u < 0) return -0.5f * a * std::exp2(10.f * u) * std::sin((u - s) * 2.f * kPi / p);
    return a * std::exp2(-10.f * u) * std::sin((u - s) * 2.f * kPi / p) * 0.5f + 1.f;
}

// Shared by flash() and ease(), which must agree on whether the count is odd, or the pinned end
// would differ from where the swings lead. Halves round away from zero: 2.5 becomes 3.
int flash_half_swings(float overshoot) {
    float n = std::round(overshoot);
    return n < 1.f ? 1 : int(n);
}

float flash(float u, float overshoot, float period) {
    const int n = flash_half_swings(overshoot);
    const float damping = clamp01(period);
    // Each half-swing is half a cosine wave. With n = 3, raw is 1 at u = 1/3, 0 at 2/3 and 1 again
    // at the end.
    const float raw = (1.f - std::cos(kPi * float(n) * u)) * 0.5f;
    const float final_value = (n % 2) ? 1.f : 0.f;
    // The swings shrink around the value the curve ends on, so damping never moves the ends.
    return final_value + (raw - final_value) * (1.f - damping * u);
}

// o and p carry the overshoot and period, whose meaning depends on the curve family; the families
// without parameters ignore them.
float curve(Ease e, float t, float o, float p) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return (1.f - std::cos(kPi * t)) * 0.5f;
        case Ease::InQuad: return in_pow(t, 2);
        case Ease::OutQuad: return out_pow(t, 2);
        case Ease::InOutQuad: return in_out_pow(t, 2);
        case Ease::InCubic: return in_pow(t, 3);
        case Ease::OutCubic: return out_pow(t, 3);
        case Ease::InOutCubic: return in_out_pow(t, 3);
        case Ease::InQuart: return in_pow(t, 4);
        case Ease::OutQuart: return out_pow(t, 4);
        case Ease::InOutQuart: return in_out_pow(t, 4);
        case Ease::InQuint: return in_pow(t, 5);
        case Ease::OutQuint: return out_pow(t, 5);
        case Ease::InOutQuint: return in_out_pow(t, 5);
        case Ease::InExpo: return std::exp2(10.f * t - 10.f);
        case Ease::OutExpo: return 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.f * t - 10.f) * 0.5f : (2.f - std::exp2(10.f - 20.f * t)) * 0.5f;
        // fmax keeps a radicand that rounding pushed below zero from turning the square root into
        // NaN.
        case Ease::InCirc: return 1.f - std::sqrt(std::fmax(0.f, 1.f - t * t));
        case Ease::OutCirc: return std::sqrt(std::fmax(0.f, 1.f - (t - 1.f) * (t - 1.f)));
        case Ease::InOutCirc: {
            if (t < 0.5f) return (1.f - std::sqrt(std::fmax(0.f, 1.f - 4.f * t * t))) * 0.5f;
            const float u = 2.f - 2.f * t;
            return (std::sqrt(std::fmax(0.f, 1.f - u * u)) + 1.f) * 0.5f;
        }
        case Ease::InElastic: return in_elastic(t, o, p);
        case Ease::OutElastic: return out_elastic(t, o, p);
        case Ease::InOutElastic: return in_out_elastic(t, o, p);
        // Negative while t < o / (o + 1). With the default overshoot that lasts until about t =
        // 0.63, and the lowest value is about -0.1.
        case Ease::InBack: return t * t * ((o + 1.f) * t - o);
        case Ease::OutBack: {
            const float u = t - 1.f;
            return u * u * ((o + 1.f) * u + o) + 1.f;
        }
        case Ease::InOutBack: {
            const float s = o * kBackInOutFactor;
            const float u = 2.f * t;
            if (u < 1.f) return 0.5f * (u * u * ((s + 1.f) * u - s));
            const float v = u - 2.f;
            return 0.5f * (v * v * ((s + 1.f) * v + s) + 2.f);
        }
        // The in curve is the out curve turned around in both time and value, so only out_bounce()
        // holds the arc constants.
        case Ease::InBounce: return 1.f - out_bounce(1.f - t);
        case Ease::OutBounce: return out_bounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.f - out_bounce(1.f - 2.f * t)) * 0.5f : (1.f + out_bounce(2.f * t - 1.f)) * 0.5f;
        case Ease::Flash: return flash(t, o, p);
        // The quadratic clock replaces progress before flash() sees it, so the damping follows the
        // eased clock as well as the swings.
        case Ease::InFlash: return flash(in_pow(t, 2), o, p);
        case Ease::OutFlash: return flash(out_pow(t, 2), o, p);
        case Ease::InOutFlash: return flash(in_out_pow(t, 2), o, p);
    }
    // Reached only by a value that is no enumerator, which then behaves as Linear.
    return t;
}

bool is_flash(Ease e) { return e == Ease::Flash || e == Ease::InFlash || e == Ease::OutFlash || e == Ease::InOutFlash; }

bool is_elastic(Ease e) { return e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic; }

// The order must match the enumerators in Ease: ease_name() indexes this table by the enum value
// and ease_from_name() casts the index back. A curve added in one place only would shift or lose
// names.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce", "Flash",        "InFlash",   "OutFlash",   "InOutFlash",
};

}  // namespace

float ease_default_overshoot(Ease e) {
    if (e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack) return kBackOvershoot;
    if (is_elastic(e)) return 1.f;
    if (is_flash(e)) return kFlashHalfSwings;
    return 0.f;
}

float ease_default_period(Ease e) {
    if (e == Ease::InOutElastic) return kElasticInOutPeriod;
    if (is_elastic(e)) return kElasticPeriod;
    return 0.f;
}

float ease(Ease e, float t) { return ease(e, t, ease_default_overshoot(e), ease_default_period(e)); }

float ease(Ease e, float t, float overshoot, float period) {
    // The ends are pinned here rather than trusted to each formula: expo and elastic only
    // approach them, and a tween must land exactly on its end value.
    if (!(t > 0.f)) return 0.f;
    // An even flash count ends back on the start value, hence 0 here. NaN progress never gets this
    // far, because the negated test above catches it.
    if (t >= 1.f) return (is_flash(e) && flash_half_swings(overshoot) % 2 == 0) ? 0.f : 1.f;
    // The elastic formulas divide by the period. Flash is left alone because a period of 0 there
    // means no damping.
    if (is_elastic(e) && !(period > 0.f)) period = ease_default_period(e);
    return curve(e, t, overshoot, period);
}

std::string_view ease_name(Ease e) {
    const int i = int(e);
    return (i >= 0 && i < kEaseCount) ? kNames[size_t(i)] : std::string_view("Linear");
}

// The match is exact, including case. The scan is linear over the whole table.
bool ease_from_name(std::string_view name, Ease& out) {
    for (int i = 0; i < kEaseCount; ++i) {
        if (kNames[size_t(i)] == name) {
            out = Ease(i);
            return true;
        }
    }
    return false;
}

}  // namespace engine
