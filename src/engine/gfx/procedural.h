#pragma once
// Images drawn by code at start-up: anti-aliased shapes, gradients and glows, and the signed
// distances that any other shape is drawn from. Everything is white (or the colour given) on transparent, straight alpha,
// anti-aliased analytically (signed distances), so it stays clean when tinted and scaled.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/sprite.h"

namespace engine {

/// A CPU-side picture of packed 0xRRGGBBAA pixels, row by row from the top.
struct Bitmap {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    Bitmap() = default;
    Bitmap(int w_, int h_) : w(w_), h(h_), pixels(size_t(w_ > 0 ? w_ : 0) * size_t(h_ > 0 ? h_ : 0), 0u) {}
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
    /// Alpha of one pixel, 0..1.
    float alpha_at(int x, int y) const { return float(at(x, y) & 0xffu) / 255.f; }
};

namespace procedural {

/// A filled circle `diameter` pixels across.
Bitmap circle(int diameter, Color color = {});
/// A ring whose outer edge touches the image border; `thickness` in pixels.
Bitmap ring(int diameter, float thickness, Color color = {});
/// A rectangle with rounded corners (`radius` in pixels, clamped to half the short side).
Bitmap rounded_rect(int w, int h, float radius, Color color = {});
/// The same, only an outline `thickness` pixels wide.
Bitmap rounded_rect_outline(int w, int h, float radius, float thickness, Color color = {});
/// Top colour to bottom colour.
Bitmap vertical_gradient(int w, int h, Color top, Color bottom);
/// From `from` to `to` along the direction `angle_deg` (0: left to right, 90: bottom to top).
Bitmap linear_gradient(int w, int h, Color from, Color to, float angle_deg);
/// A soft round glow: full colour at the centre fading to transparent at the rim;
/// `falloff` > 1 concentrates it in the middle.
Bitmap radial_glow(int diameter, Color color = {}, float falloff = 2.f);

/// Signed distances (negative inside) from p to simple shapes, in the unit the points are in.
/// Shapes combine with min (union) and max (intersection; max with the negated other cuts it away).
namespace sdf {
/// A disc of radius r around c.
float circle(Vec2 p, Vec2 c, float r);
/// A box centred on c, `half` its half size.
float box(Vec2 p, Vec2 c, Vec2 half);
/// The same with corners rounded by r (clamped to the half size).
float round_box(Vec2 p, Vec2 c, Vec2 half, float r);
/// The segment a–b stroked r wide on each side, with round ends.
float segment(Vec2 p, Vec2 a, Vec2 b, float r);
/// A filled polygon (any simple one).
float polygon(Vec2 p, std::initializer_list<Vec2> pts);
/// An arc of radius r around c from angle a0 to a1 (degrees, y down, clockwise), stroked hw wide
/// on each side.
float arc(Vec2 p, Vec2 c, float r, float a0, float a1, float hw);
}  // namespace sdf

/// A w×h picture in `color` whose alpha is the coverage of a shape: `dist_px(x, y)` is its
/// signed distance in pixels at the pixel centre (x, y), y down.
Bitmap shape(int w, int h, Color color, const std::function<float(float x, float y)>& dist_px);

/// Uploads an image and makes a sprite of all of it.
Sprite make_sprite(Renderer& r, const Bitmap& img, float pixels_per_unit = 100, Vec2 pivot = {0.5f, 0.5f});

}  // namespace procedural
}  // namespace engine
