/*
 * Paints the play field's pictures; each function returns a new Bitmap and keeps nothing between
 * calls. Soft shapes go through the painter's shade, with a formula that gives a colour for every
 * position, and strokes, dots and bars are then drawn over them, so the order of the calls is the
 * order of the layers. Apart from ice_slab, which is given its colours, the shapes are white with
 * their form held in the alpha, plus one dark band on the rim.
 */
#include "game/art/playfield_art.h"

#include <algorithm>
#include <cmath>

#include "game/art/field_art.h"

namespace rimshot::scenes::art {

using engine::Bitmap;
using engine::Color;
using engine::Vec2;

namespace {

// Eases from 0 at e0 to 1 at e1 and is level at both ends, so a fade starts and stops without a
// crease. The division needs e0 and e1 to differ.
float smooth(float e0, float e1, float x) {
    const float t = engine::clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

}  // namespace

Bitmap soft_bar(int w, int h, float end_fade) {
    Bitmap img(w, h);
    Painter p(img);
    p.shade([&](float x, float y) {
        const float u = x / float(w);
        // v is 0 on the middle line and 1 at the top and bottom edges. With h = 20, y = 5 gives
        // 0.5, just past the 0.45 where the fade begins.
        const float v = std::fabs(y / float(h) - 0.5f) * 2.f;
        const float ends = smooth(0, end_fade, u) * smooth(0, end_fade, 1 - u);
        const float across = 1.f - smooth(0.45f, 1.f, v);
        return Color{1, 1, 1, ends * across};
    });
    return img;
}

Bitmap fade_panel(int w, int h, float top, float bottom, float side_fade) {
    Bitmap img(w, h);
    Painter p(img);
    p.shade([&](float x, float y) {
        const float u = x / float(w);
        const float t = y / float(h);
        // A side_fade of 0 means straight sides and has to bypass smooth, which would divide by
        // zero.
        const float sides = side_fade > 0 ? smooth(0, side_fade, u) * smooth(0, side_fade, 1 - u) : 1.f;
        return Color{1, 1, 1, engine::lerp(top, bottom, t) * sides};
    });
    return img;
}

Bitmap basket_net(int w, int h, float bottom_frac, float line_px) {
    Bitmap img(w, h);
    Painter p(img);
    const float fw = float(w), fh = float(h) - line_px * 2;
    // How far each side moves in by the bottom: a width of 100 with bottom_frac 0.6 gives 20 on
    // the left and 20 on the right.
    const float inset = fw * (1 - bottom_frac) / 2;
    // Where the net's left and right sides are at height t (0 top, 1 bottom).
    auto left = [&](float t) { return line_px + inset * t; };
    auto right = [&](float t) { return fw - line_px - inset * t; };
    const Color white{1, 1, 1, 1};
    const int strands = 6;
    // Diagonal strands both ways make the diamond mesh.
    for (int i = 0; i <= strands; ++i) {
        const float s = float(i) / float(strands);
        for (int dir : {-1, 1}) {
            const int steps = 4;
            for (int k = 0; k < steps; ++k) {
                const float t0 = float(k) / float(steps), t1 = float(k + 1) / float(steps);
                auto at = [&](float t, float frac) {
                    return Vec2{left(t) + (right(t) - left(t)) * engine::clamp01(frac), line_px + t * fh};
                };
                // A strand crosses half of the net on its way down, in four pieces whose ends
                // follow the narrowing sides. Strand i starts at i/6 and heads for (i ± 3)/6, so
                // those that stay inside end on a knot of the hem.
                const float f0 = s + float(dir) * t0 * 0.5f, f1 = s + float(dir) * t1 * 0.5f;
                // Pieces wholly past one side are dropped, or clamp01 would flatten them into
                // extra strokes along it. A piece that crosses a side is kept, with its outer end
                // pulled onto that side.
                if ((f0 < 0 && f1 < 0) || (f0 > 1 && f1 > 1)) continue;
                p.line(at(t0, f0), at(t1, f1), line_px, white.with_alpha(0.85f));
            }
        }
    }
    // The two sides and the knotted hem.
    p.line({left(0), line_px}, {left(1), line_px + fh}, line_px * 1.2f, white);
    p.line({right(0), line_px}, {right(1), line_px + fh}, line_px * 1.2f, white);
    for (int i = 0; i <= strands; ++i) {
        const float x = left(1) + (right(1) - left(1)) * float(i) / float(strands);
        p.fill_circle(x, line_px + fh, line_px * 1.1f, white);
    }
    p.line({left(1), line_px + fh}, {right(1), line_px + fh}, line_px * 0.8f, white.with_alpha(0.9f));
    return img;
}

Bitmap basket_rim(int w, int h) {
    Bitmap img(w, h);
    Painter p(img);
    const float r = float(h) / 2;
    // The body of the rim: a capsule.
    p.line({r, r}, {float(w) - r, r}, float(h) - 1, Color{1, 1, 1, 1});
    // Darker lower half for some depth, a bright line along the top.
    p.line({r, r + r * 0.45f}, {float(w) - r, r + r * 0.45f}, r * 0.7f, Color{0, 0, 0, 0.22f});
    // At least one pixel thick, so the highlight survives on a low rim: at h = 4, r * 0.35 is only
    // 0.7.
    p.line({r * 1.2f, r * 0.55f}, {float(w) - r * 1.2f, r * 0.55f}, std::max(1.f, r * 0.35f), Color{1, 1, 1, 1});
    return img;
}

Bitmap backboard(int w, int h, float rim_from_bottom_px) {
    Bitmap img(w, h);
    Painter p(img);
    const float fw = float(w), fh = float(h);
    const float edge = std::max(2.f, fw * 0.16f);
    p.shade([&](float x, float y) {
        // A rounded panel: soft fill, solid frame.
        const float rx = std::min(x, fw - x), ry = std::min(y, fh - y);
        // Inside a corner's square the distance is measured from the corner's circle, elsewhere
        // from the nearest side. d is negative inside the panel.
        const float corner = fw * 0.35f;
        float d = -std::min(rx, ry);
        if (rx < corner && ry < corner) d = std::hypot(corner - rx, corner - ry) - corner;
        const float inside = coverage(d);
        // Within `edge` of the outline the panel is solid, deeper in it drops to 0.35. For fw = 50
        // the frame is 8 pixels wide.
        const float frame = d > -edge ? 1.f : 0.35f;
        return Color{1, 1, 1, inside * frame};
    });
    // The small target square just above the rim.
    const float ty = fh - rim_from_bottom_px;
    p.fill_rect(edge * 1.6f, ty - fw * 0.9f, fw - edge * 1.6f, ty - fw * 0.9f + edge, Color{1, 1, 1, 1});
    p.fill_rect(edge * 1.6f, ty - edge, fw - edge * 1.6f, ty, Color{1, 1, 1, 1});
    return img;
}

Bitmap ice_slab(int w, int h, Color body, Color edge) {
    Bitmap img(w, h);
    Painter p(img);
    const float fw = float(w), fh = float(h);
    const float rad = fh * 0.28f;
    p.shade([&](float x, float y) {
        const float rx = std::min(x, fw - x), ry = std::min(y, fh - y);
        float d = -std::min(rx, ry);
        if (rx < rad && ry < rad) d = std::hypot(rad - rx, rad - ry) - rad;
        const float inside = coverage(d);
        // Clearer in the middle, frostier towards the rim and the top.
        const float frost = 0.55f + 0.45f * (1.f - smooth(0, fh * 0.5f, std::min(rx, ry))) + 0.15f * (1 - y / fh);
        // In the middle of a wide slab frost is 0.625 and at the top rim 1.15, so the mix towards
        // `edge` runs from 0.025 to 0.55.
        Color c = engine::lerp(body, edge, engine::clamp01(frost - 0.6f));
        // Frost drives the alpha too: a body alpha of 0.72 gives 0.55 in the middle and about 0.93
        // at the top rim.
        return c.with_alpha(inside * engine::clamp01(body.a * frost + 0.1f));
    });
    // A bright top edge, a glint and a few cracks.
    p.line({rad, fh * 0.14f}, {fw - rad, fh * 0.14f}, std::max(1.5f, fh * 0.07f), edge);
    p.line({fw * 0.12f, fh * 0.3f}, {fw * 0.2f, fh * 0.3f}, fh * 0.08f, edge.with_alpha(0.9f));
    // Points are fractions of the slab, so the pattern stretches with it. The first three strokes
    // meet at (0.36, 0.62) as a fork, the last two at (0.63, 0.55) as a bend.
    const Vec2 cracks[][2] = {
        {{fw * 0.30f, fh * 0.25f}, {fw * 0.36f, fh * 0.62f}}, {{fw * 0.36f, fh * 0.62f}, {fw * 0.33f, fh * 0.85f}},
        {{fw * 0.36f, fh * 0.62f}, {fw * 0.44f, fh * 0.74f}}, {{fw * 0.68f, fh * 0.20f}, {fw * 0.63f, fh * 0.55f}},
        {{fw * 0.63f, fh * 0.55f}, {fw * 0.70f, fh * 0.80f}},
    };
    for (const auto& c : cracks) p.line(c[0], c[1], std::max(1.f, fh * 0.035f), edge.with_alpha(0.7f));
    return img;
}

Bitmap token_ring(int diameter, float thickness, int dots) {
    Bitmap img(diameter, diameter);
    Painter p(img);
    const float c = float(diameter) / 2;
    const float r = c - 1;
    p.shade([&](float x, float y) {
        const float d = std::hypot(x - c, y - c) / r;
        // The cube holds the glow close to the ring: halfway out it is only 0.035.
        const float glow = d < 1 ? 0.28f * std::pow(d, 3.f) : 0.f;
        return Color{1, 1, 1, glow};
    });
    p.ring(c, c, r, thickness, Color{1, 1, 1, 1});
    for (int i = 0; i < dots; ++i) {
        const float a = 2 * engine::kPi * float(i) / float(dots);
        const float rr = r - thickness * 2.2f;
        p.fill_circle(c + std::cos(a) * rr, c + std::sin(a) * rr, thickness * 0.45f, Color{1, 1, 1, 0.9f});
    }
    return img;
}

Bitmap up_arrow(int w, int h, float pad) {
    Bitmap img(w, h);
    Painter p(img);
    // A triangle shrunk by the corner radius, then grown back by it: rounded corners.
    const float round = std::min(w, h) * 0.12f;
    // The corners sit in by pad plus the radius that is added back later. A picture of 50 by 50
    // with pad 2 has a radius of 6, so the apex is at y = 8 and its rounded tip at y = 2. Both
    // sides must exceed twice this inset, or the triangle turns over.
    const float in = pad + round;
    const Vec2 apex{float(w) / 2, in}, left{in, float(h) - in}, right{float(w) - in, float(h) - in};
    const Vec2 corners[3] = {apex, right, left};
    p.shade([&](float x, float y) {
        const Vec2 q{x, y};
        // Signed distance to each edge (positive outside, the corners go clockwise on screen).
        float outside = -1e9f;
        for (int i = 0; i < 3; ++i) {
            const Vec2 a = corners[i], b = corners[(i + 1) % 3];
            const Vec2 e = b - a;
            const float len = std::sqrt(e.x * e.x + e.y * e.y);
            outside = std::max(outside, ((q.x - a.x) * e.y - (q.y - a.y) * e.x) / len);
        }
        // Past a corner, the distance to an edge's endless line comes out too small, and growing
        // the shape by it would leave the corners sharp.
        float d = outside;
        if (outside > 0) {
            // Beyond an edge the nearest point of the outline gives the true distance.
            d = 1e9f;
            for (int i = 0; i < 3; ++i) d = std::min(d, segment_distance(q, corners[i], corners[(i + 1) % 3]));
        }
        return Color{1, 1, 1, coverage(d - round)};
    });
    return img;
}

}  // namespace rimshot::scenes::art
