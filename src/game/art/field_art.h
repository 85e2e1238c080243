#pragma once
// Procedural artwork of the play field and the helpers the ball skins paint with: a small
// anti-aliased painter over engine::Bitmap, and a per-application cache so that every picture
// becomes a texture once, however often a scene is built or a ball is made.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/math.h"
#include "engine/gfx/picture_cache.h"
#include "engine/gfx/procedural.h"
#include "engine/gfx/sprite.h"
#include "game/art/palette.h"

namespace rimshot::scenes::art {

/// The picture called `key`, painted by `paint` the first time any application of this process
/// asks for it (the key must name the picture: the same key always paints the same pixels).
/// Any thread; one painter per key, a second asker waits for the first. The process keeps it
/// (see keep_pictures_for_later_apps); this is a copy.
engine::Bitmap picture(const std::string& key, const std::function<engine::Bitmap()>& paint);
/// Whether the process keeps a picture once an application's texture holds it, for the next
/// application to upload without painting it again (on: the tests start hundreds one after
/// another). Off, the texture is the picture's only copy, and a later application (a
/// relaunch) paints it again, or loads it from the disk cache. On unless set.
void keep_pictures_for_later_apps(bool keep);
/// Starts painting `key` on the application's workers unless it is painted or under way
/// already; a later picture(key, ...) waits for it, or paints it itself if no worker has taken
/// it up yet. Painting ahead only pays for pictures that may be drawn: until the application's
/// renderer opens or expects to draw, the request waits (a run that never draws never paints). `paint` must own
/// everything it reads (it may run after the asker has gone). The application's thread; the
/// workers stop with the application, dropping what they had not started (a later paint_soon()
/// or picture() of a dropped one starts it again).
void paint_soon(engine::App& app, const std::string& key, std::function<engine::Bitmap()> paint);

/// Whether the picture called `key` is painted (never waits for it).
bool picture_ready(const std::string& key);

/// Keeps painted pictures in `cache` across runs (picture() and paint_soon() look there before
/// painting, and store what they paint). Set it before the first picture; off unless set.
void keep_pictures_in(engine::PictureCache cache);

/// Pictures turned into sprites once per application, by name.
class Art_Cache : public engine::Module {
public:
    explicit Art_Cache(engine::App& app) : app_(app) {}
    /// The sprite called `key`: a picture of `w` × `h` pixels, painted by `paint` the first time
    /// something draws it. Its size (and so the sprite's) is known without painting, so what the
    /// game reads of it is the same whether or not anything is ever drawn. The key must name the
    /// picture (the same key always paints the same pixels); `paint` must give a picture of that
    /// size and own what it reads.
    const engine::Sprite& get(const std::string& key, float pixels_per_unit, int w, int h,
                              std::function<engine::Bitmap()> paint, engine::Vec2 pivot = {0.5f, 0.5f});
    /// The same, with the painting started on a worker as soon as there is a renderer: for a
    /// picture wanted soon but not this frame (it is complete whenever it is first drawn, never
    /// half painted).
    const engine::Sprite& get_in_background(const std::string& key, float pixels_per_unit, int w, int h,
                                            std::function<engine::Bitmap()> paint, engine::Vec2 pivot = {0.5f, 0.5f});
    /// Uploads the sprite called `key` (made by get or get_in_background) now, as its
    /// first draw would, if its picture is painted. True when it is ready to draw; false while
    /// its picture is still being painted, for an unknown key, or before the renderer is open.
    bool upload_if_painted(const std::string& key);
    /// Whether the sprite called `key` has its texture made (its picture uploaded).
    bool uploaded(const std::string& key) const;
    size_t size() const { return sprites_.size(); }

private:
    engine::App& app_;
    std::map<std::string, engine::Sprite> sprites_;
};

/// The application's art cache.
Art_Cache& cache(engine::App& app);

/// A channel 0..1 (clamped) as a byte, rounded half away from zero like std::lround; done in
/// double, where v * 255 + 0.5 is exact, so it gives the same byte at a fraction of the cost.
inline uint8_t to_byte(float v) { return uint8_t(int(double(engine::clamp01(v) * 255.f) + 0.5)); }

/// Paints straight-alpha colour over an image with anti-aliased coverage. Coordinates are
/// pixels with the origin at the top-left corner and y down, pixel centres at +0.5.
class Painter {
public:
    explicit Painter(engine::Bitmap& img) : img_(img) {}
    /// Composites `c` × coverage over the pixel (x, y).
    void blend(int x, int y, engine::Color c, float coverage = 1) {
        if (x < 0 || y < 0 || x >= img_.w || y >= img_.h) return;
        blend_at(img_.pixels[size_t(y) * size_t(img_.w) + size_t(x)], c, coverage);
    }
    /// For every pixel, `shader(px, py)` gives a colour whose alpha is its coverage.
    template <class Shader>
    void shade(Shader&& shader) {
        shade(0, 0, img_.w, img_.h, shader);
    }
    /// The same for the pixels x0 <= x < x1, y0 <= y < y1 only (clipped to the picture); the
    /// shader must give alpha 0 everywhere else for this to paint what shade() paints.
    template <class Shader>
    void shade(int x0, int y0, int x1, int y1, Shader&& shader) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, img_.w), y1 = std::min(y1, img_.h);
        for (int y = y0; y < y1; ++y) {
            uint32_t* row = img_.pixels.data() + size_t(y) * size_t(img_.w);
            for (int x = x0; x < x1; ++x) {
                const engine::Color c = shader(float(x) + 0.5f, float(y) + 0.5f);
                if (c.a > 0) blend_at(row[x], {c.r, c.g, c.b, 1}, c.a);
            }
        }
    }
    void fill_circle(float cx, float cy, float r, engine::Color c);
    void ring(float cx, float cy, float r, float thickness, engine::Color c);
    void fill_ellipse(float cx, float cy, float rx, float ry, engine::Color c);
    /// A segment of `width` with round ends.
    void line(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c);
    void fill_rect(float x0, float y0, float x1, float y1, engine::Color c);
    int width() const { return img_.w; }
    int height() const { return img_.h; }

private:
    static void blend_at(uint32_t& px, engine::Color c, float cov) {
        const float sa = engine::clamp01(c.a * cov);
        if (sa <= 0) return;
        const float dr = float((px >> 24) & 0xff) / 255.f, dg = float((px >> 16) & 0xff) / 255.f,
                    db = float((px >> 8) & 0xff) / 255.f, da = float(px & 0xff) / 255.f;
        // Straight-alpha "over".
        const float oa = sa + da * (1 - sa);
        if (oa <= 0) return;
        auto mix = [&](float s, float d) { return (s * sa + d * da * (1 - sa)) / oa; };
        px = (uint32_t(to_byte(mix(c.r, dr))) << 24) | (uint32_t(to_byte(mix(c.g, dg))) << 16) |
             (uint32_t(to_byte(mix(c.b, db))) << 8) | uint32_t(to_byte(oa));
    }

    engine::Bitmap& img_;
};

/// Coverage of a shape whose signed distance (pixels, negative inside) is d.
float coverage(float d);
/// Distance from p to the segment a–b.
float segment_distance(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b);

/// The colours the field's pictures are painted in: the backdrop, floor and walls of one look.
struct FieldColors {
    engine::Color sky_top;
    engine::Color sky_bottom;
    engine::Color floor;
    engine::Color floor_edge;
    engine::Color wall;
    engine::Color wall_edge;
    engine::Color shadow;
};
/// The field's colours of a look.
FieldColors field_colors(const palette::Look& look);

/// A vertical backdrop gradient with a soft light in the middle.
engine::Bitmap backdrop(int w, int h, const FieldColors& c);
/// The floor: a block whose top edge carries a bright line.
engine::Bitmap floor_block(int w, int h, float edge_px, const FieldColors& c);
/// A side wall: a strip whose inner edge (right when `inner_right`) carries a bright line.
engine::Bitmap wall_strip(int w, int h, float edge_px, bool inner_right, const FieldColors& c);
/// What lies outside a side wall: the wall strip's outer colour, plain (wider screens see it).
engine::Bitmap wall_outside(int w, int h, const FieldColors& c);
/// The soft oval shadow of a ball (black; the ball sets its alpha).
engine::Bitmap ball_shadow(int w, int h);

}  // namespace rimshot::scenes::art
