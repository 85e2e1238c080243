/*
 * Fills CPU bitmaps from a formula per pixel or per row, and uploads one only when make_sprite is
 * called. Solid shapes go through paint(), which samples a signed distance in pixels at each pixel
 * centre and turns it into alpha over one fixed colour. The gradients and the glow skip the
 * distance step and work out their own colour or alpha. The distance functions keep no state, so a
 * caller can combine them inside the function it gives to shape().
 */
#include "engine/gfx/procedural.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace engine::procedural {

namespace {

// Clamping comes before the cast, so an overshooting colour saturates instead of wrapping round.
// Halves round up: 0.5 becomes 127.5 and then 128.
uint8_t to_byte(float v) { return uint8_t(std::lround(clamp01(v) * 255.f)); }

// Coverage from a distance in pixels: a one-pixel ramp centred on the edge.
float coverage(float d_px) { return clamp01(0.5f - d_px); }

// Shape colour everywhere, coverage in alpha (see the texture convention in gfx.h).
template <class F>
Bitmap paint(int w, int h, Color c, F&& dist_px) {
    Bitmap img(w, h);
    const uint8_t r = to_byte(c.r), g = to_byte(c.g), b = to_byte(c.b);
    // A centre exactly on the edge gets half coverage, one half a pixel inside gets full and one
    // half a pixel outside gets none. This holds only while distances are in pixels: a scaled
    // distance makes the edge blurred or jagged.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels[size_t(y) * size_t(w) + size_t(x)] =
                pack_rgba(r, g, b, to_byte(c.a * coverage(dist_px(float(x) + 0.5f, float(y) + 0.5f))));
    return img;
}

// Straight-alpha colours mixed through premultiplied space, so a fade to transparent keeps its hue.
uint32_t mix(Color a, Color b, float t) {
    t = clamp01(t);
    const float al = lerp(a.a, b.a, t);
    // Nothing can be divided by a zero alpha, so the plain colours are mixed here and the
    // invisible pixel still carries a colour.
    if (al <= 0.f)
        return pack_rgba(to_byte(lerp(a.r, b.r, t)), to_byte(lerp(a.g, b.g, t)), to_byte(lerp(a.b, b.b, t)), 0);
    // Dividing by the mixed alpha returns to straight alpha. Opaque red to transparent blue at t =
    // 0.5 gives alpha 0.5 and red 0.5 / 0.5 = 1 with no blue.
    const float r = lerp(a.r * a.a, b.r * b.a, t) / al, g = lerp(a.g * a.a, b.g * b.a, t) / al,
                bl = lerp(a.b * a.a, b.b * b.a, t) / al;
    return pack_rgba(to_byte(r), to_byte(g), to_byte(bl), to_byte(al));
}

}  // namespace

namespace sdf {

float circle(Vec2 p, Vec2 c, float r) { return (p - c).length() - r; }

float box(Vec2 p, Vec2 c, Vec2 half) {
    const float dx = std::fabs(p.x - c.x) - half.x, dy = std::fabs(p.y - c.y) - half.y;
    const float ox = std::max(dx, 0.f), oy = std::max(dy, 0.f);
    // The first term is the distance from outside, the second is non-zero only inside, where the
    // nearest side decides. With half {10, 5} and a point 13 right and 9 down of c, dx = 3 and dy
    // = 4 give 5.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.f);
}

float round_box(Vec2 p, Vec2 c, Vec2 half, float r) {
    // The box shrinks by r and the result grows by r, so the outer size stays the same. The clamp
    // keeps the shrunken half size from going negative.
    r = std::min({r, half.x, half.y});
    return box(p, c, {half.x - r, half.y - r}) - r;
}

float segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float l2 = ba.x * ba.x + ba.y * ba.y;
    // h is how far along the segment the nearest point lies. Clamping it makes the round ends, and
    // a segment of zero length becomes a disc around a.
    const float h = l2 > 0 ? std::clamp((pa.x * ba.x + pa.y * ba.y) / l2, 0.f, 1.f) : 0.f;
    return (pa - ba * h).length() - r;
}

float polygon(Vec2 p, std::initializer_list<Vec2> pts) {
    const Vec2* v = pts.begin();
    const size_t n = pts.size();
    // The first point is read before the loop, so the list must not be empty. Distances stay
    // squared until the end, which needs one square root.
    float d = (p - v[0]).sq_length();
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        // The floor under the divisor covers repeated points, whose edge has zero length.
        const float t = std::clamp((w.x * e.x + w.y * e.y) / std::max(e.sq_length(), 1e-12f), 0.f, 1.f);
        d = std::min(d, (w - e * t).sq_length());
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // Each edge that crosses the horizontal line through p on one side of it flips the sign,
        // so an odd count means inside. Taking >= at one end and < at the other counts a shared
        // corner once, and both edge directions are handled, so the winding does not matter.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float arc(Vec2 p, Vec2 c, float r, float a0, float a1, float hw) {
    const Vec2 d = p - c;
    float ang = std::atan2(d.y, d.x) * kRad2Deg;
    auto wrap = [](float a) {
        // fmod keeps the sign of its input, so negative results are lifted into 0..360.
        a = std::fmod(a, 360.f);
        return a < 0 ? a + 360.f : a;
    };
    // Measuring both angles from a0 lets an arc pass through zero: from 350 to 20 the span is 30,
    // and a point at 5 degrees lies 15 into it.
    const float span = wrap(a1 - a0);
    if (wrap(ang - a0) <= span) return std::fabs(d.length() - r) - hw;
    // Outside the sweep the nearest part of the stroke is one of its two ends, which gives round
    // caps.
    const Vec2 e0 = c + Vec2{std::cos(a0 * kDeg2Rad), std::sin(a0 * kDeg2Rad)} * r;
    const Vec2 e1 = c + Vec2{std::cos(a1 * kDeg2Rad), std::sin(a1 * kDeg2Rad)} * r;
    return std::min((p - e0).length(), (p - e1).length()) - hw;
}

}  // namespace sdf

Bitmap shape(int w, int h, Color color, const std::function<float(float x, float y)>& dist_px) {
    return paint(w, h, color, dist_px);
}

Bitmap circle(int diameter, Color color) {
    const float r = float(diameter) * 0.5f;
    return paint(diameter, diameter, color, [&](float x, float y) { return sdf::circle({x, y}, {r, r}, r); });
}

Bitmap ring(int diameter, float thickness, Color color) {
    const float r = float(diameter) * 0.5f;
    const float t = std::clamp(thickness, 0.f, r);
    return paint(diameter, diameter, color, [&](float x, float y) {
        // The stroke is centred half a thickness inside the border: diameter 64 and thickness 8
        // give a centre line at 28 and a band from 24 to 32.
        return std::fabs(sdf::circle({x, y}, {r, r}, r - t * 0.5f)) - t * 0.5f;
    });
}

Bitmap rounded_rect(int w, int h, float radius, Color color) {
    const Vec2 half{float(w) * 0.5f, float(h) * 0.5f};
    return paint(w, h, color, [&](float x, float y) { return sdf::round_box({x, y}, half, half, radius); });
}

Bitmap rounded_rect_outline(int w, int h, float radius, float thickness, Color color) {
    const Vec2 half{float(w) * 0.5f, float(h) * 0.5f};
    const float t = std::max(thickness, 0.f) * 0.5f;
    return paint(w, h, color, [&](float x, float y) {
        // Box and radius both shrink by t, so the outer edge keeps the asked size and radius. When
        // the radius is below t the reduced one is negative, and round_box then enlarges its box
        // to match.
        return std::fabs(sdf::round_box({x, y}, half, {half.x - t, half.y - t}, radius - t)) - t;
    });
}

Bitmap vertical_gradient(int w, int h, Color top, Color bottom) {
    Bitmap img(w, h);
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 makes the first row exactly top and the last exactly bottom. A single
        // row takes top.
        const uint32_t p = mix(top, bottom, h > 1 ? float(y) / float(h - 1) : 0.f);
        std::fill_n(img.pixels.begin() + ptrdiff_t(y) * w, w, p);
    }
    return img;
}

Bitmap linear_gradient(int w, int h, Color from, Color to, float angle_deg) {
    Bitmap img(w, h);
    const Vec2 d{std::cos(angle_deg * kDeg2Rad), -std::sin(angle_deg * kDeg2Rad)};  // y down
    const Vec2 c{float(w) * 0.5f, float(h) * 0.5f};
    // Half the extent of the image along d: the corners project to ±reach.
    const float reach = std::fabs(d.x) * c.x + std::fabs(d.y) * c.y;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Projection onto d runs from -reach to reach, mapped to 0..1. At width 100 and angle
            // 0 the first pixel centre gives -49.5 and t = 0.005, so the pure end colours fall on
            // the image's outer edge.
            const float proj = (float(x) + 0.5f - c.x) * d.x + (float(y) + 0.5f - c.y) * d.y;
            img.pixels[size_t(y) * size_t(w) + size_t(x)] = mix(from, to, reach > 0 ? 0.5f + proj / (2 * reach) : 0.f);
        }
    return img;
}

Bitmap radial_glow(int diameter, Color color, float falloff) {
    Bitmap img(diameter, diameter);
    const float r = float(diameter) * 0.5f;
    const uint8_t cr = to_byte(color.r), cg = to_byte(color.g), cb = to_byte(color.b);
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x) {
            // t falls from 1 at the centre to 0 at the rim, and the clamp keeps the corners at 0.
            // With falloff 2, halfway out leaves a quarter of the alpha.
            const float t = clamp01(1.f - Vec2(float(x) + 0.5f - r, float(y) + 0.5f - r).length() / r);
            img.pixels[size_t(y) * size_t(diameter) + size_t(x)] =
                pack_rgba(cr, cg, cb, to_byte(color.a * std::pow(t, falloff)));
        }
    return img;
}

Sprite make_sprite(Renderer& r, const Bitmap& img, float pixels_per_unit, Vec2 pivot) {
    // The texture must exist first, because from_texture asks the renderer for its size.
    const TextureId tex = r.create_texture(img.w, img.h, img.pixels.data());
    return Sprite::from_texture(r, tex, pixels_per_unit, pivot);
}

}  // namespace engine::procedural
