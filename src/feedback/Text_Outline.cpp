/*
 * Draws a rim around a world text by repeating the text in the outline's colour, shifted to eight
 * points on a circle, with style and placement read from the source on every draw.
 */
#include "feedback/Text_Outline.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/text.h"

namespace rimshot {

void Text_Outline::draw(engine::Renderer& r, const engine::Camera& cam) {
    const engine::WorldText* t = source.get();
    if (!t || !t->is_active_and_enabled() || t->text.empty() || t->color.a <= 0.f) return;
    const engine::Object& o = t->object();
    const float ppu = cam.pixels_per_unit();
    const float px = t->font_size * ppu * std::fabs(o.lossy_scale().y);
    // Text under one pixel high is skipped, which also covers a zero vertical scale.
    if (px < 1.f) return;
    engine::TextStyle st;
    st.size_px = px;
    st.bold = t->bold;
    st.align = t->alignment;
    const float pivot_x =
        t->alignment == engine::TextAlign::Left ? 0.f : t->alignment == engine::TextAlign::Right ? 1.f : 0.5f;
    const engine::Vec2 anchor = cam.world_to_screen(o.position()).xy();
    const engine::Color c = color.with_alpha(color.a * t->color.a);
    // The object's scale doesn't change the rim: width 0.05 at 100 pixels per unit gives 5 pixels.
    const float d = width * ppu;
    // Eight copies around the text make an even rim without a font outline.
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * engine::kPi / 4.f;
        r.draw_text(t->text, anchor + engine::Vec2{std::cos(a) * d, std::sin(a) * d}, st, c, {pivot_x, 0.5f},
                    o.rotation());
    }
}

}  // namespace rimshot
