#pragma once
// The rectangle of a UI object inside its parent's rectangle. Layout is in the canvas's
// reference units with y up: anchors and pivot are 0..1 fractions, {0,0} the bottom-left
// corner. The object's own transform still applies on top: its local scale and rotation turn
// the rectangle about its pivot, and its local position (zero in a laid-out scene) shifts it.
//
// The screen rectangle is computed on demand and cached; it is computed again only when this
// element, its object's transform, a parent's layout or the screen changed.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_geometry.h"

namespace engine {

class Canvas;

/// A computed layout: the element's rectangle (pivot at the origin) and the map from that
/// space to screen pixels (origin top-left, y down).
struct UiLayout {
    Affine2 to_screen;
    Vec2 size;           ///< reference units
    Vec2 pivot;          ///< 0..1 of size
    uint64_t stamp = 0;  ///< changes whenever the layout does
    /// The rectangle in the element's own space (reference units, y up, pivot at 0,0).
    Rect local_rect() const { return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y}; }
};

class RectTransform : public UiComponent {
public:
    RectTransform() : UiComponent(Kind::rect) {}

    /// The anchors: corners of the span of the parent's rectangle this one is attached to.
    Vec2 anchor_min() const { return anchor_min_; }
    Vec2 anchor_max() const { return anchor_max_; }
    /// Anchors as fractions of the parent's rectangle; min == max pins a point, min < max stretches.
    void set_anchor_min(Vec2 a) {
        anchor_min_ = a;
        ++version_;
    }
    void set_anchor_max(Vec2 a) {
        anchor_max_ = a;
        ++version_;
    }
    void set_anchors(Vec2 min, Vec2 max) {
        anchor_min_ = min;
        anchor_max_ = max;
        ++version_;
    }
    /// The point (0..1 of the rectangle) that anchored_position places and scale and rotation
    /// turn about.
    Vec2 pivot() const { return pivot_; }
    void set_pivot(Vec2 p) {
        pivot_ = p;
        ++version_;
    }
    /// The pivot's offset from the anchors' reference point, in reference units.
    Vec2 anchored_position() const { return anchored_pos_; }
    void set_anchored_position(Vec2 p) {
        anchored_pos_ = p;
        ++version_;
    }
    /// How much bigger the rectangle is than the span between its anchors (the size itself
    /// when the anchors pin a point).
    Vec2 size_delta() const { return size_delta_; }
    void set_size_delta(Vec2 s) {
        size_delta_ = s;
        ++version_;
    }
    /// Pins the rectangle to one point of the parent's (`anchor`, 0..1), with its `pivot` at `pos`
    /// from that point and `size` big: the usual way to lay out a fixed-size element.
    RectTransform* place(Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
        anchor_min_ = anchor_max_ = anchor;
        pivot_ = pivot;
        anchored_pos_ = pos;
        size_delta_ = size;
        ++version_;
        return this;
    }

    /// The rectangle's size in reference units (layout as of now).
    Vec2 size() const { return layout().size; }
    /// Makes the rectangle this big, keeping anchors, pivot and pivot position.
    void set_size(Vec2 size);
    /// The corners' offsets from their anchors (bottom-left and top-right), reference units.
    Vec2 offset_min() const;
    Vec2 offset_max() const;
    /// Places the corners at these offsets from their anchors (a stretched panel's margins).
    void set_offsets(Vec2 offset_min, Vec2 offset_max);

    /// Moves the pivot onto a screen pixel (through anchored_position; anchors stay). Meant for
    /// labels that follow something in the world.
    void set_screen_position(Vec2 px);

    /// The current layout (computed now if anything it depends on changed). Call any time;
    /// an element outside every canvas is laid out on the whole screen at one pixel a unit.
    const UiLayout& layout() const;
    /// The four corners in screen pixels: top-left, top-right, bottom-right, bottom-left
    /// (before rotation). Without rotation the screen rectangle is exactly these.
    void screen_corners(Vec2 out[4]) const;
    /// The axis-aligned screen-pixel bounds of the (possibly turned) rectangle.
    Rect screen_rect() const;
    /// The rectangle's centre in screen pixels.
    Vec2 screen_center() const;
    /// A screen pixel position in the element's own space (pivot at 0,0, reference units, y up);
    /// false when the element is squashed flat (scale 0).
    bool screen_to_local(Vec2 px, Vec2& local) const;
    /// Whether the screen point lies inside the (possibly turned) rectangle.
    bool contains_screen_point(Vec2 px) const;
    /// The root canvas this element is drawn on, or nullptr.
    Canvas* canvas() const;

    /// A canvas lays its children out inside the screen's safe area; a rectangle that reaches
    /// under the insets (a backdrop or a scrim) is laid out on its canvas's whole screen instead
    /// of in its parent's rectangle.
    bool reaches_under_insets() const { return under_insets_; }
    void set_reaches_under_insets(bool on) {
        under_insets_ = on;
        ++version_;
    }

private:
    /// The root canvas on this very object (whose rectangle is the screen), or nullptr.
    Canvas* own_root_canvas() const;
    /// Where the pivot sits in the parent's space before anchored_position and local position.
    Vec2 anchor_reference(const UiLayout& parent) const;

    Vec2 anchor_min_{0.5f, 0.5f};
    Vec2 anchor_max_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchored_pos_{};
    Vec2 size_delta_{100, 100};
    uint64_t version_ = 1;
    bool under_insets_ = false;

    // What the cached layout was computed from.
    mutable UiLayout cache_;
    mutable uint64_t cache_pass_ = 0;
    mutable uint64_t cache_version_ = 0;
    mutable uint64_t cache_transform_version_ = 0;
    mutable uint64_t cache_parent_stamp_ = 0;
    mutable uint64_t cache_parent_key_ = 0;
};

}  // namespace engine
