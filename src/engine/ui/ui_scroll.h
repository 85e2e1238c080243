#pragma once
// A vertical scroll view. The ScrollRect's own rectangle is the viewport; `content` is a child
// rectangle taller than it, which slides up and down inside it. Give the viewport a Mask so what
// lies outside it is neither drawn nor pressed, and a raycast-target graphic (a HitGraphic will
// do) so a press between the items still grabs the list.
//
// The UiSystem feeds it the pointer: a press on anything inside the viewport that moves further
// than `drag_threshold` becomes a drag (the button under the press lets go and never clicks);
// the mouse wheel over it scrolls by `wheel_step` a notch. After a drag the list glides on with
// the speed it was let go at, slowing by `deceleration_rate` each second. It never goes past its
// ends: the offset stays between 0 (the content's top at the viewport's top) and max_offset().
//
// The offset is applied as the content's anchored position y: lay the content out with its top
// edge at the viewport's top (anchors and pivot at the top) and its anchored y at zero.
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui_component.h"

namespace engine {

class ScrollRect : public UiComponent {
public:
    ScrollRect() : UiComponent(Kind::scroll) {}

    /// The rectangle that scrolls (a child of this object).
    Ref<RectTransform> content;
    /// Share of the speed kept after one second of gliding (0 stops at once, 1 never slows).
    float deceleration_rate = 0.135f;
    /// A glide slower than this (reference units a second) stops.
    float stop_speed = 4;
    /// Reference units one wheel notch scrolls.
    float wheel_step = 160;
    /// How far (reference units) a press must move before it becomes a drag.
    float drag_threshold = 24;
    /// Off: presses go to the buttons as if there were no scroll view.
    bool vertical = true;

    /// How far the content is scrolled down from its top (reference units, 0..max_offset()).
    float offset() const { return offset_; }
    /// How far it can scroll: the content's height above the viewport's, 0 when it fits.
    float max_offset() const;
    /// Scrolls to `y`, held within 0..max_offset(); stops any glide.
    void set_offset(float y);
    /// 0 at the top, 1 at the bottom (0 when the content fits).
    float normalized() const;
    void set_normalized(float t);
    /// Scrolls as little as it takes to show all of `item` (a rectangle in the content) inside
    /// the viewport, with `margin` units to spare where there is room; stops any glide. An
    /// item taller than the viewport shows its top.
    void reveal(const RectTransform& item, float margin = 0);
    /// The glide's speed, reference units a second (positive: towards the bottom).
    float velocity() const { return velocity_; }
    /// Whether a drag holds the list now.
    bool dragging() const { return dragging_; }
    /// Whether it is gliding after a drag.
    bool gliding() const { return !dragging_ && velocity_ != 0; }

    void update() override;

private:
    friend class UiSystem;
    /// The pointer went down over the viewport at `px` (screen pixels).
    void pointer_down(Vec2 px);
    /// Whether a press held at `px` has moved far enough to be a drag.
    bool past_threshold(Vec2 px) const;
    void begin_drag(Vec2 px);
    void drag_to(Vec2 px, float dt);
    void end_drag();
    void wheel(float notches);
    /// Screen pixels per reference unit on the canvas it is drawn on.
    float pixels_per_unit() const;
    void apply();

    float offset_ = 0;
    float velocity_ = 0;
    bool dragging_ = false;
    Vec2 press_px_{};
    float drag_start_offset_ = 0;
    float last_drag_y_ = 0;  // pointer y of the last drag step, screen pixels
};

}  // namespace engine
