/*
 * Draws the flat one-colour icons from geometry, at whatever size is asked for. icon() maps each
 * pixel into a unit square, and icon_distance() answers with the signed distance to the chosen
 * shape, negative inside. Shapes are built from simple ones joined, cut or intersected through the
 * three op_ helpers. The distance is then scaled back to pixels and passed to the shape painter
 * with the colour.
 */
#include "game/art/flat_icons.h"

#include <algorithm>
#include <cmath>

namespace rimshot::scenes::flat_icons {

namespace sdf = engine::procedural::sdf;
using engine::Vec2;

namespace {

// With distances negative inside, the smaller one is negative as soon as the point is in either
// shape.
float op_union(float a, float b) { return std::min(a, b); }
// Keeps what is in a and outside b: a = -0.2 and b = -0.1 give 0.1, so the point is cut away.
float op_sub(float a, float b) { return std::max(a, -b); }
float op_inter(float a, float b) { return std::max(a, b); }

// Icons are drawn in a unit square (0..1, y down); distances are scaled to pixels afterwards.
float icon_distance(Icon which, Vec2 p) {
    switch (which) {
        case Icon::Play: return sdf::polygon(p, {{0.32f, 0.2f}, {0.32f, 0.8f}, {0.82f, 0.5f}});
        case Icon::Star: {
            // Sits below the middle because the star reaches 0.45 up but only about 0.36 down.
            const Vec2 c{0.5f, 0.53f};
            const float ro = 0.45f, ri = 0.19f;
            Vec2 v[10];
            for (int i = 0; i < 10; ++i) {
                // Starts at the top, as y points down, and steps 36 degrees, with outer and inner
                // corners taking turns.
                const float a = (-90.f + 36.f * float(i)) * engine::kDeg2Rad;
                const float rr = (i % 2 == 0) ? ro : ri;
                v[i] = c + Vec2{std::cos(a), std::sin(a)} * rr;
            }
            return sdf::polygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
        }
        case Icon::SpeakerOn:
        case Icon::SpeakerOff: {
            float d = op_union(sdf::round_box(p, {0.22f, 0.5f}, {0.09f, 0.12f}, 0.02f),
                               sdf::polygon(p, {{0.26f, 0.38f}, {0.5f, 0.17f}, {0.5f, 0.83f}, {0.26f, 0.62f}}));
            if (which == Icon::SpeakerOn) {
                d = op_union(d, sdf::arc(p, {0.5f, 0.5f}, 0.15f, -50.f, 50.f, 0.035f));
                d = op_union(d, sdf::arc(p, {0.5f, 0.5f}, 0.29f, -50.f, 50.f, 0.035f));
            } else {
                d = op_union(d, sdf::segment(p, {0.62f, 0.38f}, {0.86f, 0.62f}, 0.035f));
                d = op_union(d, sdf::segment(p, {0.62f, 0.62f}, {0.86f, 0.38f}, 0.035f));
            }
            return d;
        }
        case Icon::Vibration: {
            // The absolute value turns the filled box into an outline, 0.03 to each side of its
            // edge.
            float d = std::fabs(sdf::round_box(p, {0.5f, 0.5f}, {0.15f, 0.29f}, 0.05f)) - 0.03f;
            d = op_union(d, sdf::segment(p, {0.5f - 0.045f, 0.71f}, {0.5f + 0.045f, 0.71f}, 0.018f));
            for (float s : {-1.f, 1.f}) {
                d = op_union(d, sdf::segment(p, {0.5f + s * 0.24f, 0.38f}, {0.5f + s * 0.24f, 0.62f}, 0.03f));
                d = op_union(d, sdf::segment(p, {0.5f + s * 0.36f, 0.43f}, {0.5f + s * 0.36f, 0.57f}, 0.03f));
            }
            return d;
        }
        case Icon::Sun: {
            float d = sdf::circle(p, {0.5f, 0.5f}, 0.17f);
            for (int i = 0; i < 8; ++i) {
                const float a = float(i) * 45.f * engine::kDeg2Rad;
                const Vec2 dir{std::cos(a), std::sin(a)};
                // Rays start at 0.28, which leaves a gap around the disc of 0.17.
                d = op_union(d, sdf::segment(p, Vec2{0.5f, 0.5f} + dir * 0.28f, Vec2{0.5f, 0.5f} + dir * 0.4f, 0.035f));
            }
            return d;
        }
        // The cutting circle reaches past the upper right rim of the first, so a crescent open to
        // that side remains.
        case Icon::Moon: return op_sub(sdf::circle(p, {0.48f, 0.52f}, 0.34f), sdf::circle(p, {0.66f, 0.38f}, 0.28f));
        case Icon::Replay: {
            const Vec2 c{0.5f, 0.53f};
            // From -60 to 240 degrees the arc covers 300 and leaves its gap at the top, where the
            // arrow head goes.
            const float r = 0.28f, end = 240.f;
            float d = sdf::arc(p, c, r, -60.f, end, 0.045f);
            const Vec2 radial{std::cos(end * engine::kDeg2Rad), std::sin(end * engine::kDeg2Rad)};
            const Vec2 tangent{-radial.y, radial.x};  // the direction of travel at the end
            const Vec2 e = c + radial * r;
            // The head's base lies across the stroke and its tip 0.15 ahead along the tangent, so
            // it follows `end` if that changes.
            d = op_union(d, sdf::polygon(p, {e + radial * 0.13f, e + tangent * 0.15f, e - radial * 0.13f}));
            return d;
        }
        case Icon::Trophy: {
            // The second term is negative below y = 0.2, which leaves the lower half of the
            // circle.
            float bowl = op_inter(sdf::circle(p, {0.5f, 0.2f}, 0.25f), -(p.y - 0.2f));
            float d = op_union(bowl, sdf::round_box(p, {0.5f, 0.2f}, {0.27f, 0.035f}, 0.015f));
            for (float s : {-1.f, 1.f}) {
                const Vec2 hc{0.5f + s * 0.24f, 0.31f};
                const float handle = std::fabs(sdf::circle(p, hc, 0.085f)) - 0.025f;
                // Keeps the half of the ring that faces away from the cup: at s = 1 the term is
                // negative for points right of hc.
                d = op_union(d, op_inter(handle, s * (hc.x - p.x)));
            }
            d = op_union(d, sdf::box(p, {0.5f, 0.56f}, {0.045f, 0.12f}));
            d = op_union(d, sdf::round_box(p, {0.5f, 0.75f}, {0.18f, 0.06f}, 0.025f));
            return d;
        }
        case Icon::Leaderboard: {
            // All three bars end at y = 0.85 (here 0.65 + 0.2); a new height needs a new centre to
            // stay on that line.
            float d = sdf::round_box(p, {0.25f, 0.65f}, {0.1f, 0.2f}, 0.025f);
            d = op_union(d, sdf::round_box(p, {0.5f, 0.525f}, {0.1f, 0.325f}, 0.025f));
            d = op_union(d, sdf::round_box(p, {0.75f, 0.7f}, {0.1f, 0.15f}, 0.025f));
            return d;
        }
        case Icon::Lock: {
            float body = sdf::round_box(p, {0.5f, 0.64f}, {0.25f, 0.2f}, 0.06f);
            const float keyhole =
                op_union(sdf::circle(p, {0.5f, 0.6f}, 0.05f), sdf::box(p, {0.5f, 0.68f}, {0.022f, 0.07f}));
            // Cut before the shackle is joined, so the hole affects the body alone.
            body = op_sub(body, keyhole);
            float shackle = sdf::arc(p, {0.5f, 0.38f}, 0.16f, 180.f, 360.f, 0.045f);
            for (float s : {-1.f, 1.f})
                shackle =
                    op_union(shackle, sdf::segment(p, {0.5f + s * 0.16f, 0.38f}, {0.5f + s * 0.16f, 0.46f}, 0.045f));
            return op_union(body, shackle);
        }
        case Icon::Hand: {
            // The fingers end at 0.56 or lower, inside the palm, whose top is at 0.54.
            float d = sdf::segment(p, {0.44f, 0.16f}, {0.44f, 0.56f}, 0.075f);        // pointing finger
            d = op_union(d, sdf::segment(p, {0.58f, 0.44f}, {0.58f, 0.56f}, 0.07f));  // folded fingers
            d = op_union(d, sdf::segment(p, {0.7f, 0.48f}, {0.7f, 0.6f}, 0.065f));
            d = op_union(d, sdf::round_box(p, {0.55f, 0.7f}, {0.2f, 0.16f}, 0.1f));  // palm
            d = op_union(d, sdf::segment(p, {0.4f, 0.7f}, {0.25f, 0.55f}, 0.065f));  // thumb
            return d;
        }
        case Icon::Shield:
            // The box ends at 0.54 and the point starts at 0.5 with the same width, so the two
            // join without a step.
            return op_union(sdf::round_box(p, {0.5f, 0.34f}, {0.3f, 0.2f}, 0.05f),
                            sdf::polygon(p, {{0.2f, 0.5f}, {0.8f, 0.5f}, {0.5f, 0.88f}}));
    }
    // A value outside the enum counts as a whole square's width away from any shape, so nothing is
    // drawn.
    return 1.f;
}

}  // namespace

engine::Bitmap icon(Icon which, int size, engine::Color color) {
    const float s = float(size);
    return engine::procedural::shape(size, size, color, [&](float x, float y) {
        // Scaling back by s keeps the soft edge equally wide at every size: at 64 pixels, -0.1
        // becomes -6.4.
        return icon_distance(which, {x / s, y / s}) * s;
    });
}

}  // namespace rimshot::scenes::flat_icons
