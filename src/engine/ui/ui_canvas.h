#pragma once
// Canvases and what shapes a whole subtree of UI: the scaler that turns the screen into
// reference units, groups that fade and switch off input for everything below them, and
// rectangular masks.
#include "engine/core/math.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_rect_transform.h"

namespace engine {

/// A screen-covering surface drawn after the world. Canvases draw by ascending sort order
/// (ties: the one created first draws first); an object with a Canvas below another canvas
/// is drawn as part of that one. Switch it off with set_enabled or its object's active flag.
class Canvas : public UiComponent {
public:
    Canvas() : UiComponent(Kind::canvas) {}

    /// Higher draws later, on top, and is hit first.
    int sort_order = 0;

    /// Screen pixels per reference unit (from the CanvasScaler on this object; 1 without one).
    float scale_factor() const { return root_layout().to_screen.a; }
    /// The canvas's size in reference units (the screen divided by the scale factor).
    Vec2 size() const { return root_layout().size; }
    /// The layout children are placed in: the screen's safe area (the whole screen when it has
    /// no insets), bottom-left origin, y up.
    const UiLayout& root_layout() const;
    /// The whole screen at the same scale, for what reaches under the insets.
    const UiLayout& screen_layout() const;
    /// Whether no ancestor carries a canvas (only root canvases are drawn on their own).
    bool is_root() const;
    /// Creation order, for stable sorting among equal sort orders.
    uint64_t sequence() const { return seq_; }

    void on_create() override;

private:
    uint64_t seq_ = 0;
    void refresh() const;

    mutable UiLayout cache_, screen_cache_;
    mutable uint64_t cache_pass_ = 0;
    mutable float cache_key_[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
};

/// Scales a canvas so a layout made for `reference_resolution` fits the screen's safe area. With `match`
/// 0 the widths agree, with 1 the heights; between, the blend is taken in log space so 0.5
/// splits the difference evenly whichever way the screen is off.
class CanvasScaler : public UiComponent {
public:
    CanvasScaler() : UiComponent(Kind::scaler) {}

    Vec2 reference_resolution{1080, 1920};
    float match = 0;  ///< 0 = match width … 1 = match height

    /// exp2(lerp(log2(sw/rw), log2(sh/rh), match)); 1 when either size is not positive.
    static float scale_for(Vec2 screen, Vec2 reference, float match);
};

/// Applies to its object and everything below it: alpha multiplies down the tree (with the
/// graphics' own alpha), `interactable` false makes every button below non-interactable, and
/// `blocks_raycasts` false lets presses fall through everything below.
class CanvasGroup : public UiComponent {
public:
    CanvasGroup() : UiComponent(Kind::group) {}

    float alpha = 1;
    bool interactable = true;
    bool blocks_raycasts = true;
};

/// Clips everything below its object to the screen bounds of its own rectangle (drawing and
/// presses alike). Its own graphic, if any, is drawn unless `show_mask_graphic` is off.
class Mask : public UiComponent {
public:
    Mask() : UiComponent(Kind::mask) {}

    bool show_mask_graphic = true;
};

}  // namespace engine
