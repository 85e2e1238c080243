#pragma once
// Plane geometry of the UI canvas: 2D affine maps (element space → screen pixels) and the
// pieces an image's fill amount leaves visible. Pure math, no drawing.
#include "engine/core/math.h"

namespace engine {

/// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    /// The image of a point.
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// This map after `o` (apply o first).
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    /// The inverse map; false (and `out` untouched) when the map squashes the plane flat.
    bool invert(Affine2& out) const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return false;
        float inv = 1.f / det;
        out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
        return true;
    }
    /// Elementary maps to compose with operator*.
    static Affine2 translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    /// Counter-clockwise in a y-up plane.
    static Affine2 rotate(float degrees) {
        float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

/// How a filled image gives up its area as the fill amount drops below 1.
enum class FillMethod {
    vertical,    ///< grows upward from the bottom edge
    horizontal,  ///< grows rightward from the left edge
    radial360,   ///< sweeps clockwise from twelve o'clock around the centre
};

/// One convex piece of a fill, corners in order around it, in the unit square (0..1 on each
/// axis, y up). A triangle repeats its last corner.
struct FillPiece {
    Vec2 p[4];
};

constexpr int kMaxFillPieces = 4;

/// Writes the pieces that cover `amount` (clamped to 0..1) of the unit square under `method`
/// into `out` and returns how many there are (0 for an empty fill). Allocates nothing.
int fill_pieces(FillMethod method, float amount, FillPiece (&out)[kMaxFillPieces]);

/// Area of a piece (shoelace; a repeated corner adds nothing).
float fill_piece_area(const FillPiece& piece);

}  // namespace engine
