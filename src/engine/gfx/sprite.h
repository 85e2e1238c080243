#pragma once
// Sprites (a piece of a texture with a size in world units and a pivot), the materials that
// tint every renderer sharing them, and the SpriteRenderer that draws a sprite on its object.
#include <memory>
#include <vector>

#include "engine/gfx/gfx.h"

namespace engine {

/// A rectangle of a texture, made once and copied freely (it does not own the texture).
struct Sprite {
    TextureId texture = 0;
    int texture_w = 0, texture_h = 0;  ///< size of the whole texture in texels
    Rect rect{};                       ///< the sprite's texels in the texture (y down)
    float pixels_per_unit = 100;       ///< texels per world unit
    Vec2 pivot{0.5f, 0.5f};            ///< 0..1 of the rect, {0,0} bottom-left (y up, as the world)

    /// The whole texture as one sprite.
    static Sprite from_texture(const Renderer& r, TextureId tex, float pixels_per_unit = 100,
                               Vec2 pivot = {0.5f, 0.5f});
    bool valid() const { return texture != 0 && rect.w > 0 && rect.h > 0; }
    /// Size in world units at scale 1.
    Vec2 world_size() const { return {rect.w / pixels_per_unit, rect.h / pixels_per_unit}; }
    bool operator==(const Sprite&) const = default;
};

/// Shared look of many renderers. Changing `tint` recolours every renderer (and particle
/// emitter) that uses this material on the next drawn frame. Hold it in a shared_ptr.
struct Material {
    Color tint{1, 1, 1, 1};
    Blend blend = Blend::Alpha;
};
using MaterialRef = std::shared_ptr<Material>;
/// A new material with that tint.
inline MaterialRef make_material(Color tint = {1, 1, 1, 1}, Blend blend = Blend::Alpha) {
    return std::make_shared<Material>(Material{tint, blend});
}

/// Draws `sprite` at its object's world position, rotation and scale. The colour (alpha
/// included) and the material's tint multiply the texture.
class SpriteRenderer : public Drawable {
public:
    Sprite sprite;
    Color color{1, 1, 1, 1};
    bool flip_x = false, flip_y = false;
    MaterialRef material;  ///< optional; null draws untinted
    /// Optional convex polygon (world units at scale 1, relative to the pivot) cut out of the
    /// sprite's rectangle, drawn instead of the whole rectangle (shattered pieces use it).
    std::vector<Vec2> shape;
    /// Where the object's origin lies in the sprite (world units at scale 1 from the pivot):
    /// a shape point p shows the sprite's texels at p + shape_origin.
    Vec2 shape_origin{};
    /// Every texel of the sprite's picture is opaque (the owner knows it: nothing checks the
    /// pixels). With an opaque tint, no shape and no turn, the sprite then hides what lies under it
    /// wherever it covers the screen (see Drawable::hides_screen).
    bool opaque = false;

    /// The tint actually applied: colour × material tint.
    Color final_color() const;
    /// The four world-space corners (bottom-left, bottom-right, top-right, top-left).
    void world_corners(Vec2 out[4]) const;
    /// World-space bounds of the drawn sprite (axis-aligned).
    Rect world_bounds() const;
    void draw(Renderer& r, const Camera& cam) override;
    bool hides_screen(const Renderer& r, const Camera& cam) const override;
    bool draws_nothing() const override;
};

}  // namespace engine
