#pragma once
// Easing curves: they map a tween's linear progress t in 0..1 to the eased fraction of the way
// from the start value to the end value. Every curve gives exactly 0 at t = 0; every curve but
// an even-count flash gives exactly 1 at t = 1, so a finished tween lands on its end value.
#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    // overshoot = amplitude (1 or more; smaller acts as 1), period = the length of one wobble
    // as a fraction of the duration.
    InElastic,
    OutElastic,
    InOutElastic,
    // overshoot = how far the curve pulls back past the start / shoots past the end.
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // Flash: the value swings between the start and the end value. overshoot = the number of
    // half-swings (rounded, at least 1): an odd count ends on the end value, an even count back
    // on the start value. period = damping in 0..1: 0 keeps every swing full, 1 shrinks the
    // swings linearly to nothing at the end. The In/Out/InOut variants run the swings on a
    // quadratic clock (speeding up, slowing down, or both).
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

/// Number of curves in Ease (for tables and loops over every curve).
inline constexpr int kEaseCount = int(Ease::InOutFlash) + 1;

/// The overshoot a curve uses when none is given (back: 1.70158, elastic: 1, flash: 3, else 0).
float ease_default_overshoot(Ease e);
/// The period a curve uses when none is given (elastic: 0.3, in-out elastic: 0.45, else 0).
float ease_default_period(Ease e);
/// Eased fraction at progress t (clamped to 0..1) with the curve's default parameters.
float ease(Ease e, float t);
/// Eased fraction at progress t (clamped to 0..1) with explicit overshoot and period.
float ease(Ease e, float t, float overshoot, float period);
/// The curve's name as written in data files ("Linear", "OutQuad", ...).
std::string_view ease_name(Ease e);
/// Looks a curve up by its name; false (and `out` untouched) for an unknown name.
bool ease_from_name(std::string_view name, Ease& out);

}  // namespace engine
