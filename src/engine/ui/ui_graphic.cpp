/*
 * Turns images and texts into textured geometry in screen pixels. An image takes its rectangle in
 * reference units, shrinks it if the sprite's shape must be kept, and maps it through the layout's
 * to_screen, as one quad or as the triangles of its fill pieces. A text takes the opposite route
 * first: its block is made at pixel size, divided back into reference units for alignment, then
 * mapped the same way. Text also records where and in which pass it was drawn.
 */
#include "engine/ui/ui_graphic.h"

#include <array>
#include <cmath>

#include "engine/gfx/gfx.h"

namespace engine {

namespace {

// The sprite's texels as texture coordinates (y down); the whole texture when its size is unknown.
Rect sprite_uv(const Sprite& s) {
    if (s.texture == 0 || s.texture_w <= 0 || s.texture_h <= 0 || s.rect.w <= 0 || s.rect.h <= 0) return {0, 0, 1, 1};
    // A 64x32 sprite at (128, 0) in a 256x256 texture gives {0.5, 0, 0.25, 0.125}.
    float tw = float(s.texture_w), th = float(s.texture_h);
    return {s.rect.x / tw, s.rect.y / th, s.rect.w / tw, s.rect.h / th};
}

Vec2 in_rect(const Rect& r, Vec2 unit) { return {r.x + unit.x * r.w, r.y + unit.y * r.h}; }

// The whole unit square as one piece, for images drawn without a fill.
constexpr FillPiece kWhole{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};

}  // namespace

// Shrinks one axis and centres the rest: a 200x100 sprite in a 100x100 rectangle has aspect 2
// against 1, so the height becomes 50 and y moves up by 25.
Rect Image::drawn_rect() const {
    RectTransform* rt = rect_transform();
    if (!rt) return {};
    Rect r = rt->layout().local_rect();
    if (preserve_aspect && sprite.rect.w > 0 && sprite.rect.h > 0 && r.w > 0 && r.h > 0) {
        float sprite_aspect = sprite.rect.w / sprite.rect.h;
        if (sprite_aspect > r.w / r.h) {
            float h = r.w / sprite_aspect;
            r.y += (r.h - h) * 0.5f;
            r.h = h;
        } else {
            float w = r.h * sprite_aspect;
            r.x += (r.w - w) * 0.5f;
            r.w = w;
        }
    }
    return r;
}

// Entries of `out` past the returned count are left as they were; an empty fill returns 0.
int Image::visible_pieces(FillPiece (&out)[kMaxFillPieces]) const {
    int n = 1;
    if (type == ImageType::filled) n = fill_pieces(fill_method, fill_amount, out);
    else out[0] = kWhole;
    Rect r = drawn_rect();
    for (int i = 0; i < n; ++i)
        for (Vec2& p : out[i].p) p = in_rect(r, p);
    return n;
}

void Image::draw(const UiDrawContext& ctx) {
    Color tint = color * ctx.tint;
    if (tint.a <= 0) return;
    Rect r = drawn_rect();
    if (r.w <= 0 || r.h <= 0) return;
    Rect uv = sprite_uv(sprite);
    const Affine2& m = ctx.layout.to_screen;

    if (type == ImageType::simple) {
        Vec2 corners[4] = {m.apply({r.x, r.y + r.h}), m.apply({r.x + r.w, r.y + r.h}), m.apply({r.x + r.w, r.y}),
                           m.apply({r.x, r.y})};
        ctx.renderer.draw_quad(sprite.texture, corners, uv, tint);
        return;
    }

    FillPiece pieces[kMaxFillPieces];
    int n = fill_pieces(fill_method, fill_amount, pieces);
    if (n == 0) return;
    // Each piece is a convex quad (a triangle repeats a corner): two triangles from its first corner.
    std::array<Vertex, 4 * kMaxFillPieces> verts;
    std::array<int, 6 * kMaxFillPieces> idx;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) {
            Vec2 u = pieces[i].p[k];
            // v runs down while the unit square runs up, hence 1 - u.y. Texture coordinates follow
            // the piece's corners, so a partial fill crops the sprite instead of squashing it.
            verts[size_t(i * 4 + k)] = {m.apply(in_rect(r, u)), {uv.x + u.x * uv.w, uv.y + (1 - u.y) * uv.h}, tint};
        }
        const int b = i * 4;
        // For a triangle, corners 2 and 3 coincide, so the second triangle has no area.
        const int tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        for (int k = 0; k < 6; ++k) idx[size_t(i * 6 + k)] = tri[k];
    }
    ctx.renderer.draw_triangles(sprite.texture, std::span<const Vertex>(verts.data(), size_t(n) * 4),
                                std::span<const int>(idx.data(), size_t(n) * 6));
}

void Text::draw(const UiDrawContext& ctx) {
    if (text.empty()) return;
    Color tint = color * ctx.tint;
    if (tint.a <= 0 || ctx.canvas_scale <= 0) return;
    Rect r = ctx.layout.local_rect();
    TextStyle style;
    style.size_px = font_size * ctx.canvas_scale;
    style.bold = bold;
    style.align = h_align == HAlign::left     ? TextAlign::Left
                  : h_align == HAlign::center ? TextAlign::Center
                                              : TextAlign::Right;
    // The floor of 1 keeps a wrapped text in a collapsed rectangle from passing 0, the value used
    // for no wrapping.
    style.wrap_width = wrap ? std::max(1.f, r.w * ctx.canvas_scale) : 0.f;
    if (style.size_px < 1) return;
    const TextImage& img = ctx.renderer.text_image(text, style);
    if (img.texture == 0 || img.w <= 0 || img.h <= 0) return;

    // The block in reference units, placed inside the rectangle by the alignment (y up).
    Vec2 block = img.size() / ctx.canvas_scale;
    // A block wider than the rectangle gets a negative offset: 160 units centred in 100 start 30
    // left of the edge.
    float x = h_align == HAlign::left     ? r.x
              : h_align == HAlign::center ? r.x + (r.w - block.x) * 0.5f
                                          : r.x + r.w - block.x;
    float y = v_align == VAlign::bottom   ? r.y
              : v_align == VAlign::middle ? r.y + (r.h - block.y) * 0.5f
                                          : r.y + r.h - block.y;
    const Affine2& m = ctx.layout.to_screen;
    Vec2 corners[4] = {m.apply({x, y + block.y}), m.apply({x + block.x, y + block.y}), m.apply({x + block.x, y}),
                       m.apply({x, y})};
    // Unturned text lands on whole pixels, or its glyphs blur.
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f) {
        // One shift, taken from the top-left corner, moves all four, so the block keeps its exact
        // size.
        Vec2 snap{std::round(corners[0].x) - corners[0].x, std::round(corners[0].y) - corners[0].y};
        for (Vec2& c : corners) c += snap;
    }
    if (!ctx.renderer.note_text(object(), text, corners, tint, style.size_px, bold, false)) return;
    ctx.renderer.draw_quad(img.texture, corners, Rect{0, 0, 1, 1}, tint);
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    drawn_ = {x0, y0, x1 - x0, y1 - y0};
    // Every early return above leaves the old rectangle and pass in place, so the rectangle is
    // current only if this pass matches.
    drawn_pass_ = ctx.pass;
}

}  // namespace engine
