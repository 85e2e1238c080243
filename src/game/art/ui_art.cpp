/*
 * Paints the interface's pictograms, the wordmark and the splash, and serves them as cached
 * sprites. An Ink keeps one signed distance per texel: shapes given in design units are merged
 * into it through its transform, cut mode takes shapes away, and only at the end do the distances
 * become alpha. Cuts act on what is already drawn, so the order of calls matters. Apart from the
 * splash's line, a sprite starts as a Picture, a key with a size and a painter; prepare queues
 * those painters and the sprite functions later ask the cache under the same keys.
 */
#include "game/art/ui_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/gfx/gfx.h"
#include "game/art/field_art.h"

namespace rimshot::scenes::ui_art {

using engine::Bitmap;
using engine::Color;
using engine::Vec2;

// ---------------------------------------------------------------- the coverage canvas

Ink::Ink(int w, int h)
    : w_(std::max(w, 0)), h_(std::max(h, 0)), d_(size_t(w_) * size_t(h_), std::numeric_limits<float>::max()) {}

// Measures a shape at the texel centres inside its box and merges the result into the stored
// distances. The box is in texels, not design units, and must hold the whole shape with its
// stroke; the two extra texels leave room for the soft edge. Farther texels keep their old value,
// so a stored distance is only good near an outline, which is all that coverage needs.
template <class F>
void Ink::apply(float x0, float y0, float x1, float y1, F sdf) {
    // Clamped to the canvas, so a shape partly outside is clipped, and one wholly outside gives an
    // empty range.
    const int ix0 = std::max(0, int(std::floor(x0)) - 2), iy0 = std::max(0, int(std::floor(y0)) - 2);
    const int ix1 = std::min(w_ - 1, int(std::ceil(x1)) + 2), iy1 = std::min(h_ - 1, int(std::ceil(y1)) + 2);
    for (int y = iy0; y <= iy1; ++y) {
        float* row = d_.data() + size_t(y) * size_t(w_);
        for (int x = ix0; x <= ix1; ++x) {
            const float v = sdf(Vec2{float(x) + 0.5f, float(y) + 0.5f});
            float& d = row[x];
            // Negative is inside, so the minimum joins two shapes and the maximum with -v removes
            // one. A texel 3 deep in the ink and 2 deep in a cut becomes max(-3, 2) = 2, which is
            // outside.
            d = cut_ ? std::max(d, -v) : std::min(d, v);
        }
    }
}

// Only the two ends go through the transform and the width is merely scaled, so a slant leans a
// stroke without changing its thickness.
void Ink::segment(Vec2 a, Vec2 b, float width) {
    const Vec2 pa = map(a), pb = map(b);
    const float hw = width * s_ / 2;
    apply(std::min(pa.x, pb.x) - hw, std::min(pa.y, pb.y) - hw, std::max(pa.x, pb.x) + hw, std::max(pa.y, pb.y) + hw,
          [=](Vec2 p) { return art::segment_distance(p, pa, pb) - hw; });
}

// Each piece has round ends, and these overlap at the shared points to make round joints. A closed
// line needs at least three points; a single point draws nothing.
void Ink::polyline(const std::vector<Vec2>& pts, float width, bool closed) {
    for (size_t i = 1; i < pts.size(); ++i) segment(pts[i - 1], pts[i], width);
    if (closed && pts.size() > 2) segment(pts.back(), pts.front(), width);
}

// Angles are in degrees and y grows downwards, so 0 is right, 90 is down and -90 is up. a1 may be
// smaller than a0, which runs the arc the other way.
void Ink::arc(Vec2 c, float r, float a0, float a1, float width) {
    // About one chord for every 4 degrees, but at least 8: a sweep of 96 degrees gets 24.
    const int n = std::max(8, int(std::fabs(a1 - a0) / 4.f));
    std::vector<Vec2> pts;
    pts.reserve(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const float t = (a0 + (a1 - a0) * float(i) / float(n)) * engine::kDeg2Rad;
        pts.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    polyline(pts, width);
}

// The centre is mapped and the radius only scaled, so a disc stays round under a slant. The
// wordmark's ball relies on this.
void Ink::disc(Vec2 c, float r) {
    const Vec2 pc = map(c);
    const float pr = r * s_;
    apply(pc.x - pr, pc.y - pr, pc.x + pr, pc.y + pr, [=](Vec2 p) { return (p - pc).length() - pr; });
}

void Ink::ring(Vec2 c, float r, float width) {
    const Vec2 pc = map(c);
    const float pr = r * s_, hw = width * s_ / 2;
    // The stroke is centred on the radius and reaches half its width past it, so the box has to
    // grow by hw as well.
    apply(pc.x - pr - hw, pc.y - pr - hw, pc.x + pr + hw, pc.y + pr + hw,
          [=](Vec2 p) { return std::fabs((p - pc).length() - pr) - hw; });
}

// Fills a closed outline that may have notches, such as the star. The size of the distance comes
// from the nearest edge and its sign from an even-odd crossing test; fewer than three points
// enclose nothing and are ignored.
void Ink::polygon(const std::vector<Vec2>& pts) {
    if (pts.size() < 3) return;
    std::vector<Vec2> q;
    q.reserve(pts.size());
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 p : pts) {
        q.push_back(map(p));
        x0 = std::min(x0, q.back().x), y0 = std::min(y0, q.back().y);
        x1 = std::max(x1, q.back().x), y1 = std::max(y1, q.back().y);
    }
    // q can be captured by reference because apply has finished with the lambda before it returns.
    apply(x0, y0, x1, y1, [&q](Vec2 p) {
        float best = std::numeric_limits<float>::max();
        bool inside = false;
        for (size_t i = 0, j = q.size() - 1; i < q.size(); j = i++) {
            const Vec2 a = q[i], b = q[j];
            best = std::min(best, art::segment_distance(p, a, b));
            // Counts the edges crossed by a ray going right from p. An edge counts only when its
            // ends lie on different sides of p.y, which keeps level edges out of the division and
            // counts a corner on the ray correctly.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? -best : best;
    });
}

namespace {

// Signed distance to a box with round corners: the box is shrunk by r, measured, then grown back
// by r. For half sizes (10, 6) and r = 2, the centre gives max(-8, -4) - 2 = -6, its distance to
// the nearest side. r must not exceed either half size, which both callers see to.
float box_sdf(Vec2 p, Vec2 c, Vec2 half, float r) {
    const float qx = std::fabs(p.x - c.x) - half.x + r, qy = std::fabs(p.y - c.y) - half.y + r;
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

}  // namespace

void Ink::rounded_rect(float x0, float y0, float x1, float y1, float radius) {
    const Vec2 a = map({x0, y0}), b = map({x1, y1});
    const Vec2 c = (a + b) * 0.5f, half{std::fabs(b.x - a.x) / 2, std::fabs(b.y - a.y) / 2};
    // A radius larger than half the shorter side is cut down to it, giving fully round ends.
    const float r = std::min({radius * s_, half.x, half.y});
    apply(c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y, [=](Vec2 p) { return box_sdf(p, c, half, r); });
}

void Ink::rounded_rect_outline(float x0, float y0, float x1, float y1, float radius, float width) {
    const Vec2 a = map({x0, y0}), b = map({x1, y1});
    const Vec2 c = (a + b) * 0.5f, half{std::fabs(b.x - a.x) / 2, std::fabs(b.y - a.y) / 2};
    const float r = std::min({radius * s_, half.x, half.y}), hw = width * s_ / 2;
    // Taking the absolute value turns the filled box into a stroke along its border, half inside
    // and half outside. The phone's sides at 34 and 66 with a width of 8 therefore reach 30 and
    // 70.
    apply(c.x - half.x - hw, c.y - half.y - hw, c.x + half.x + hw, c.y + half.y + hw,
          [=](Vec2 p) { return std::fabs(box_sdf(p, c, half, r)) - hw; });
}

float Ink::coverage(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    // The edge is one texel wide: a distance of -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0. Texels
    // that no shape touched still hold the largest float and give 0.
    return engine::clamp01(0.5f - d_[size_t(y) * size_t(w_) + size_t(x)]);
}

Bitmap Ink::to_bitmap(Color c) const {
    Bitmap img(w_, h_);
    const uint8_t r = art::to_byte(c.r), g = art::to_byte(c.g), b = art::to_byte(c.b);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // The alpha is not multiplied into the colour: soft edges keep the full r, g, b and
            // only their alpha falls.
            const float a = coverage(x, y) * c.a;
            if (a > 0) img.pixels[size_t(y) * size_t(w_) + size_t(x)] = engine::pack_rgba(r, g, b, art::to_byte(a));
        }
    return img;
}

// Blends onto what img already holds, so an ink painted later covers the earlier ones. ox and oy
// shift the ink within the picture.
void Ink::paint_over(Bitmap& img, Color c, int ox, int oy) const {
    art::Painter p(img);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (const float cov = coverage(x, y); cov > 0) p.blend(x + ox, y + oy, c, cov);
}

// ---------------------------------------------------------------- icons
//
// Every icon is drawn in a 100-unit box with strokes of 8 units and round ends, so the set
// reads as one family at every size.

namespace {

constexpr float kStroke = 8;

void speaker(Ink& k) {
    const std::vector<Vec2> body{{14, 38}, {30, 38}, {50, 21}, {50, 79}, {30, 62}, {14, 62}};
    k.polygon(body);
    k.polyline(body, 5, true);  // rounds the corners
}

void phone(Ink& k) { k.rounded_rect_outline(34, 16, 66, 84, 10, kStroke); }

// A ball on its way with speed lines trailing it.
void moving_ball(Ink& k) {
    k.disc({64, 50}, 19);
    k.segment({14, 36}, {34, 36}, 7);
    k.segment({8, 50}, {34, 50}, 7);
    k.segment({14, 64}, {34, 64}, 7);
}

// The world: a round earth with its equator, two parallels and a meridian.
void globe(Ink& k) {
    k.ring({50, 50}, 33, kStroke);
    k.segment({19, 50}, {81, 50}, 7);
    k.segment({26, 33}, {74, 33}, 6);
    k.segment({26, 67}, {74, 67}, 6);
    std::vector<Vec2> meridian;
    for (int i = 0; i <= 24; ++i) {
        // Runs from -90 to 90 degrees, giving the right half of an ellipse from pole to pole, 14
        // units out at the equator. Mirroring x around 50 afterwards gives the left half, which
        // meets it at both poles.
        const float a = 3.14159265f * (float(i) / 24.f - 0.5f);
        meridian.push_back({50 + 14 * std::cos(a), 50 + 33 * std::sin(a)});
    }
    k.polyline(meridian, 7);
    for (Vec2& p : meridian) p.x = 100 - p.x;
    k.polyline(meridian, 7);
}

void paint_glyph(Ink& k, Glyph g) {
    switch (g) {
        case Glyph::Globe: globe(k); break;
        case Glyph::GlobeOff:
            globe(k);
            // The crossed-out icons first cut a band 22 wide and then draw a stroke of 8 in it,
            // which leaves 7 clear units on each side. Cut mode has to be off again before the
            // stroke, or the stroke would be removed instead of drawn.
            k.set_cut(true);
            k.segment({12, 12}, {88, 88}, 22);
            k.set_cut(false);
            k.segment({16, 16}, {84, 84}, kStroke);
            break;
        case Glyph::SoundOn:
            speaker(k);
            k.arc({52, 50}, 15, -48, 48, kStroke);
            k.arc({52, 50}, 30, -50, 50, kStroke);
            break;
        case Glyph::SoundOff:
            speaker(k);
            k.segment({64, 39}, {86, 61}, kStroke);
            k.segment({86, 39}, {64, 61}, kStroke);
            break;
        case Glyph::VibroOn:
            phone(k);
            k.segment({21, 37}, {21, 63}, 7);
            k.segment({9, 43}, {9, 57}, 7);
            k.segment({79, 37}, {79, 63}, 7);
            k.segment({91, 43}, {91, 57}, 7);
            break;
        case Glyph::VibroOff:
            phone(k);
            k.segment({21, 37}, {21, 63}, 7);
            k.segment({79, 37}, {79, 63}, 7);
            k.set_cut(true);
            k.segment({12, 12}, {88, 88}, 22);
            k.set_cut(false);
            k.segment({16, 16}, {84, 84}, kStroke);
            break;
        case Glyph::MotionOn: moving_ball(k); break;
        case Glyph::MotionOff:
            // The ball at rest: the trail is gone and a stroke crosses the mark.
            k.disc({64, 50}, 19);
            k.segment({14, 50}, {34, 50}, 7);
            k.set_cut(true);
            k.segment({12, 12}, {88, 88}, 22);
            k.set_cut(false);
            k.segment({16, 16}, {84, 84}, kStroke);
            break;
        case Glyph::Moon:
            k.disc({47, 53}, 33);
            k.set_cut(true);
            // The bite is a smaller disc moved up and to the right. It reaches about 2 units past
            // the moon's centre, and what is left is the crescent.
            k.disc({66, 37}, 27);
            k.set_cut(false);
            break;
        case Glyph::Sun:
            k.disc({50, 50}, 16);
            for (int i = 0; i < 8; ++i) {
                const float t = float(i) * 45.f * engine::kDeg2Rad;
                const Vec2 dir{std::cos(t), std::sin(t)};
                // With their round ends the rays span 23 to 42 units from the centre, which leaves
                // a gap of 7 around the disc of 16.
                k.segment(Vec2{50, 50} + dir * 27, Vec2{50, 50} + dir * 38, kStroke);
            }
            break;
        case Glyph::Skins:
            k.ring({50, 50}, 33, kStroke);
            k.segment({50, 18}, {50, 82}, 6);
            k.segment({18, 50}, {82, 50}, 6);
            // The seam arcs are centred outside the ball, and the 58 degrees are chosen to fit:
            // their ends lie about 33 units from (50, 50), right on the ring.
            k.arc({12, 50}, 28, -58, 58, 6);
            k.arc({88, 50}, 28, 122, 238, 6);
            break;
        case Glyph::Levels:
            k.rounded_rect(17, 17, 46, 46, 8);
            k.rounded_rect(54, 17, 83, 46, 8);
            k.rounded_rect(17, 54, 46, 83, 8);
            // A stroke of 6 centred on 57 to 80 reaches from 54 to 83, so the hollow tile is as
            // large as the filled ones.
            k.rounded_rect_outline(57, 57, 80, 80, 6, 6);
            break;
        case Glyph::Leader:
            k.rounded_rect(15, 50, 36, 84, 5);
            k.rounded_rect(40, 22, 61, 84, 5);
            k.rounded_rect(65, 62, 86, 84, 5);
            break;
        case Glyph::Privacy: {
            const std::vector<Vec2> shield{{50, 13}, {80, 25}, {80, 47}, {77, 62}, {67, 76},
                                           {50, 87}, {33, 76}, {23, 62}, {20, 47}, {20, 25}};
            k.polyline(shield, kStroke, true);
            k.polyline({{37, 50}, {47, 60}, {64, 41}}, kStroke);
            break;
        }
        case Glyph::Promo:
            k.rounded_rect_outline(22, 47, 78, 86, 6, kStroke);
            k.rounded_rect(15, 32, 85, 48, 5);
            k.segment({50, 48}, {50, 86}, kStroke);
            k.ring({39, 22}, 9, 7);
            k.ring({61, 22}, 9, 7);
            break;
        case Glyph::Rate: {
            std::vector<Vec2> star;
            for (int i = 0; i < 10; ++i) {
                const float r = i % 2 == 0 ? 39.f : 16.5f;
                const float t = (-90.f + float(i) * 36.f) * engine::kDeg2Rad;
                // Points alternate between the outer and inner radius, starting at the top. The
                // centre is at 54 because the lower tips reach only about 32 units down while the
                // top one reaches 39 up; the star then spans roughly 15 to 86.
                star.push_back({50 + r * std::cos(t), 54 + r * std::sin(t)});
            }
            k.polygon(star);
            k.polyline(star, 4, true);
            break;
        }
        case Glyph::Replay: {
            const Vec2 c{50, 53};
            const float r = 29, end = 250;
            k.arc(c, r, -35, end, 9);
            const float t = end * engine::kDeg2Rad;
            const Vec2 p{c.x + r * std::cos(t), c.y + r * std::sin(t)};
            // The direction of travel at the arc's end. The arrowhead's tip lies 17 units ahead
            // along it and its base 3 behind, so the head hides the round end of the stroke; nrm
            // spreads the base 13 to each side.
            const Vec2 dir{-std::sin(t), std::cos(t)};
            const Vec2 nrm{dir.y, -dir.x};
            k.polygon({p + dir * 17, p + nrm * 13 - dir * 3, p - nrm * 13 - dir * 3});
            break;
        }
        case Glyph::Play: {
            const std::vector<Vec2> tri{{36, 24}, {80, 50}, {36, 76}};
            k.polygon(tri);
            k.polyline(tri, 7, true);
            break;
        }
        case Glyph::Crown: {
            const std::vector<Vec2> crown{{16, 72}, {19, 33}, {36, 50}, {50, 25}, {64, 50}, {81, 33}, {84, 72}};
            k.polygon(crown);
            k.polyline(crown, 4, true);
            k.disc({19, 30}, 6);
            k.disc({50, 22}, 6);
            k.disc({81, 30}, 6);
            k.rounded_rect(16, 76, 84, 86, 3);
            break;
        }
    }
}

// ---------------------------------------------------------------- the wordmark
//
// Monoline capitals with round ends, leaning forward, and a ball for the O. Drawn with a cap
// height of 100 units and strokes of 20; the ball is as tall as the strokes reach.

constexpr float kCap = 100, kLetterStroke = 20, kGap = 34, kSlant = 0.12f;
// The advances of the seven characters add up to 430 and the six gaps to 204; stroke, lean and
// margin bring it to 676.4 units. The same advances are written out in letters(), so a letter that
// changes its width must change here, in kBallX and there.
constexpr float kMarkWidth =
    60 + 0 + 84 + 60 + 62 + 100 + 64 + 6 * kGap + kLetterStroke + kSlant * (kCap + kLetterStroke) + 8;
constexpr float kMarkHeight = kCap + kLetterStroke + 8;
// Works out at 486 units: H starts at 340 and is 62 wide, then come a gap of 34 and half of the
// ball's 100.
constexpr float kBallX = 60 + 0 + 84 + 60 + 62 + 5 * kGap + 50;  // the ball's centre from the first stem

void letters(Ink& k) {
    const float sw = kLetterStroke;
    float x = 0;
    // x is held by reference, so `at` follows the pen as each letter moves it on.
    auto at = [&x](float px, float py) { return Vec2{x + px, py}; };
    // R
    k.segment(at(0, 0), at(0, 100), sw);
    k.segment(at(0, 0), at(30, 0), sw);
    // The bowl runs from (30, 0) round to (30, 52), exactly where the two level strokes end.
    k.arc(at(30, 26), 26, -90, 90, sw);
    k.segment(at(30, 52), at(0, 52), sw);
    k.segment(at(26, 52), at(60, 100), sw);
    x += 60 + kGap;
    // I
    k.segment(at(0, 0), at(0, 100), sw);
    x += kGap;
    // M
    k.polyline({at(0, 100), at(0, 0), at(42, 62), at(84, 0), at(84, 100)}, sw);
    x += 84 + kGap;
    // S
    k.arc(at(30, 25), 25, -15, -270, sw);
    // The lower curve starts at (30, 50), the point where the upper one ended at -270 degrees.
    k.arc(at(30, 75), 25, -90, 165, sw);
    x += 60 + kGap;
    // H
    k.segment(at(0, 0), at(0, 100), sw);
    k.segment(at(62, 0), at(62, 100), sw);
    k.segment(at(0, 50), at(62, 50), sw);
    // Skips H, the ball's 100 units and the gaps on both sides of it, so T starts at 570.
    x += 62 + kGap + 100 + kGap;
    // T (the O is the ball, drawn on its own)
    k.segment(at(0, 0), at(64, 0), sw);
    k.segment(at(32, 0), at(32, 100), sw);
}

// The radius of 60 spans -10 to 110, the same as the outer edges of the letters' strokes.
void ball(Ink& k) { k.disc({kBallX, 50}, 50 + kLetterStroke / 2); }

void seams(Ink& k) {
    const float r = 50 + kLetterStroke / 2, cx = kBallX;
    k.segment({cx, 50 - r}, {cx, 50 + r}, 8);
    k.segment({cx - r, 50}, {cx + r, 50}, 8);
    k.arc({cx - r - 12, 50}, r * 0.82f, -52, 52, 8);
    k.arc({cx + r + 12, 50}, r * 0.82f, 128, 232, 8);
    // Only on the ball.
    k.set_cut(true);
    // A ring 80 wide around radius 97 erases everything from 57 to 137 units out. The seams
    // therefore stop 3 units inside the ball's edge of 60, and their overshooting ends are gone.
    k.ring({cx, 50}, r + 40 - 3, 80);
    k.set_cut(false);
}

void mark_transform(Ink& k, float s) {
    // The design's first stem at x = 0, its cap line at y = 0; the lean keeps the top inside.
    const float pad = 4 + kLetterStroke / 2;
    // The vertical offset is half a stroke plus a margin of 4; the 8 in kMarkHeight is that margin
    // at the top and the bottom.
    k.set_transform(s, {(pad + kSlant * (kCap + kLetterStroke / 2)) * s, pad * s}, kSlant);
}

}  // namespace

Bitmap glyph(Glyph g, int size) {
    Ink k(size, size);
    k.set_transform(float(size) / 100.f, {});
    paint_glyph(k, g);
    return k.to_bitmap({1, 1, 1, 1});
}

float wordmark_aspect() { return kMarkWidth / kMarkHeight; }

namespace {

void paint_mark(Bitmap& img, int ox, int oy, int height, Color letter, Color ball_c, Color seam) {
    const float s = float(height) / kMarkHeight;
    const int w = int(std::ceil(kMarkWidth * s));
    // One ink for each colour, since an ink holds only a shape. The split also protects the rest:
    // the cut in seams() would erase the neighbouring letters if they shared its ink.
    Ink l(w, height), b(w, height), m(w, height);
    for (Ink* k : {&l, &b, &m}) mark_transform(*k, s);
    letters(l);
    ball(b);
    seams(m);
    l.paint_over(img, letter, ox, oy);
    b.paint_over(img, ball_c, ox, oy);
    m.paint_over(img, seam, ox, oy);
}

}  // namespace

Bitmap wordmark(int height, Color letter, Color ball_c, Color seam) {
    // The same rounding as in paint_mark and wordmark_width, and the three must agree: at a height
    // of 210 the width is 1109.7, rounded up to 1110.
    const int w = int(std::ceil(kMarkWidth * float(height) / kMarkHeight));
    Bitmap img(w, height);
    paint_mark(img, 0, 0, height, letter, ball_c, seam);
    return img;
}

Bitmap splash_gradient(int w, int h, const palette::Look& look) {
    // The look's gradient with a soft light behind where the name stands. Nothing in it is
    // sharp, so a small picture stretched over the screen shows the same.
    Bitmap img(w, h);
    const float cy = float(h) * kSplashMarkCentre, radius = float(w) * 0.75f;
    // The look's own alpha is set aside, because g alone decides how strong the glow is.
    const Color glow = look.sky_glow.with_alpha(1);
    for (int y = 0; y < h; ++y) {
        const Color row = engine::lerp(look.splash_top, look.splash_bottom, (float(y) + 0.5f) / float(h));
        uint32_t* out = img.pixels.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const float dx = float(x) + 0.5f - float(w) / 2, dy = float(y) + 0.5f - cy;
            // Strongest at the centre with 0.3 of the glow colour, falling to about 0.025 at one
            // radius. It fades smoothly towards nothing, so no rim shows.
            const float g = std::exp(-(dx * dx + dy * dy) / (radius * radius) * 2.5f) * 0.3f;
            const Color c = engine::lerp(row, glow, g);
            out[x] = engine::pack_rgba(art::to_byte(c.r), art::to_byte(c.g), art::to_byte(c.b), 255);
        }
    }
    return img;
}

constexpr int kLineMargin = 2;  // texels spare around the splash's line

Bitmap splash_line(int w, int h, float thickness) {
    Ink line(w, h);
    const float r = thickness / 2, y = float(h) / 2;
    // The ends are pulled in by the radius, so the round caps stop at the margin instead of being
    // clipped. With a thickness of 20 and h = 24 the line covers rows 2 to 22.
    line.segment({kLineMargin + r, y}, {float(w) - kLineMargin - r, y}, thickness);
    return line.to_bitmap({1, 1, 1, 1});
}

// ---------------------------------------------------------------- sprites

namespace {

// Interface pictures are painted half again as large as the reference layout draws them, so
// they stay sharp on screens wider than the reference.
constexpr int kGlyphPx = 108;
constexpr int kDiscPx = 216;
constexpr float kRingPx = 7;
constexpr int kPillW = 780, kPillH = 225;
constexpr int kMarkPx = 210;
constexpr int kCardW = 630, kCardH = 450;
constexpr float kCardRadius = 72;

// Keys must differ from glyph to glyph, because the cache and the painting queue tell pictures
// apart by them.
const char* glyph_key(Glyph g) {
    switch (g) {
        case Glyph::SoundOn: return "ui.glyph.sound_on";
        case Glyph::SoundOff: return "ui.glyph.sound_off";
        case Glyph::VibroOn: return "ui.glyph.vibro_on";
        case Glyph::VibroOff: return "ui.glyph.vibro_off";
        case Glyph::MotionOn: return "ui.glyph.motion_on";
        case Glyph::MotionOff: return "ui.glyph.motion_off";
        case Glyph::Moon: return "ui.glyph.moon";
        case Glyph::Sun: return "ui.glyph.sun";
        case Glyph::Skins: return "ui.glyph.skins";
        case Glyph::Levels: return "ui.glyph.levels";
        case Glyph::Leader: return "ui.glyph.leader";
        case Glyph::Privacy: return "ui.glyph.privacy";
        case Glyph::Promo: return "ui.glyph.promo";
        case Glyph::Rate: return "ui.glyph.rate";
        case Glyph::Replay: return "ui.glyph.replay";
        case Glyph::Play: return "ui.glyph.play";
        case Glyph::Crown: return "ui.glyph.crown";
        case Glyph::Globe: return "ui.glyph.globe";
        case Glyph::GlobeOff: return "ui.glyph.globe_off";
    }
    return "ui.glyph";
}

// The interface's pictures by name, each painted by one painter wherever it is asked for.
struct Picture {
    std::string key;
    // Must be the size of the bitmap that paint returns, as the cache is told it separately.
    int w, h;
    std::function<Bitmap()> paint;
};

Picture glyph_picture(Glyph g) {
    // g is captured by value, since the painter may run long after this function has returned.
    return {glyph_key(g), kGlyphPx, kGlyphPx, [g] { return glyph(g, kGlyphPx); }};
}
Picture disc_picture() {
    return {"ui.disc", kDiscPx, kDiscPx, [] { return engine::procedural::circle(kDiscPx); }};
}
Picture ring_picture() {
    return {"ui.ring", kDiscPx, kDiscPx, [] { return engine::procedural::ring(kDiscPx, kRingPx); }};
}
Picture pill_picture() {
    return {"ui.pill", kPillW, kPillH, [] { return engine::procedural::rounded_rect(kPillW, kPillH, kPillH / 2.f); }};
}
Picture pill_outline_picture() {
    return {"ui.pill.outline", kPillW, kPillH,
            [] { return engine::procedural::rounded_rect_outline(kPillW, kPillH, kPillH / 2.f, kRingPx); }};
}
Picture card_picture() {
    return {"ui.card", kCardW, kCardH, [] { return engine::procedural::rounded_rect(kCardW, kCardH, kCardRadius); }};
}
Picture card_outline_picture() {
    return {"ui.card.outline", kCardW, kCardH,
            [] { return engine::procedural::rounded_rect_outline(kCardW, kCardH, kCardRadius, kRingPx); }};
}
// The wordmark's width at the height it is painted at, as wordmark() paints it.
int wordmark_width() { return int(std::ceil(kMarkWidth * float(kMarkPx) / kMarkHeight)); }
Picture wordmark_picture(Theme look) {
    const palette::Look& l = palette::of(look);  // the looks live as long as the process
    return {look == Theme::Light ? "ui.wordmark.day" : "ui.wordmark.night", wordmark_width(), kMarkPx,
            [&l] { return wordmark(kMarkPx, l.text, l.splash_title, l.accent_text); }};
}
constexpr int kSplashW = 162, kSplashH = 216;
Picture splash_picture(Theme look) {
    const palette::Look& l = palette::of(look);
    return {look == Theme::Light ? "ui.splash.day" : "ui.splash.night", kSplashW, kSplashH,
            [&l] { return splash_gradient(kSplashW, kSplashH, l); }};
}

// The sprite returned belongs to the cache and not to p, which is often a temporary of the caller.
const engine::Sprite& sprite_of(engine::App& app, const Picture& p, float pixels_per_unit = 1) {
    return art::cache(app).get(p.key, pixels_per_unit, p.w, p.h, p.paint);
}

}  // namespace

void prepare(engine::App& app) {
    // The splash's first: the launch's first frame shows them alone, and the workers take the
    // pictures in the order asked.
    std::vector<Picture> all{wordmark_picture(Theme::Dark),
                             splash_picture(Theme::Dark),
                             wordmark_picture(Theme::Light),
                             splash_picture(Theme::Light),
                             disc_picture(),
                             ring_picture(),
                             pill_picture(),
                             pill_outline_picture(),
                             card_picture(),
                             card_outline_picture()};
    // Counts through the enum's values, so GlobeOff has to stay the last one: a glyph placed after
    // it would not be queued here.
    for (int g = 0; g <= int(Glyph::GlobeOff); ++g) all.push_back(glyph_picture(Glyph(g)));
    // The painters are moved out, which is fine as the list is dropped right after; the keys are
    // still needed for the call and stay.
    for (Picture& p : all) art::paint_soon(app, p.key, std::move(p.paint));
}

const engine::Sprite& glyph_sprite(engine::App& app, Glyph g) { return sprite_of(app, glyph_picture(g)); }
const engine::Sprite& disc_sprite(engine::App& app) { return sprite_of(app, disc_picture()); }
const engine::Sprite& ring_sprite(engine::App& app) { return sprite_of(app, ring_picture()); }
const engine::Sprite& pill_sprite(engine::App& app) { return sprite_of(app, pill_picture()); }
const engine::Sprite& pill_outline_sprite(engine::App& app) { return sprite_of(app, pill_outline_picture()); }
const engine::Sprite& card_sprite(engine::App& app) { return sprite_of(app, card_picture()); }
const engine::Sprite& card_outline_sprite(engine::App& app) { return sprite_of(app, card_outline_picture()); }

const engine::Sprite& wordmark_sprite(engine::App& app, Theme look) {
    Picture p = wordmark_picture(look);
    // Uses get_in_background where the other sprites use get. The key and the size come from the
    // same function that prepare used, so both mean the same picture.
    return art::cache(app).get_in_background(p.key, 1, p.w, p.h, std::move(p.paint));
}

const engine::Sprite& splash_sprite(engine::App& app, Theme look, float world_h) {
    // Picks the scale that makes the picture world_h units tall: for 12 units it is 18 pixels per
    // unit, which makes the width 9. world_h must not be 0.
    return sprite_of(app, splash_picture(look), float(kSplashH) / world_h);
}

const engine::Sprite& splash_line_sprite(engine::App& app, float world_len, float world_thick) {
    constexpr float kThickPx = 20;
    // The line is always painted 20 pixels thick and the scale does the rest. A length of 4 and a
    // thickness of 0.25 give 80 pixels per unit and a picture of 324 by 24 with its margins, so
    // the sprite is slightly larger than the line itself. world_thick must not be 0.
    const float ppu = kThickPx / world_thick;
    const int w = int(std::ceil(world_len * ppu)) + 2 * kLineMargin, h = int(kThickPx) + 2 * kLineMargin;
    return art::cache(app).get("ui.splash.line." + std::to_string(w) + "x" + std::to_string(h), ppu, w, h,
                               [w, h] { return splash_line(w, h, kThickPx); });
}

}  // namespace rimshot::scenes::ui_art
