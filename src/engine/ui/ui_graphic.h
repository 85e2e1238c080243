#pragma once
// What a canvas draws and what presses land on: images (a sprite or a plain colour, with fill
// amounts), texts, and invisible press zones. Each sits on an object with a RectTransform and
// fills its rectangle.
#include <string>

#include "engine/core/math.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_rect_transform.h"

namespace engine {

class Renderer;

/// Everything a graphic needs to draw itself in the overlay pass.
struct UiDrawContext {
    Renderer& renderer;
    const UiLayout& layout;
    Color tint;          ///< multiplies the graphic's colour: group alpha, button state
    float canvas_scale;  ///< screen pixels per reference unit
    uint64_t pass = 0;   ///< the overlay pass drawing
};

/// Base of everything drawn on a canvas. A raycast target catches presses over its rectangle
/// (whatever its alpha); the topmost one under the pointer takes the press.
class Graphic : public UiComponent {
public:
    Color color{1, 1, 1, 1};
    bool raycast_target = true;

    float alpha() const { return color.a; }
    void set_alpha(float a) { color.a = a; }
    /// Whether this graphic puts pixels on the screen at all (a press zone does not).
    virtual bool draws_pixels() const { return true; }
    /// Draws itself into ctx.layout (overlay pass only).
    virtual void draw(const UiDrawContext& ctx) = 0;

    /// Set by the Button that uses this graphic as its target: its press / disabled tint.
    Color state_tint{1, 1, 1, 1};
    /// Drawn quiet on purpose, as a locked item's label: not something the player has to read
    /// now. Drawing ignores it; tools that measure legibility leave such a graphic out.
    bool muted = false;

protected:
    Graphic() : UiComponent(Kind::graphic) {}
};

/// Catches presses over its rectangle and draws nothing (an invisible press zone).
class HitGraphic final : public Graphic {
public:
    bool draws_pixels() const override { return false; }
    void draw(const UiDrawContext&) override {}
};

enum class ImageType : uint8_t {
    simple,  ///< the whole sprite over the rectangle
    filled,  ///< only `fill_amount` of it, as `fill_method` says
};

/// A sprite (or, without one, a plain colour) stretched over the rectangle.
class Image : public Graphic {
public:
    Sprite sprite;  ///< texture 0: a solid rectangle of `color`
    ImageType type = ImageType::simple;
    FillMethod fill_method = FillMethod::vertical;
    float fill_amount = 1;         ///< 0..1, used when type is filled
    bool preserve_aspect = false;  ///< fit the sprite's shape inside the rectangle, centred

    void set_fill_amount(float f) { fill_amount = clamp01(f); }
    /// The rectangle actually covered at full fill, in the element's own space.
    Rect drawn_rect() const;
    /// The visible pieces in the element's own space (reference units, y up); returns how
    /// many. A simple image is one piece, its whole drawn rectangle.
    int visible_pieces(FillPiece (&out)[kMaxFillPieces]) const;
    void draw(const UiDrawContext& ctx) override;
};

enum class HAlign : uint8_t { left, center, right };
enum class VAlign : uint8_t { top, middle, bottom };

/// A line or block of text inside the rectangle. Font size is in reference units, so text
/// scales with the canvas. Without `wrap` a line runs past the rectangle rather than break.
class Text : public Graphic {
public:
    std::string text;
    float font_size = 36;
    HAlign h_align = HAlign::left;
    VAlign v_align = VAlign::top;
    bool bold = false;
    bool wrap = false;

    void set_text(std::string t) { text = std::move(t); }
    void draw(const UiDrawContext& ctx) override;
    /// Where its glyphs landed the last time it was drawn (screen pixels; the block inside the
    /// rectangle, which a label's rectangle may be far wider than), and the pass that drew them.
    Rect drawn_screen_rect() const { return drawn_; }
    uint64_t drawn_pass() const { return drawn_pass_; }

private:
    Rect drawn_;
    uint64_t drawn_pass_ = 0;
};

}  // namespace engine
