#include "scenes/field_art.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx.h"
#include <chrono>
#include <cstdio>

namespace rimshot::scenes::art {

using engine::Color;
using engine::Bitmap;
using engine::Vec2;

const engine::Sprite& Art_Cache::get(const std::string& key, float pixels_per_unit,
                                     const std::function<Bitmap()>& paint, Vec2 pivot) {
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second;
    // The pictures depend on their key alone, so one process paints each of them once, however
    // many applications it starts one after another; every application uploads its own texture.
    static std::map<std::string, Bitmap> painted;
    auto pic = painted.find(key);
    auto t0 = std::chrono::steady_clock::now();
    if (pic == painted.end()) pic = painted.emplace(key, getenv("ART_FAKE") ? Bitmap(1, 1) : paint()).first;
    auto t1 = std::chrono::steady_clock::now();
    if (getenv("ART_HASH")) {
        uint64_t hh = 1469598103934665603ull;
        for (uint32_t v : pic->second.pixels) { hh ^= v; hh *= 1099511628211ull; }
        fprintf(stderr, "HASH %s %dx%d %016llx\n", key.c_str(), pic->second.w, pic->second.h, (unsigned long long)hh);
    }
    auto& renderer = app_.module<engine::Renderer>();
    auto& r = sprites_[key] = engine::procedural::make_sprite(renderer, pic->second, pixels_per_unit, pivot);
    auto t2 = std::chrono::steady_clock::now();
    if (getenv("ART_TIMES")) fprintf(stderr, "ART %-40s %5dx%-5d paint %7.2f upload %6.2f\n", key.c_str(), pic->second.w, pic->second.h,
        std::chrono::duration<double, std::milli>(t1-t0).count(), std::chrono::duration<double, std::milli>(t2-t1).count());
    return r;
}

Art_Cache& cache(engine::App& app) { return app.module<Art_Cache>(); }

float coverage(float d) { return engine::clamp01(0.5f - d); }

float segment_distance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a, ap = p - a;
    const float len2 = ab.sq_length();
    const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.f, 1.f) : 0.f;
    return (p - (a + ab * t)).length();
}

namespace {
uint32_t to_pixel(float r, float g, float b, float a) {
    auto ch = [](float v) { return uint8_t(std::lround(engine::clamp01(v) * 255.f)); };
    return engine::pack_rgba(ch(r), ch(g), ch(b), ch(a));
}
}  // namespace

void Painter::blend(int x, int y, Color c, float cov) {
    if (x < 0 || y < 0 || x >= img_.w || y >= img_.h) return;
    const float sa = engine::clamp01(c.a * cov);
    if (sa <= 0) return;
    uint32_t& px = img_.pixels[size_t(y) * size_t(img_.w) + size_t(x)];
    const float dr = float((px >> 24) & 0xff) / 255.f, dg = float((px >> 16) & 0xff) / 255.f,
                db = float((px >> 8) & 0xff) / 255.f, da = float(px & 0xff) / 255.f;
    // Straight-alpha "over".
    const float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    auto mix = [&](float s, float d) { return (s * sa + d * da * (1 - sa)) / oa; };
    px = to_pixel(mix(c.r, dr), mix(c.g, dg), mix(c.b, db), oa);
}

void Painter::shade(const std::function<Color(float, float)>& shader) {
    for (int y = 0; y < img_.h; ++y)
        for (int x = 0; x < img_.w; ++x) {
            const Color c = shader(float(x) + 0.5f, float(y) + 0.5f);
            if (c.a > 0) blend(x, y, {c.r, c.g, c.b, 1}, c.a);
        }
}

void Painter::fill_circle(float cx, float cy, float r, Color c) {
    fill_ellipse(cx, cy, r, r, c);
}

void Painter::fill_ellipse(float cx, float cy, float rx, float ry, Color c) {
    const int x0 = std::max(0, int(cx - rx - 2)), x1 = std::min(img_.w - 1, int(cx + rx + 2));
    const int y0 = std::max(0, int(cy - ry - 2)), y1 = std::min(img_.h - 1, int(cy + ry + 2));
    const float rmin = std::min(rx, ry);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            const float d = (std::sqrt(dx * dx + dy * dy) - 1.f) * rmin;
            blend(x, y, c, coverage(d));
        }
}

void Painter::ring(float cx, float cy, float r, float thickness, Color c) {
    const int x0 = std::max(0, int(cx - r - 2)), x1 = std::min(img_.w - 1, int(cx + r + 2));
    const int y0 = std::max(0, int(cy - r - 2)), y1 = std::min(img_.h - 1, int(cy + r + 2));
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
            const float cx = std::min(float(x) + 1, x1) - std::max(float(x), x0);
            const float cy = std::min(float(y) + 1, y1) - std::max(float(y), y0);
            blend(x, y, c, engine::clamp01(cx) * engine::clamp01(cy));
        }
}

Bitmap backdrop(int w, int h, const FieldColors& c) {
    Bitmap img(w, h);
    Painter p(img);
    p.shade([&](float x, float y) {
        const float t = y / float(h);
        Color col = engine::lerp(c.sky_top, c.sky_bottom, t);
        // A faint light where the play happens, low in the middle of the field.
        const float dx = (x / float(w) - 0.5f) * 1.6f, dy = (t - 0.72f) * 1.3f;
        const float glow = std::exp(-(dx * dx + dy * dy) * 3.f) * 0.18f;
        col = engine::lerp(col, c.floor_edge, glow);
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
        const float glow = std::exp(-d / (edge_px * 2.5f)) * 0.35f;
        for (int x = 0; x < w; ++x) p.blend(x, y, c.floor_edge, glow);
    }
    p.fill_rect(0, 0, float(w), edge_px, c.floor_edge);
    return img;
}

Bitmap wall_strip(int w, int h, float edge_px, bool inner_right, const FieldColors& c) {
    Bitmap img(w, h);
    Painter p(img);
    p.shade([&](float x, float) {
        const float t = inner_right ? x / float(w) : 1.f - x / float(w);
        return engine::lerp(c.sky_top, c.wall, t).with_alpha(1);
    });
    const float x0 = inner_right ? float(w) - edge_px : 0.f;
    p.fill_rect(x0, 0, x0 + edge_px, float(h), c.wall_edge);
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
        return Color{0, 0, 0, std::sqrt(a)};
    });
    return img;
}

}  // namespace rimshot::scenes::art
