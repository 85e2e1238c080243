/*
 * Builds the tweens the interface animations share. Each builder pairs a getter and a setter for
 * one property with an end value and a duration, and returns the engine's tween so that the caller
 * can add a curve, a delay or a completion handler. The tween is keyed by the object it animates,
 * and stop finds it again by that key. The builders stop nothing themselves: a caller that wants
 * to replace a running tween calls stop first, or both go on writing the same property.
 */
#include "game/ui/UI_Tweens.h"

#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace rimshot::ui_tweens {

using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// Every accessor goes through a weak handle: the tween engine stops a tween whose key no
// longer resolves, and the handle makes the accessors themselves safe as well.

engine::Tween& fade(engine::TweenManager& tw, engine::CanvasGroup& g, float end, float duration) {
    // The lambdas capture the handle by value and not the reference g, because they run long after
    // this call has returned and the group may be destroyed meanwhile.
    Ref<engine::CanvasGroup> ref(&g);
    return tw.to_float(
        ref.key(),
        [ref] {
            auto* p = ref.get();
            return p ? p->alpha : 0.f;
        },
        [ref](float a) {
            if (auto* p = ref.get()) p->alpha = a;
        },
        end, duration);
}

engine::Tween& fade(engine::TweenManager& tw, engine::Graphic& g, float end, float duration) {
    // Only the alpha of the colour is read and written, so a red, green or blue changed during the
    // fade is kept.
    Ref<engine::Graphic> ref(&g);
    return tw.to_float(
        ref.key(),
        [ref] {
            auto* p = ref.get();
            return p ? p->color.a : 0.f;
        },
        [ref](float a) {
            if (auto* p = ref.get()) p->color.a = a;
        },
        end, duration);
}

engine::Tween& move_anchored(engine::TweenManager& tw, engine::RectTransform& r, Vec2 end, float duration) {
    Ref<engine::RectTransform> ref(&r);
    return tw.to_vec2(
        ref.key(),
        [ref] {
            auto* p = ref.get();
            return p ? p->anchored_position() : Vec2{};
        },
        [ref](Vec2 v) {
            if (auto* p = ref.get()) p->set_anchored_position(v);
        },
        end, duration);
}

engine::Tween& move_anchored_x(engine::TweenManager& tw, engine::RectTransform& r, float end, float duration) {
    // The y is read afresh at each write, so a change made to it during the tween survives: at (5,
    // 20), writing x = 8 gives (8, 20).
    Ref<engine::RectTransform> ref(&r);
    return tw.to_float(
        ref.key(),
        [ref] {
            auto* p = ref.get();
            return p ? p->anchored_position().x : 0.f;
        },
        [ref](float x) {
            if (auto* p = ref.get()) p->set_anchored_position({x, p->anchored_position().y});
        },
        end, duration);
}

engine::Tween& move_anchored_y(engine::TweenManager& tw, engine::RectTransform& r, float end, float duration) {
    // The counterpart for y, which reads x afresh at each write. Both are keyed by the rectangle,
    // so stopping it does not tell a sideways move from a vertical one.
    Ref<engine::RectTransform> ref(&r);
    return tw.to_float(
        ref.key(),
        [ref] {
            auto* p = ref.get();
            return p ? p->anchored_position().y : 0.f;
        },
        [ref](float y) {
            if (auto* p = ref.get()) p->set_anchored_position({p->anchored_position().x, y});
        },
        end, duration);
}

engine::Tween& size(engine::TweenManager& tw, engine::RectTransform& r, Vec2 end, float duration) {
    Ref<engine::RectTransform> ref(&r);
    return tw.to_vec2(
        ref.key(),
        [ref] {
            auto* p = ref.get();
            return p ? p->size() : Vec2{};
        },
        [ref](Vec2 v) {
            if (auto* p = ref.get()) p->set_size(v);
        },
        end, duration);
}

engine::Tween& scale(engine::TweenManager& tw, engine::RectTransform& r, float end, float duration) {
    // The getter reads all three axes while the end repeats one number, so an object at (1, 2, 1)
    // scaled to 0.5 finishes uniform at (0.5, 0.5, 0.5).
    Ref<engine::RectTransform> ref(&r);
    return tw.to_vec3(
        ref.key(),
        [ref] {
            auto* p = ref.get();
            return p ? p->object().local_scale() : Vec3{1, 1, 1};
        },
        [ref](Vec3 s) {
            if (auto* p = ref.get()) p->object().set_local_scale(s);
        },
        {end, end, end}, duration);
}

engine::Tween& shake(engine::TweenManager& tw, engine::RectTransform& r, float duration, float strength, float vibrato,
                     float randomness, bool snapping, bool fade_out) {
    // The engine's shake works on three axes, so the position is passed with a z of 0 and a z
    // strength of 0, and the setter drops z again. The strength is the same for x and y.
    Ref<engine::RectTransform> ref(&r);
    return tw.shake_vec3(
        ref.key(),
        [ref] {
            auto* p = ref.get();
            Vec2 a = p ? p->anchored_position() : Vec2{};
            return Vec3{a.x, a.y, 0};
        },
        [ref](Vec3 v) {
            if (auto* p = ref.get()) p->set_anchored_position({v.x, v.y});
        },
        duration, {strength, strength, 0}, vibrato, randomness, snapping, fade_out);
}

void stop(engine::TweenManager& tw, const engine::detail::Tracked* target) {
    // A null target is passed over, so callers need no check of their own. The key stands for the
    // object and not for a property: a stop on a rectangle makes no difference between its move,
    // resize, scale and shake.
    if (target) tw.kill(engine::key_of(target));
}

}  // namespace rimshot::ui_tweens
