#pragma once
// Tweens of the canvas's own properties: a group's alpha, a graphic's alpha, a rectangle's
// anchored position, size and scale, and a shake of its position. Each tween is keyed by the
// component it animates, so "stop the animations of X" stops exactly the tweens of X.
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/tween.h"

namespace engine {
class CanvasGroup;
class Graphic;
class RectTransform;
}  // namespace engine

namespace rimshot::ui_tweens {

/// The group's alpha to `end` over `duration` (any time the group is alive).
engine::Tween& fade(engine::TweenManager& tw, engine::CanvasGroup& g, float end, float duration);
/// The graphic's colour alpha to `end` (red, green and blue kept).
engine::Tween& fade(engine::TweenManager& tw, engine::Graphic& g, float end, float duration);
/// The anchored position, or one axis of it.
engine::Tween& move_anchored(engine::TweenManager& tw, engine::RectTransform& r, engine::Vec2 end, float duration);
engine::Tween& move_anchored_x(engine::TweenManager& tw, engine::RectTransform& r, float end, float duration);
engine::Tween& move_anchored_y(engine::TweenManager& tw, engine::RectTransform& r, float end, float duration);
/// The rectangle's size in reference units (anchors, pivot and pivot position kept).
engine::Tween& size(engine::TweenManager& tw, engine::RectTransform& r, engine::Vec2 end, float duration);
/// The local scale of the rectangle's object, the same on all three axes.
engine::Tween& scale(engine::TweenManager& tw, engine::RectTransform& r, float end, float duration);
/// Shakes the anchored position by up to `strength` units on x and y and brings it back.
engine::Tween& shake(engine::TweenManager& tw, engine::RectTransform& r, float duration, float strength, float vibrato,
                     float randomness, bool snapping, bool fade_out);

/// Stops the running tweens of one component where they stand (nothing for nullptr).
void stop(engine::TweenManager& tw, const engine::detail::Tracked* target);

}  // namespace rimshot::ui_tweens
