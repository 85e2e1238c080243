#pragma once
// Images drawn by code at start-up: anti-aliased shapes, gradients, glows and the game's
// small icons. Everything is white (or the colour given) on transparent, straight alpha,
// anti-aliased analytically (signed distances), so it stays clean when tinted and scaled.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/sprite.h"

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

enum class Icon {
    SpeakerOn, SpeakerOff, Vibration, Sun, Moon, Play, Replay, Star, Trophy, Leaderboard,
    Lock, Hand, Shield,
};
/// One of the game's flat icons in a size×size square, drawn in `color`.
Bitmap icon(Icon which, int size, Color color = {});

/// Uploads an image and makes a sprite of all of it.
Sprite make_sprite(Renderer& r, const Bitmap& img, float pixels_per_unit = 100, Vec2 pivot = {0.5f, 0.5f});

}  // namespace procedural
}  // namespace engine
