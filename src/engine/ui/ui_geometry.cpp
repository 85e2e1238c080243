#include "engine/ui/ui_geometry.h"

#include <algorithm>

namespace engine {

namespace {

// Where a ray from the centre, `degrees` clockwise from straight up, leaves the unit square.
Vec2 square_edge_point(float degrees) {
    float r = degrees * kDeg2Rad;
    Vec2 dir{std::sin(r), std::cos(r)};
    float reach = std::max(std::fabs(dir.x), std::fabs(dir.y));
    return Vec2{0.5f, 0.5f} + dir * (0.5f / reach);
}

}  // namespace

int fill_pieces(FillMethod method, float amount, FillPiece (&out)[kMaxFillPieces]) {
    float f = clamp01(amount);
    if (f <= 0) return 0;
    switch (method) {
        case FillMethod::vertical: out[0] = {{{0, 0}, {0, f}, {1, f}, {1, 0}}}; return 1;
        case FillMethod::horizontal: out[0] = {{{0, 0}, {0, 1}, {f, 1}, {f, 0}}}; return 1;
        case FillMethod::radial360: {
            // One piece per quarter turn, each from the centre over the edge midpoint where that
            // quarter starts, round its corner, to where the sweep ends.
            static constexpr Vec2 kStart[4] = {{0.5f, 1}, {1, 0.5f}, {0.5f, 0}, {0, 0.5f}};
            static constexpr Vec2 kCorner[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
            const Vec2 centre{0.5f, 0.5f};
            const float sweep = f * 360.f;
            int n = 0;
            for (int q = 0; q < 4; ++q) {
                float into = sweep - 90.f * float(q);
                if (into <= 0) break;
                if (into >= 90.f) {
                    out[n++] = {{centre, kStart[q], kCorner[q], kStart[(q + 1) % 4]}};
                    continue;
                }
                Vec2 end = square_edge_point(sweep);
                if (into <= 45.f) out[n++] = {{centre, kStart[q], end, end}};
                else out[n++] = {{centre, kStart[q], kCorner[q], end}};
            }
            return n;
        }
    }
    return 0;
}

float fill_piece_area(const FillPiece& piece) {
    float twice = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2& a = piece.p[i];
        const Vec2& b = piece.p[(i + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

}  // namespace engine
