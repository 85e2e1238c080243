/*
 * Turns anchors, pivot, offsets and the object's own transform into a rectangle size and a map to
 * screen pixels. The corner, bounds, centre and hit queries go through layout(), which reuses its
 * cached result while the recorded inputs still match. Setters only change fields and raise
 * version_; the work waits for the next layout() call. A change higher up reaches an element
 * through the stamp of its parent's layout.
 */
#include "engine/ui/ui_rect_transform.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

const UiLayout& RectTransform::layout() const {
    UiSystem& sys = ui();
    // Within one non-zero pass the first answer stands without a look at the inputs, so repeated
    // queries are cheap; a change made later in that pass shows only once pass() differs.
    if (sys.pass() != 0 && cache_pass_ == sys.pass() && cache_.stamp != 0) return cache_;
    sys.ensure_nodes();
    cache_pass_ = sys.pass();
    // A root canvas's own rectangle is the screen; its anchors mean nothing.
    if (Canvas* c = own_root_canvas()) {
        cache_ = c->root_layout();
        cache_version_ = 0;  // computed afresh once the canvas is gone
        return cache_;
    }

    uint64_t parent_key = 0;
    const UiLayout* parent_at = &sys.parent_layout(object(), parent_key);
    // A backdrop or a scrim covers the whole screen of its canvas, under the insets too.
    if (under_insets_)
        if (Canvas* c = sys.root_canvas_of(object()); c && !c->is_destroying()) parent_at = &c->screen_layout();
    const UiLayout& parent = *parent_at;
    const Object& o = object();
    if (cache_.stamp != 0 && cache_version_ == version_ && cache_transform_version_ == o.transform_version() &&
        cache_parent_stamp_ == parent.stamp && cache_parent_key_ == parent_key)
        return cache_;

    Vec2 span = mul(parent.size, anchor_max_ - anchor_min_);
    Vec3 lp = o.local_position();
    Vec3 ls = o.local_scale();
    Vec2 pivot_at = anchor_reference(parent) + anchored_pos_ + Vec2{lp.x, lp.y};

    cache_.size = span + size_delta_;
    cache_.pivot = pivot_;
    // Read right to left: a local point is scaled and turned about the pivot at the origin, then
    // moved to the pivot's place in the parent, then mapped to pixels by the parent.
    cache_.to_screen = parent.to_screen * Affine2::translate(pivot_at) * Affine2::rotate(o.local_rotation()) *
                       Affine2::scale({ls.x, ls.y});
    cache_.stamp = sys.next_stamp();
    cache_version_ = version_;
    cache_transform_version_ = o.transform_version();
    cache_parent_stamp_ = parent.stamp;
    cache_parent_key_ = parent_key;
    return cache_;
}

Canvas* RectTransform::own_root_canvas() const {
    const UiSystem::Node* n = ui().node_for(object());
    Canvas* c = n ? n->canvas.get() : nullptr;
    return c && !c->is_destroying() && c->is_root() ? c : nullptr;
}

Vec2 RectTransform::anchor_reference(const UiLayout& parent) const {
    Rect pr = parent.local_rect();
    // For a parent 1000 wide with a centred pivot, x runs from -500 to 500: anchors 0.25 and 0.75
    // put amin.x at -250 and the span at 500, so pivot 0.5 gives 0.
    Vec2 amin{pr.x + pr.w * anchor_min_.x, pr.y + pr.h * anchor_min_.y};
    Vec2 span = mul(parent.size, anchor_max_ - anchor_min_);
    return amin + mul(span, pivot_);
}

void RectTransform::set_screen_position(Vec2 px) {
    UiSystem& sys = ui();
    sys.ensure_nodes();
    if (own_root_canvas()) return;
    uint64_t parent_key = 0;
    const UiLayout& parent = sys.parent_layout(object(), parent_key);
    Affine2 inv;
    if (!parent.to_screen.invert(inv)) return;
    Vec3 lp = object().local_position();
    // layout() adds the anchor reference and the local position to anchored_pos_, so both are
    // taken off here.
    set_anchored_position(inv.apply(px) - anchor_reference(parent) - Vec2{lp.x, lp.y});
}

void RectTransform::set_size(Vec2 size) {
    // Taking size_delta_ off the size leaves the anchor span: 960 with a delta of -40 gives 1000,
    // and asking for 800 then stores -200.
    Vec2 span = layout().size - size_delta_;
    set_size_delta(size - span);
}

Vec2 RectTransform::offset_min() const { return anchored_pos_ - mul(size_delta_, pivot_); }

Vec2 RectTransform::offset_max() const { return anchored_pos_ + mul(size_delta_, Vec2{1, 1} - pivot_); }

void RectTransform::set_offsets(Vec2 offset_min, Vec2 offset_max) {
    // Set first because the next line uses it. Offsets of 20 and -20 give a delta of -40 and, with
    // pivot 0.5, a position of 0.
    size_delta_ = offset_max - offset_min;
    anchored_pos_ = offset_min + mul(size_delta_, pivot_);
    ++version_;
}

void RectTransform::screen_corners(Vec2 out[4]) const {
    const UiLayout& l = layout();
    Rect r = l.local_rect();
    out[0] = l.to_screen.apply({r.x, r.y + r.h});
    out[1] = l.to_screen.apply({r.x + r.w, r.y + r.h});
    out[2] = l.to_screen.apply({r.x + r.w, r.y});
    out[3] = l.to_screen.apply({r.x, r.y});
}

Rect RectTransform::screen_rect() const {
    Vec2 c[4];
    screen_corners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        // Rotation can make any corner the leftmost or topmost, so all four are compared.
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::screen_center() const {
    const UiLayout& l = layout();
    Rect r = l.local_rect();
    return l.to_screen.apply(r.center());
}

bool RectTransform::screen_to_local(Vec2 px, Vec2& local) const {
    Affine2 inv;
    if (!layout().to_screen.invert(inv)) return false;
    local = inv.apply(px);
    return true;
}

bool RectTransform::contains_screen_point(Vec2 px) const {
    Vec2 p;
    // Testing in the element's own space keeps the check a plain box test under rotation; a flat
    // element contains nothing.
    if (!screen_to_local(px, p)) return false;
    Rect r = layout().local_rect();
    // Inclusive edges: a rectangle's border belongs to it whichever way it is turned.
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

Canvas* RectTransform::canvas() const { return ui().root_canvas_of(object()); }

}  // namespace engine
