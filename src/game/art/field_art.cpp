/*
 * Paints the play field's pictures and turns them into sprites, each picture known by its key.
 * Art_Cache::get makes a sprite at once from the size alone; when its texture is first used, a
 * callback fetches the pixels from a store shared by the whole process, which loads them from disk
 * or paints them. paint_soon fills the same store entry ahead of time on a worker, so whichever
 * side comes first does the work for both. The painters at the end work by Painter, whose round
 * shapes turn a distance to their edge into a coverage and blend the colour by it.
 */
#include "game/art/field_art.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

#include "engine/gfx/gfx.h"
#include "engine/core/workers.h"

namespace rimshot::scenes::art {

using engine::Color;
using engine::Bitmap;
using engine::Vec2;

// ---------------------------------------------------------------- pictures of the process
//
// Every picture is painted once per process, however many applications it starts one after
// another (the tests start hundreds); each application uploads its own textures. Pictures that
// are not needed at once are painted on the application's workers while the game builds its
// scene; the workers stop with the application, dropping what they had not started.

namespace {

// The lock covers only the lookup in the map. The painting, and the waiting for it, belong to the
// entry's Once after entry() has returned, so a slow picture does not hold up the lookup of
// another.
class Pictures {
public:
    engine::Once<Bitmap>& entry(const std::string& key) {
        std::lock_guard g(lock_);
        std::unique_ptr<engine::Once<Bitmap>>& e = entries_[key];
        if (!e) e = std::make_unique<engine::Once<Bitmap>>();
        // Entries are never erased, so the reference stays good after the lock is released.
        return *e;
    }

private:
    std::mutex lock_;
    std::map<std::string, std::unique_ptr<engine::Once<Bitmap>>> entries_;
};

Pictures& pictures() {
    // C++ builds this static once, at the first call, even when several threads arrive together.
    static Pictures p;
    return p;
}

std::mutex g_disk_lock;
engine::PictureCache g_disk;

// The picture from the disk cache when it holds a sound copy, else painted and stored there.
Bitmap from_disk_or_paint(const std::string& key, const std::function<Bitmap()>& paint) {
    Bitmap img;
    {
        std::lock_guard g(g_disk_lock);
        if (!g_disk.enabled()) return paint ? paint() : Bitmap{};
    }
    if (g_disk.load(key, img)) return img;
    img = paint ? paint() : Bitmap{};
    std::lock_guard g(g_disk_lock);
    g_disk.store(key, img);
    return img;
}

}  // namespace

void keep_pictures_in(engine::PictureCache cache) {
    std::lock_guard g(g_disk_lock);
    g_disk = std::move(cache);
}

namespace {

// Read when a texture asks for its pixels, not when its sprite is made, so a change still reaches
// the sprites that have not been uploaded.
std::atomic<bool> g_keep_for_later_apps{true};

std::function<Bitmap()> painter_of(const std::string& key, const std::function<Bitmap()>& paint) {
    // No painter: whatever paint_soon() queued paints it (through the disk cache already).
    if (!paint) return nullptr;
    // Holds references to key and paint, so the result must not outlive them. It suits calls that
    // use it on the spot; paint_soon, whose work runs later, captures copies instead.
    return [&key, &paint] { return from_disk_or_paint(key, paint); };
}

// The pixels a texture is made of: the process's picture handed over whole when no later
// application will ask for it, else a copy of it.
std::vector<uint32_t> pixels_for_texture(const std::string& key, const std::function<Bitmap()>& paint) {
    engine::Once<Bitmap>& e = pictures().entry(key);
    return (g_keep_for_later_apps ? e.copy(painter_of(key, paint)) : e.take(painter_of(key, paint))).pixels;
}

}  // namespace

void keep_pictures_for_later_apps(bool keep) { g_keep_for_later_apps = keep; }

Bitmap picture(const std::string& key, const std::function<Bitmap()>& paint) {
    // Copies whatever keep_pictures_for_later_apps() says: only a texture may take the picture out
    // of the store.
    return pictures().entry(key).copy(painter_of(key, paint));
}

// Asking for a key not seen before adds an empty entry, which a later painter fills.
bool picture_ready(const std::string& key) { return pictures().entry(key).ready(); }

void paint_soon(engine::App& app, const std::string& key, std::function<Bitmap()> paint) {
    // A texture made already holds the picture: painting it again would only be kept twice.
    if (cache(app).uploaded(key)) return;
    // The request passes through two queues: the renderer's until drawing is expected, then the
    // workers'. The inner lambda copies key and paint again, so the worker depends on neither the
    // asker nor the outer lambda.
    app.module<engine::Renderer>().when_drawing([&app, key, paint = std::move(paint)] {
        pictures().entry(key).make_soon(app.module<engine::Workers>(),
                                        [key, paint] { return from_disk_or_paint(key, paint); });
    });
}

// ---------------------------------------------------------------- the cache of an application

const engine::Sprite& Art_Cache::get(const std::string& key, float pixels_per_unit, int w, int h,
                                     std::function<Bitmap()> paint, Vec2 pivot) {
    auto it = sprites_.find(key);
    // The first call for a key decides: size, scale, pivot and painter of later calls are ignored.
    if (it != sprites_.end()) return it->second;
    auto& renderer = app_.module<engine::Renderer>();
    // Only w and h are known to the renderer here. The callback later hands over bare pixels
    // without the bitmap's own size, so paint must give exactly w × h of them.
    const engine::TextureId tex = renderer.create_texture_on_use(
        w, h, [key, paint = std::move(paint)] { return pixels_for_texture(key, paint); });
    // The map never drops a sprite and std::map does not move its elements, so the returned
    // reference stays valid while others are added.
    return sprites_[key] = engine::Sprite::from_texture(renderer, tex, pixels_per_unit, pivot);
}

const engine::Sprite& Art_Cache::get_in_background(const std::string& key, float pixels_per_unit, int w, int h,
                                                   std::function<Bitmap()> paint, Vec2 pivot) {
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second;
    // paint is copied here because get() below takes it over. Both copies lead to the same store
    // entry, so the texture uses the worker's picture.
    paint_soon(app_, key, paint);
    return get(key, pixels_per_unit, w, h, std::move(paint), pivot);
}

bool Art_Cache::upload_if_painted(const std::string& key) {
    auto it = sprites_.find(key);
    if (it == sprites_.end()) return false;
    auto& renderer = app_.module<engine::Renderer>();
    // Asked before picture_ready(): a texture may have taken the picture out of the store, and the
    // store alone could then no longer tell that the sprite can be drawn.
    if (renderer.texture_uploaded(it->second.texture)) return true;
    if (!picture_ready(key)) return false;
    return renderer.prepare_texture(it->second.texture);
}

bool Art_Cache::uploaded(const std::string& key) const {
    auto it = sprites_.find(key);
    if (it == sprites_.end()) return false;
    const auto* renderer = app_.find_module<engine::Renderer>();
    return renderer && renderer->texture_uploaded(it->second.texture);
}

Art_Cache& cache(engine::App& app) { return app.module<Art_Cache>(); }

// A ramp one pixel wide, centred on the edge: d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives
// 0.
float coverage(float d) { return engine::clamp01(0.5f - d); }

float segment_distance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a, ap = p - a;
    const float len2 = ab.sq_length();
    // t is where p falls along the segment, clamped to its ends; a segment of no length counts as
    // the point a. With a = (0, 0), b = (10, 0) and p = (13, 4), t is 1.3, clamped to 1, and the
    // distance to b is 5.
    const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.f, 1.f) : 0.f;
    return (p - (a + ab * t)).length();
}

void Painter::fill_circle(float cx, float cy, float r, Color c) { fill_ellipse(cx, cy, r, r, c); }

void Painter::fill_ellipse(float cx, float cy, float rx, float ry, Color c) {
    const int x0 = std::max(0, int(cx - rx - 2)), x1 = std::min(img_.w - 1, int(cx + rx + 2));
    const int y0 = std::max(0, int(cy - ry - 2)), y1 = std::min(img_.h - 1, int(cy + ry + 2));
    const float rmin = std::min(rx, ry);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            // Exact for a circle, an estimate for an ellipse: scaling by the smaller radius
            // softens the ends of the long axis. With rx = 20 and ry = 10, a point 1 pixel outside
            // on the x axis gives 0.5, not 1. Both radii must be above zero, as they divide.
            const float d = (std::sqrt(dx * dx + dy * dy) - 1.f) * rmin;
            blend(x, y, c, coverage(d));
        }
}

void Painter::ring(float cx, float cy, float r, float thickness, Color c) {
    const int x0 = std::max(0, int(cx - r - 2)), x1 = std::min(img_.w - 1, int(cx + r + 2));
    const int y0 = std::max(0, int(cy - r - 2)), y1 = std::min(img_.h - 1, int(cy + r + 2));
    // r is the outer radius, so the band lies wholly inside it. With r = 20 and thickness 4, mid
    // is 18: a point at 18 is 2 pixels deep, one at 20 is on the edge.
    const float mid = r - thickness / 2;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dist = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            blend(x, y, c, coverage(std::fabs(dist - mid) - thickness / 2));
        }
}

void Painter::line(Vec2 a, Vec2 b, float width, Color c) {
    const float pad = width + 2;
    const int x0 = std::max(0, int(std::min(a.x, b.x) - pad)), x1 = std::min(img_.w - 1, int(std::max(a.x, b.x) + pad));
    const int y0 = std::max(0, int(std::min(a.y, b.y) - pad)), y1 = std::min(img_.h - 1, int(std::max(a.y, b.y) + pad));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            blend(x, y, c, coverage(segment_distance({float(x) + 0.5f, float(y) + 0.5f}, a, b) - width / 2));
}

void Painter::fill_rect(float x0, float y0, float x1, float y1, Color c) {
    for (int y = std::max(0, int(y0)); y < std::min(img_.h, int(std::ceil(y1))); ++y)
        for (int x = std::max(0, int(x0)); x < std::min(img_.w, int(std::ceil(x1))); ++x) {
            // Coverage is the share of the pixel inside the rectangle, width times height. With x0
            // = 2.25, pixel 2 gets 0.75 across.
            const float cx = std::min(float(x) + 1, x1) - std::max(float(x), x0);
            const float cy = std::min(float(y) + 1, y1) - std::max(float(y), y0);
            blend(x, y, c, engine::clamp01(cx) * engine::clamp01(cy));
        }
}

FieldColors field_colors(const palette::Look& l) {
    // Filled by position, and all fields have the same type: a changed order here or in
    // FieldColors would compile and swap colours silently.
    return {l.sky_top, l.sky_bottom, l.floor, l.floor_edge, l.wall, l.wall_edge, l.ball_shadow};
}

Bitmap backdrop(int w, int h, const FieldColors& c) {
    Bitmap img(w, h);
    Painter p(img);
    p.shade([&](float x, float y) {
        const float t = y / float(h);
        Color col = engine::lerp(c.sky_top, c.sky_bottom, t);
        // A faint light where the play happens, low in the middle of the field.
        const float dx = (x / float(w) - 0.5f) * 1.6f, dy = (t - 0.72f) * 1.3f;
        // At most 0.18, at the centre of the light. At the side edges on the same height dx is
        // 0.8, which leaves about 0.026.
        const float glow = std::exp(-(dx * dx + dy * dy) * 3.f) * 0.18f;
        col = engine::lerp(col, c.floor_edge, glow);
        // shade() takes alpha as coverage, so 1 keeps the whole picture opaque whatever the look's
        // colours carry.
        return col.with_alpha(1);
    });
    return img;
}

Bitmap floor_block(int w, int h, float edge_px, const FieldColors& c) {
    Bitmap img(w, h);
    Painter p(img);
    p.shade([&](float, float y) {
        const float t = y / float(h);
        return engine::lerp(c.floor, c.sky_top, t * 0.6f).with_alpha(1);
    });
    // The bright top edge and a soft glow under it.
    for (int y = 0; y < h; ++y) {
        const float d = float(y) + 0.5f;
        // Fades with depth by the edge's own thickness: for edge_px = 4 it drops from 0.35 to
        // about 0.13 at 10 pixels down.
        const float glow = std::exp(-d / (edge_px * 2.5f)) * 0.35f;
        for (int x = 0; x < w; ++x) p.blend(x, y, c.floor_edge, glow);
    }
    // Drawn after the glow, so that the line lies on top of it.
    p.fill_rect(0, 0, float(w), edge_px, c.floor_edge);
    return img;
}

Bitmap wall_strip(int w, int h, float edge_px, bool inner_right, const FieldColors& c) {
    Bitmap img(w, h);
    Painter p(img);
    p.shade([&](float x, float) {
        // t runs from 0 at the outer side to 1 at the inner one, whichever side that is.
        const float t = inner_right ? x / float(w) : 1.f - x / float(w);
        return engine::lerp(c.sky_top, c.wall, t).with_alpha(1);
    });
    const float x0 = inner_right ? float(w) - edge_px : 0.f;
    p.fill_rect(x0, 0, x0 + edge_px, float(h), c.wall_edge);
    return img;
}

Bitmap wall_outside(int w, int h, const FieldColors& c) {
    Bitmap img(w, h);
    Painter p(img);
    // Must stay the colour wall_strip starts from at its outer side, or a seam would show between
    // them.
    p.shade([&](float, float) { return c.sky_top.with_alpha(1); });
    return img;
}

Bitmap ball_shadow(int w, int h) {
    Bitmap img(w, h);
    Painter p(img);
    const float cx = float(w) / 2, cy = float(h) / 2;
    p.shade([&](float x, float y) {
        const float dx = (x - cx) / cx, dy = (y - cy) / cy;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float a = engine::clamp01(1.f - d);
        // The root keeps the middle dense and drops quickly near the rim: halfway out alpha is
        // still 0.71, at three quarters 0.5. From the rim outwards it is 0, and shade() leaves
        // those pixels untouched.
        return Color{0, 0, 0, std::sqrt(a)};
    });
    return img;
}

}  // namespace rimshot::scenes::art
