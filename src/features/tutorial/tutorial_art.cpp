#include "features/tutorial/tutorial_art.h"

#include <algorithm>
#include <cmath>

#include "game/art/field_art.h"
#include "game/art/palette.h"

namespace rimshot::scenes::art {

using engine::Bitmap;
using engine::Color;
using engine::Vec2;

HandColors hand_colors(Theme look) {
    if (look == Theme::Light) {
        // Day court: a white glove with a plum rim, like the day's text.
        return {Color::hex(0xffffff), Color::hex(0xf1e4e0), palette::light().text, Color::hex(0x5a3040, 0.28f)};
    }
    // Night court: a white glove with a deep indigo rim, so it stands off the violet field.
    return {Color::hex(0xffffff), Color::hex(0xdcd8f0), Color::hex(0x120e26), Color::hex(0x000000, 0.4f)};
}

namespace {

float capsule(Vec2 p, Vec2 a, Vec2 b, float r) { return segment_distance(p, a, b) - r; }

float round_box(Vec2 p, Vec2 centre, Vec2 half, float r) {
    const float qx = std::abs(p.x - centre.x) - (half.x - r);
    const float qy = std::abs(p.y - centre.y) - (half.y - r);
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// Signed distance to the hand's outline, in pixels of the hand picture.
float hand_distance(Vec2 p) {
    float d = capsule(p, {HandPicture::kTipX, 34}, {HandPicture::kTipX, 140}, 21);  // pointing finger
    d = std::min(d, capsule(p, {108, 118}, {108, 150}, 19));                        // folded fingers
    d = std::min(d, capsule(p, {140, 128}, {140, 158}, 18));
    d = std::min(d, capsule(p, {168, 140}, {168, 166}, 16));
    d = std::min(d, round_box(p, {122, 185}, {58, 50}, 30));  // palm
    d = std::min(d, capsule(p, {70, 190}, {38, 150}, 17));    // thumb
    return d;
}

// The creases between the folded fingers, so the fist reads as fingers and not a blob.
float crease_distance(Vec2 p) {
    float d = segment_distance(p, {124, 128}, {124, 146});
    d = std::min(d, segment_distance(p, {154, 140}, {154, 156}));
    return d;
}

}  // namespace

Bitmap hand_pointer(const HandColors& c) {
    Bitmap img(HandPicture::kWidth, HandPicture::kHeight);
    Painter paint(img);
    constexpr float kOutline = 7.f;
    constexpr Vec2 kShadowOffset{4, 6};
    constexpr float kShadowBlur = 6.f;
    // Drop shadow first, soft and a little down-right.
    paint.shade([&](float x, float y) {
        const float d = hand_distance({x - kShadowOffset.x, y - kShadowOffset.y}) - kOutline;
        const float a = engine::clamp01(0.5f - d / kShadowBlur) * c.shadow.a;
        return Color{c.shadow.r, c.shadow.g, c.shadow.b, a};
    });
    // The rim, then the glove inside it, shaded towards the wrist.
    paint.shade([&](float x, float y) {
        const float d = hand_distance({x, y}) - kOutline;
        return Color{c.outline.r, c.outline.g, c.outline.b, coverage(d)};
    });
    paint.shade([&](float x, float y) {
        const float d = hand_distance({x, y});
        const float t = engine::clamp01((y - 120.f) / 120.f);
        const Color g = engine::lerp(c.fill, c.shade, t);
        return Color{g.r, g.g, g.b, coverage(d)};
    });
    paint.shade([&](float x, float y) {
        if (hand_distance({x, y}) > 0) return Color{0, 0, 0, 0};
        const float d = crease_distance({x, y}) - 1.5f;
        return Color{c.outline.r, c.outline.g, c.outline.b, coverage(d) * 0.45f};
    });
    return img;
}

Bitmap ripple_disc() {
    const int n = RipplePicture::kDiameter;
    Bitmap img(n, n);
    Painter paint(img);
    const float r = float(n) / 2.f;
    constexpr float kRim = 8.f;
    paint.fill_circle(r, r, r - kRim, {1, 1, 1, 0.55f});
    paint.ring(r, r, r - 1.f, kRim, {1, 1, 1, 1});
    return img;
}

Bitmap zone_mote() {
    const int n = MotePicture::kDiameter;
    Bitmap img = engine::procedural::radial_glow(n, {1, 1, 1, 1}, 2.2f);
    Painter paint(img);
    const float r = float(n) / 2.f;
    paint.fill_circle(r, r, float(n) * 0.12f, {1, 1, 1, 1});
    return img;
}

Bitmap slow_vignette(int w, int h, int pad) {
    Bitmap img(w + 2 * pad, h);
    for (int y = 0; y < h; ++y)
        for (int px = 0; px < w + 2 * pad; ++px) {
            // Distance from the middle, measured so the visible screen's edge lies near 1; the
            // columns past the sides are as dark as the sides themselves.
            const int x = std::clamp(px - pad, 0, w - 1);
            const float dx = ((float(x) + 0.5f) / float(w) * 2 - 1) * 1.6f;
            const float dy = ((float(y) + 0.5f) / float(h) * 2 - 1) * 1.7f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float t = engine::clamp01((d - 0.55f) / 0.6f);
            const float a = t * t * (3 - 2 * t);
            img.pixels[size_t(y) * size_t(w + 2 * pad) + size_t(px)] =
                engine::pack_rgba(255, 255, 255, uint8_t(a * 255 + 0.5f));
        }
    return img;
}

}  // namespace rimshot::scenes::art
