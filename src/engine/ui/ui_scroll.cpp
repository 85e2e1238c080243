#include "engine/ui/ui_scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect_transform.h"

namespace engine {

namespace {

// How quickly the drag speed follows the finger: the time constant of its smoothing, seconds.
constexpr float kSpeedSmoothing = 0.05f;

}  // namespace

float ScrollRect::max_offset() const {
    const RectTransform* view = rect_transform();
    const RectTransform* c = content.get();
    if (!view || !c) return 0;
    return std::max(0.f, c->size().y - view->size().y);
}

void ScrollRect::set_offset(float y) {
    velocity_ = 0;
    offset_ = std::isfinite(y) ? std::clamp(y, 0.f, max_offset()) : 0.f;
    apply();
}

float ScrollRect::normalized() const {
    const float m = max_offset();
    return m > 0 ? offset_ / m : 0.f;
}

void ScrollRect::set_normalized(float t) { set_offset(clamp01(t) * max_offset()); }

void ScrollRect::reveal(const RectTransform& item, float margin) {
    const RectTransform* view = rect_transform();
    if (!view) return;
    // Screen pixels, y down: how far the item sticks out above or below the viewport.
    const Rect v = view->screen_rect(), r = item.screen_rect();
    const float ppu = pixels_per_unit();
    const float above = (v.y - r.y) / ppu + margin, below = (r.y + r.h - (v.y + v.h)) / ppu + margin;
    float to = offset_;
    if (below > 0) to += below;
    if (above > 0 || r.h / ppu + 2 * margin > v.h / ppu) to = offset_ - above;
    set_offset(to);
}

float ScrollRect::pixels_per_unit() const {
    const RectTransform* view = rect_transform();
    const Canvas* c = view ? view->canvas() : nullptr;
    const float s = c ? c->scale_factor() : 1.f;
    return s > 0 ? s : 1.f;
}

void ScrollRect::apply() {
    if (RectTransform* c = content.get()) {
        const Vec2 p = c->anchored_position();
        if (p.y != offset_) c->set_anchored_position({p.x, offset_});
    }
}

void ScrollRect::pointer_down(Vec2 px) {
    // A finger on a gliding list holds it where it is.
    velocity_ = 0;
    dragging_ = false;
    press_px_ = px;
}

bool ScrollRect::past_threshold(Vec2 px) const {
    // A pointer off the number line (a broken event) never starts a drag.
    return vertical && std::isfinite(px.y) && std::isfinite(press_px_.y) &&
           std::abs(px.y - press_px_.y) > drag_threshold * pixels_per_unit();
}

void ScrollRect::begin_drag(Vec2 px) {
    dragging_ = true;
    velocity_ = 0;
    // The list starts following from where the finger crossed the threshold, without a jump.
    last_drag_y_ = px.y;
}

void ScrollRect::drag_to(Vec2 px, float dt) {
    if (!dragging_ || !std::isfinite(px.y)) return;
    // Screen y grows downwards: a finger moving up pulls the content up, towards its bottom.
    const float before = offset_;
    offset_ = std::clamp(offset_ + (last_drag_y_ - px.y) / pixels_per_unit(), 0.f, max_offset());
    last_drag_y_ = px.y;
    if (dt > 0) {
        const float speed = (offset_ - before) / dt;
        const float k = 1 - std::exp(-dt / kSpeedSmoothing);
        velocity_ += (speed - velocity_) * k;
    }
    apply();
}

void ScrollRect::end_drag() {
    dragging_ = false;
    if (std::abs(velocity_) < stop_speed) velocity_ = 0;
}

void ScrollRect::wheel(float notches) {
    if (!vertical || notches == 0 || !std::isfinite(notches)) return;
    // A notch away from the user scrolls towards the top.
    set_offset(offset_ - notches * wheel_step);
}

void ScrollRect::update() {
    const float m = max_offset();
    if (offset_ > m) offset_ = m;  // the content shrank
    if (!dragging_ && velocity_ != 0) {
        const float dt = app().time().real_delta;
        const float r = std::clamp(deceleration_rate, 0.f, 1.f);
        if (r <= 0) {
            velocity_ = 0;
        } else if (dt > 0) {
            // The speed decays as v0 * r^t; what it covers over dt is its integral, so the
            // glide goes as far in few long frames as in many short ones.
            const float decay = std::pow(r, dt);
            const float moved = r < 1 ? velocity_ * (decay - 1) / std::log(r) : velocity_ * dt;
            velocity_ *= decay;
            const float to = offset_ + moved;
            offset_ = std::clamp(to, 0.f, m);
            if (to != offset_ || std::abs(velocity_) < stop_speed) velocity_ = 0;
        }
    }
    apply();
}

}  // namespace engine
