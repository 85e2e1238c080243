#pragma once
// Procedural artwork of the play field and the helpers the ball skins paint with: a small
// anti-aliased painter over engine::Bitmap, and a per-application cache so that every picture
// becomes a texture once, however often a scene is built or a ball is made.
#include <functional>
#include <map>
#include <string>

#include "engine/app.h"
#include "engine/math.h"
#include "engine/procedural.h"
#include "engine/sprite.h"

namespace rimshot::scenes::art {

/// Pictures turned into sprites once per application, by name.
class Art_Cache : public engine::Module {
public:
    explicit Art_Cache(engine::App& app) : app_(app) {}
    /// The sprite called `key`, painted by `paint` on first use (the key must name the picture:
    /// the same key always paints the same pixels).
    const engine::Sprite& get(const std::string& key, float pixels_per_unit,
                              const std::function<engine::Bitmap()>& paint,
                              engine::Vec2 pivot = {0.5f, 0.5f});
    size_t size() const { return sprites_.size(); }

private:
    engine::App& app_;
    std::map<std::string, engine::Sprite> sprites_;
};

/// The application's art cache.
Art_Cache& cache(engine::App& app);

/// Paints straight-alpha colour over an image with anti-aliased coverage. Coordinates are
/// pixels with the origin at the top-left corner and y down, pixel centres at +0.5.
class Painter {
public:
    explicit Painter(engine::Bitmap& img) : img_(img) {}
    /// Composites `c` × coverage over the pixel (x, y).
    void blend(int x, int y, engine::Color c, float coverage = 1);
    /// For every pixel, `shader(px, py)` gives a colour whose alpha is its coverage.
    void shade(const std::function<engine::Color(float px, float py)>& shader);
    void fill_circle(float cx, float cy, float r, engine::Color c);
    void ring(float cx, float cy, float r, float thickness, engine::Color c);
    void fill_ellipse(float cx, float cy, float rx, float ry, engine::Color c);
    /// A segment of `width` with round ends.
    void line(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c);
    void fill_rect(float x0, float y0, float x1, float y1, engine::Color c);
    int width() const { return img_.w; }
    int height() const { return img_.h; }

private:
    engine::Bitmap& img_;
};

/// Coverage of a shape whose signed distance (pixels, negative inside) is d.
float coverage(float d);
/// Distance from p to the segment a–b.
float segment_distance(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b);

/// Colours of the field: the night backdrop, floor and walls.
struct FieldColors {
    engine::Color sky_top = engine::Color::hex(0x141a33);
    engine::Color sky_bottom = engine::Color::hex(0x2b2350);
    engine::Color floor = engine::Color::hex(0x1d1836);
    engine::Color floor_edge = engine::Color::hex(0x7c6cf0);
    engine::Color wall = engine::Color::hex(0x211c40);
    engine::Color wall_edge = engine::Color::hex(0x5b4fc4);
    engine::Color shadow = engine::Color::hex(0x000000);
};

/// A vertical backdrop gradient with a soft light in the middle.
engine::Bitmap backdrop(int w, int h, const FieldColors& c);
/// The floor: a block whose top edge carries a bright line.
engine::Bitmap floor_block(int w, int h, float edge_px, const FieldColors& c);
/// A side wall: a strip whose inner edge (right when `inner_right`) carries a bright line.
engine::Bitmap wall_strip(int w, int h, float edge_px, bool inner_right, const FieldColors& c);
/// The soft oval shadow of a ball (black; the ball sets its alpha).
engine::Bitmap ball_shadow(int w, int h);

}  // namespace rimshot::scenes::art
