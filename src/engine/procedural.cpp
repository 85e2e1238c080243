/*
 * Draws simple shapes, gradients and icons into bitmaps on the CPU and can turn a bitmap into a
 * sprite. Shapes and icons are described by signed distances, negative inside; paint() samples one
 * at the centre of each pixel and turns it into alpha, so edges are antialiased. Gradients skip
 * the distances and blend two colours through mix(), while the glow computes its own alpha from
 * the radius. Icons combine the same distance functions in a unit square, and icon() scales the
 * result to pixels before painting. Nothing is kept between calls; only make_sprite() touches the
 * renderer.
 */
#include "engine/procedural.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine::procedural {

namespace {

// ---- signed distances (negative inside), in whatever unit the points are in ----

float sd_circle(Vec2 p, Vec2 c, float r) { return (p - c).length() - r; }

// Outside, the result is the length of the positive overshoots; inside, it is the negative
// distance to the nearest side. With half {2, 1}, a point {5, 5} from the centre overshoots by 3
// and 4 and gives 5, while the centre itself gives -1.
float sd_box(Vec2 p, Vec2 c, Vec2 half) {
    const float dx = std::fabs(p.x - c.x) - half.x, dy = std::fabs(p.y - c.y) - half.y;
    const float ox = std::max(dx, 0.f), oy = std::max(dy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.f);
}

float sd_round_box(Vec2 p, Vec2 c, Vec2 half, float r) {
    // A radius larger than the shorter half side would turn the inner box inside out, so it is
    // capped there: half {10, 4} with radius 6 uses 4 and becomes a capsule.
    r = std::min({r, half.x, half.y});
    return sd_box(p, c, {half.x - r, half.y - r}) - r;
}

float sd_segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float l2 = ba.x * ba.x + ba.y * ba.y;
    // Clamping h keeps the nearest point between a and b, which gives the stroke round ends. When
    // a equals b there is no direction to divide by, and the shape becomes a circle around a.
    const float h = l2 > 0 ? std::clamp((pa.x * ba.x + pa.y * ba.y) / l2, 0.f, 1.f) : 0.f;
    return (pa - ba * h).length() - r;
}

// Needs at least one point; the winding may go either way. It keeps the smallest squared distance
// to an edge, takes the root once at the end, and gets the sign from how many edges a horizontal
// ray from p crosses.
float sd_polygon(Vec2 p, std::initializer_list<Vec2> pts) {
    const Vec2* v = pts.begin();
    const size_t n = pts.size();
    float d = (p - v[0]).sq_length();
    float s = 1;
    // j trails i, so the first edge tested joins the last point to the first and closes the
    // outline.
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        // The floor on the divisor keeps two equal neighbouring points from dividing zero by zero.
        const float t = std::clamp((w.x * e.x + w.y * e.y) / std::max(e.sq_length(), 1e-12f), 0.f, 1.f);
        d = std::min(d, (w - e * t).sq_length());
        // An edge counts from its smaller y up to but not including its larger y, so a ray through
        // a shared corner is not counted twice where the outline passes through.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// An arc of radius r around c from angle a0 to a1 (degrees, screen space: y down, clockwise),
// as a stroke of half width hw.
float sd_arc(Vec2 p, Vec2 c, float r, float a0, float a1, float hw) {
    const Vec2 d = p - c;
    float ang = std::atan2(d.y, d.x) * kRad2Deg;
    auto wrap = [](float a) { a = std::fmod(a, 360.f); return a < 0 ? a + 360.f : a; };
    // Wrapping makes the sweep work across 0 degrees: -50 to 50 gives a span of 100. A sweep of
    // exactly 360 wraps to 0, so callers must stay below a full turn.
    const float span = wrap(a1 - a0);
    if (wrap(ang - a0) <= span) return std::fabs(d.length() - r) - hw;
    // Beyond the sweep the nearest part of the arc is one of its two end points, which also rounds
    // the stroke's ends.
    const Vec2 e0 = c + Vec2{std::cos(a0 * kDeg2Rad), std::sin(a0 * kDeg2Rad)} * r;
    const Vec2 e1 = c + Vec2{std::cos(a1 * kDeg2Rad), std::sin(a1 * kDeg2Rad)} * r;
    return std::min((p - e0).length(), (p - e1).length()) - hw;
}

float op_union(float a, float b) { return std::min(a, b); }
// Keeps what is inside a and outside b. Combined distances can be inexact away from the edge,
// which does no harm because coverage() saturates half a pixel from it.
float op_sub(float a, float b) { return std::max(a, -b); }
float op_inter(float a, float b) { return std::max(a, b); }

// Clamping comes first so that out-of-range colours cannot wrap around in the byte; 0.5 becomes
// 128.
uint8_t to_byte(float v) { return uint8_t(std::lround(clamp01(v) * 255.f)); }

// Coverage from a distance in pixels: a one-pixel ramp centred on the edge.
float coverage(float d_px) { return clamp01(0.5f - d_px); }

// Shape colour everywhere, coverage in alpha (see the texture convention in gfx.h).
template <class F>
Bitmap paint(int w, int h, Color c, F&& dist_px) {
    Bitmap img(w, h);
    const uint8_t r = to_byte(c.r), g = to_byte(c.g), b = to_byte(c.b);
    // The half-pixel offset samples pixel centres. For an opaque colour, a centre exactly on the
    // edge gets alpha 128, and one half a pixel inside gets 255.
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
    // With no alpha there is nothing to divide by, so the plain colours are blended and the pixel
    // still carries a sensible hue.
    if (al <= 0.f) return pack_rgba(to_byte(lerp(a.r, b.r, t)), to_byte(lerp(a.g, b.g, t)), to_byte(lerp(a.b, b.b, t)), 0);
    // Halfway from opaque red to transparent black, red is (1 * 1 * 0.5) / 0.5 = 1: the pixel
    // fades without darkening.
    const float r = lerp(a.r * a.a, b.r * b.a, t) / al, g = lerp(a.g * a.a, b.g * b.a, t) / al,
                bl = lerp(a.b * a.a, b.b * b.a, t) / al;
    return pack_rgba(to_byte(r), to_byte(g), to_byte(bl), to_byte(al));
}

}  // namespace

Bitmap circle(int diameter, Color color) {
    const float r = float(diameter) * 0.5f;
    return paint(diameter, diameter, color, [&](float x, float y) { return sd_circle({x, y}, {r, r}, r); });
}

Bitmap ring(int diameter, float thickness, Color color) {
    const float r = float(diameter) * 0.5f;
    // The stroke lies wholly inside the diameter: diameter 20 and thickness 4 cover radii 6 to 10.
    // A thickness of the full radius fills the disc.
    const float t = std::clamp(thickness, 0.f, r);
    return paint(diameter, diameter, color,
                 [&](float x, float y) { return std::fabs(sd_circle({x, y}, {r, r}, r - t * 0.5f)) - t * 0.5f; });
}

Bitmap rounded_rect(int w, int h, float radius, Color color) {
    const Vec2 half{float(w) * 0.5f, float(h) * 0.5f};
    return paint(w, h, color, [&](float x, float y) { return sd_round_box({x, y}, half, half, radius); });
}

Bitmap rounded_rect_outline(int w, int h, float radius, float thickness, Color color) {
    const Vec2 half{float(w) * 0.5f, float(h) * 0.5f};
    const float t = std::max(thickness, 0.f) * 0.5f;
    return paint(w, h, color, [&](float x, float y) {
        // The centre line is inset by t so the stroke's outer edge meets the image border, and its
        // radius shrinks equally to keep the outer corner at `radius`.
        return std::fabs(sd_round_box({x, y}, half, {half.x - t, half.y - t}, radius - t)) - t;
    });
}

Bitmap vertical_gradient(int w, int h, Color top, Color bottom) {
    Bitmap img(w, h);
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 gives the first row exactly `top` and the last exactly `bottom`; a
        // single row takes `top`.
        const uint32_t p = mix(top, bottom, h > 1 ? float(y) / float(h - 1) : 0.f);
        std::fill_n(img.pixels.begin() + ptrdiff_t(y) * w, w, p);
    }
    return img;
}

Bitmap linear_gradient(int w, int h, Color from, Color to, float angle_deg) {
    Bitmap img(w, h);
    // Angle 0 runs left to right and 90 runs bottom to top.
    const Vec2 d{std::cos(angle_deg * kDeg2Rad), -std::sin(angle_deg * kDeg2Rad)};  // y down
    const Vec2 c{float(w) * 0.5f, float(h) * 0.5f};
    // Half the extent of the image along d: the corners project to ±reach.
    const float reach = std::fabs(d.x) * c.x + std::fabs(d.y) * c.y;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float proj = (float(x) + 0.5f - c.x) * d.x + (float(y) + 0.5f - c.y) * d.y;
            // The end colours belong to the image's outer corners, not to pixel centres: at angle
            // 0 and width 4, the columns get 0.125, 0.375, 0.625 and 0.875.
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
            // t is 1 at the centre and 0 from the radius outwards, corners included. With falloff
            // 2, halfway out has a quarter of the alpha. A falloff of 0 would fill the corners
            // too, since pow(0, 0) is 1.
            const float t = clamp01(1.f - Vec2(float(x) + 0.5f - r, float(y) + 0.5f - r).length() / r);
            img.pixels[size_t(y) * size_t(diameter) + size_t(x)] =
                pack_rgba(cr, cg, cb, to_byte(color.a * std::pow(t, falloff)));
        }
    return img;
}

namespace {

// Icons are drawn in a unit square (0..1, y down); distances are scaled to pixels afterwards.
float icon_distance(Icon which, Vec2 p) {
    switch (which) {
        case Icon::Play:
            return sd_polygon(p, {{0.32f, 0.2f}, {0.32f, 0.8f}, {0.82f, 0.5f}});
        case Icon::Star: {
            // Sits below the middle because the top point reaches further than the feet: the star
            // spans about 0.08 to 0.89 vertically.
            const Vec2 c{0.5f, 0.53f};
            const float ro = 0.45f, ri = 0.19f;
            Vec2 v[10];
            for (int i = 0; i < 10; ++i) {
                // Starting at -90 degrees puts the first outer point at the top, as y runs down;
                // outer and inner points then alternate every 36 degrees.
                const float a = (-90.f + 36.f * float(i)) * kDeg2Rad;
                const float rr = (i % 2 == 0) ? ro : ri;
                v[i] = c + Vec2{std::cos(a), std::sin(a)} * rr;
            }
            return sd_polygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
        }
        case Icon::SpeakerOn:
        case Icon::SpeakerOff: {
            float d = op_union(sd_round_box(p, {0.22f, 0.5f}, {0.09f, 0.12f}, 0.02f),
                               sd_polygon(p, {{0.26f, 0.38f}, {0.5f, 0.17f}, {0.5f, 0.83f}, {0.26f, 0.62f}}));
            if (which == Icon::SpeakerOn) {
                d = op_union(d, sd_arc(p, {0.5f, 0.5f}, 0.15f, -50.f, 50.f, 0.035f));
                d = op_union(d, sd_arc(p, {0.5f, 0.5f}, 0.29f, -50.f, 50.f, 0.035f));
            } else {
                d = op_union(d, sd_segment(p, {0.62f, 0.38f}, {0.86f, 0.62f}, 0.035f));
                d = op_union(d, sd_segment(p, {0.62f, 0.62f}, {0.86f, 0.38f}, 0.035f));
            }
            return d;
        }
        case Icon::Vibration: {
            float d = std::fabs(sd_round_box(p, {0.5f, 0.5f}, {0.15f, 0.29f}, 0.05f)) - 0.03f;
            d = op_union(d, sd_segment(p, {0.5f - 0.045f, 0.71f}, {0.5f + 0.045f, 0.71f}, 0.018f));
            for (float s : {-1.f, 1.f}) {
                d = op_union(d, sd_segment(p, {0.5f + s * 0.24f, 0.38f}, {0.5f + s * 0.24f, 0.62f}, 0.03f));
                d = op_union(d, sd_segment(p, {0.5f + s * 0.36f, 0.43f}, {0.5f + s * 0.36f, 0.57f}, 0.03f));
            }
            return d;
        }
        case Icon::Sun: {
            float d = sd_circle(p, {0.5f, 0.5f}, 0.17f);
            for (int i = 0; i < 8; ++i) {
                const float a = float(i) * 45.f * kDeg2Rad;
                const Vec2 dir{std::cos(a), std::sin(a)};
                d = op_union(d, sd_segment(p, Vec2{0.5f, 0.5f} + dir * 0.28f, Vec2{0.5f, 0.5f} + dir * 0.4f, 0.035f));
            }
            return d;
        }
        case Icon::Moon:
            // The second circle bites out the upper right, leaving a crescent.
            return op_sub(sd_circle(p, {0.48f, 0.52f}, 0.34f), sd_circle(p, {0.66f, 0.38f}, 0.28f));
        case Icon::Replay: {
            const Vec2 c{0.5f, 0.53f};
            const float r = 0.28f, end = 240.f;
            float d = sd_arc(p, c, r, -60.f, end, 0.045f);
            const Vec2 radial{std::cos(end * kDeg2Rad), std::sin(end * kDeg2Rad)};
            const Vec2 tangent{-radial.y, radial.x};  // the direction of travel at the end
            const Vec2 e = c + radial * r;
            // The arrowhead's base lies across the stroke's end and its tip points along the
            // tangent, into the 60-degree gap left by the arc.
            d = op_union(d, sd_polygon(p, {e + radial * 0.13f, e + tangent * 0.15f, e - radial * 0.13f}));
            return d;
        }
        case Icon::Trophy: {
            // The second term is negative below y = 0.2, so only the lower half of the circle
            // remains.
            float bowl = op_inter(sd_circle(p, {0.5f, 0.2f}, 0.25f), -(p.y - 0.2f));
            float d = op_union(bowl, sd_round_box(p, {0.5f, 0.2f}, {0.27f, 0.035f}, 0.015f));
            for (float s : {-1.f, 1.f}) {
                const Vec2 hc{0.5f + s * 0.24f, 0.31f};
                const float handle = std::fabs(sd_circle(p, hc, 0.085f)) - 0.025f;
                // Keeps the half of each ring facing away from the bowl; s mirrors the test for
                // the left handle.
                d = op_union(d, op_inter(handle, s * (hc.x - p.x)));
            }
            d = op_union(d, sd_box(p, {0.5f, 0.56f}, {0.045f, 0.12f}));
            d = op_union(d, sd_round_box(p, {0.5f, 0.75f}, {0.18f, 0.06f}, 0.025f));
            return d;
        }
        case Icon::Leaderboard: {
            // All three bars end at y = 0.85, so a change to a bar's half height must move its
            // centre too.
            float d = sd_round_box(p, {0.25f, 0.65f}, {0.1f, 0.2f}, 0.025f);
            d = op_union(d, sd_round_box(p, {0.5f, 0.525f}, {0.1f, 0.325f}, 0.025f));
            d = op_union(d, sd_round_box(p, {0.75f, 0.7f}, {0.1f, 0.15f}, 0.025f));
            return d;
        }
        case Icon::Lock: {
            float body = sd_round_box(p, {0.5f, 0.64f}, {0.25f, 0.2f}, 0.06f);
            const float keyhole = op_union(sd_circle(p, {0.5f, 0.6f}, 0.05f), sd_box(p, {0.5f, 0.68f}, {0.022f, 0.07f}));
            body = op_sub(body, keyhole);
            // 180 to 360 degrees passes over the top. The legs run down to 0.46, past the body's
            // top at 0.44, so no gap shows.
            float shackle = sd_arc(p, {0.5f, 0.38f}, 0.16f, 180.f, 360.f, 0.045f);
            for (float s : {-1.f, 1.f})
                shackle = op_union(shackle, sd_segment(p, {0.5f + s * 0.16f, 0.38f}, {0.5f + s * 0.16f, 0.46f}, 0.045f));
            return op_union(body, shackle);
        }
        case Icon::Hand: {
            float d = sd_segment(p, {0.44f, 0.16f}, {0.44f, 0.56f}, 0.075f);          // pointing finger
            d = op_union(d, sd_segment(p, {0.58f, 0.44f}, {0.58f, 0.56f}, 0.07f));    // folded fingers
            d = op_union(d, sd_segment(p, {0.7f, 0.48f}, {0.7f, 0.6f}, 0.065f));
            d = op_union(d, sd_round_box(p, {0.55f, 0.7f}, {0.2f, 0.16f}, 0.1f));     // palm
            d = op_union(d, sd_segment(p, {0.4f, 0.7f}, {0.25f, 0.55f}, 0.065f));     // thumb
            return d;
        }
        case Icon::Shield:
            return op_union(sd_round_box(p, {0.5f, 0.34f}, {0.3f, 0.2f}, 0.05f),
                            sd_polygon(p, {{0.2f, 0.5f}, {0.8f, 0.5f}, {0.5f, 0.88f}}));
    }
    // A value without a case counts as far outside, which leaves the icon transparent.
    return 1.f;
}

}  // namespace

Bitmap icon(Icon which, int size, Color color) {
    const float s = float(size);
    // Scaling the distance back by s keeps the soft edge one pixel wide at every size: 0.01 units
    // at size 64 is 0.64 pixels.
    return paint(size, size, color, [&](float x, float y) { return icon_distance(which, {x / s, y / s}) * s; });
}

Sprite make_sprite(Renderer& r, const Bitmap& img, float pixels_per_unit, Vec2 pivot) {
    // Every call creates another texture, even for the same bitmap.
    const TextureId tex = r.create_texture(img.w, img.h, img.pixels.data());
    return Sprite::from_texture(r, tex, pixels_per_unit, pivot);
}

}  // namespace engine::procedural
