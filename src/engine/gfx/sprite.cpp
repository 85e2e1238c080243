/*
 * Places sprites in the world and submits them as a textured quad or a fan of triangles. A local
 * point, in world units around the pivot, takes two paths: Placement and the camera turn it into a
 * screen position, while local_uv turns it into a texture coordinate. Drawing, corners, bounds and
 * the screen-cover test share the same placement rules, so a change to one must reach the others.
 */
#include "engine/gfx/sprite.h"

#include <algorithm>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/core/object.h"

namespace engine {

Sprite Sprite::from_texture(const Renderer& r, TextureId tex, float pixels_per_unit, Vec2 pivot) {
    Sprite s;
    const Vec2 size = r.texture_size(tex);
    s.texture = tex;
    s.texture_w = int(size.x);
    s.texture_h = int(size.y);
    s.rect = {0, 0, size.x, size.y};
    // Sizes are divided by this value, so zero or less falls back to 100.
    s.pixels_per_unit = pixels_per_unit > 0 ? pixels_per_unit : 100;
    s.pivot = pivot;
    return s;
}

Color SpriteRenderer::final_color() const { return material ? color * material->tint : color; }

namespace {

// Sprite-local point (world units at scale 1, relative to the pivot, y up) → texture uv.
Vec2 local_uv(const Sprite& s, Vec2 local) {
    // Width and height are divisors below, so the rect and pixels_per_unit must be positive;
    // draw() makes sure of that through draws_nothing().
    const float w = s.rect.w / s.pixels_per_unit, h = s.rect.h / s.pixels_per_unit;
    const float fx = local.x / w + s.pivot.x;  // 0..1 left to right
    const float fy = local.y / h + s.pivot.y;  // 0..1 bottom to top
    // When the texture's size is not set, the rect is taken to span the whole texture.
    const float tw = s.texture_w > 0 ? float(s.texture_w) : s.rect.w;
    const float th = s.texture_h > 0 ? float(s.texture_h) : s.rect.h;
    // Texels run downwards while local y runs up, hence 1 - fy. For a rect at {32, 0} of 32×32 in
    // a 64×64 texture, the middle gives u = 48 / 64 = 0.75 and v = 16 / 64 = 0.25.
    return {(s.rect.x + fx * s.rect.w) / tw, (s.rect.y + (1.f - fy) * s.rect.h) / th};
}

struct Placement {
    Vec2 pos;
    float rot;
    Vec2 scale;
    bool flip_x, flip_y;
    Vec2 apply(Vec2 local) const {
        // Flip and scale act around the pivot before the turn, so an off-centre pivot mirrors the
        // sprite to its other side.
        Vec2 p{local.x * scale.x * (flip_x ? -1.f : 1.f), local.y * scale.y * (flip_y ? -1.f : 1.f)};
        return pos + (rot != 0.f ? rotate(p, rot) : p);
    }
};

}  // namespace

void SpriteRenderer::world_corners(Vec2 out[4]) const {
    const Vec3 s = object().lossy_scale();
    const Placement pl{object().position().xy(), object().rotation(), {s.x, s.y}, flip_x, flip_y};
    const float w = sprite.rect.w / sprite.pixels_per_unit, h = sprite.rect.h / sprite.pixels_per_unit;
    const float l = -sprite.pivot.x * w, r = l + w, b = -sprite.pivot.y * h, t = b + h;
    out[0] = pl.apply({l, b});
    out[1] = pl.apply({r, b});
    out[2] = pl.apply({r, t});
    out[3] = pl.apply({l, t});
}

Rect SpriteRenderer::world_bounds() const {
    Vec2 c[4];
    world_corners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool SpriteRenderer::hides_screen(const Renderer& r, const Camera& cam) const {
    (void)r;
    // The final test compares a screen box with the screen, and a turned sprite does not fill its
    // box. These checks also run before world_corners divides by pixels_per_unit.
    if (!opaque || !shape.empty() || !sprite.valid() || sprite.pixels_per_unit <= 0 || object().rotation() != 0.f)
        return false;
    // Other blend modes or a tint below full alpha can let the picture underneath show through.
    if ((material && material->blend != Blend::Alpha) || final_color().a < 1.f) return false;
    Vec2 c[4];
    world_corners(c);
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = cam.world_to_screen(Vec3(c[i], 0)).xy();
        // The first corner starts the range and the rest widen it, so flips, negative scales and
        // the direction of screen y do not matter.
        x0 = i ? std::min(x0, p.x) : p.x;
        x1 = i ? std::max(x1, p.x) : p.x;
        y0 = i ? std::min(y0, p.y) : p.y;
        y1 = i ? std::max(y1, p.y) : p.y;
    }
    return x0 <= 0 && y0 <= 0 && x1 >= float(app().screen_width()) && y1 >= float(app().screen_height());
}

bool SpriteRenderer::draws_nothing() const {
    return !sprite.valid() || sprite.pixels_per_unit <= 0 || final_color().a <= 0.f;
}

void SpriteRenderer::draw(Renderer& r, const Camera& cam) {
    if (draws_nothing()) return;
    const Color tint = final_color();
    const Blend blend = material ? material->blend : Blend::Alpha;
    const Vec3 s = object().lossy_scale();
    const Placement pl{object().position().xy(), object().rotation(), {s.x, s.y}, flip_x, flip_y};
    auto to_screen = [&](Vec2 local) { return cam.world_to_screen(Vec3(pl.apply(local), 0)).xy(); };

    // A shape of fewer than three points is ignored and the whole rectangle is drawn.
    if (shape.size() >= 3) {
        // Scratch kept between draws: shattered pieces come in dozens every frame.
        static thread_local std::vector<Vertex> v;
        static thread_local std::vector<int> idx;
        // Clearing keeps the capacity, so later draws on this thread rarely allocate.
        v.clear();
        idx.clear();
        // The position uses p alone, the texture p + shape_origin: with p.x = -0.1 and an origin
        // of 0.4, the texels come from local x = 0.3.
        for (const Vec2& p : shape) v.push_back(Vertex{to_screen(p), local_uv(sprite, p + shape_origin), tint});
        // A fan from point 0 fills the shape correctly only because it is convex. Five points give
        // the triangles 0-1-2, 0-2-3 and 0-3-4.
        for (size_t i = 1; i + 1 < shape.size(); ++i) idx.insert(idx.end(), {0, int(i), int(i + 1)});
        r.draw_triangles(sprite.texture, v, idx, blend);
        return;
    }

    const float w = sprite.rect.w / sprite.pixels_per_unit, h = sprite.rect.h / sprite.pixels_per_unit;
    const float l = -sprite.pivot.x * w, rr = l + w, b = -sprite.pivot.y * h, t = b + h;
    // The order here starts at the top left, unlike world_corners. Positions and texture
    // coordinates are both built from this array, so they stay paired.
    const Vec2 local[4] = {{l, t}, {rr, t}, {rr, b}, {l, b}};
    Vec2 corners[4], uv[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = to_screen(local[i]);
        uv[i] = local_uv(sprite, local[i]);
    }
    r.draw_quad(sprite.texture, corners, uv, tint, blend);
}

}  // namespace engine
