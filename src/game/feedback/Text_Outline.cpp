#include "game/feedback/Text_Outline.h"

#include <cmath>

#include "engine/gfx/camera.h"
#include "engine/core/object.h"
#include "engine/gfx/text.h"

namespace rimshot {

void Text_Outline::draw(engine::Renderer& r, const engine::Camera& cam) {
    const engine::WorldText* t = source.get();
    if (!t || !t->is_active_and_enabled() || t->text.empty() || t->color.a <= 0.f) return;
    const float px = t->drawn_size_px(r, cam);
    if (px <= 0.f) return;
    engine::TextStyle st;
    st.size_px = px;
    st.bold = t->bold;
    st.align = t->alignment;
    const float pivot_x = t->alignment == engine::TextAlign::Left    ? 0.f
                          : t->alignment == engine::TextAlign::Right ? 1.f
                                                                     : 0.5f;
    const engine::Vec2 anchor = t->drawn_anchor(cam);
    // Eight copies around the text make an even rim without a font outline. They stack up where they overlap, so the rim goes ahead of the text as it fades:
    // a fading text turns clear, never darker than its own colour.
    const float fade = t->color.a * t->color.a * t->color.a;
    const engine::Color c = color.with_alpha(color.a * fade);
    const float d = width * cam.pixels_per_unit();
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * engine::kPi / 4.f;
        r.draw_text(t->text, anchor + engine::Vec2{std::cos(a) * d, std::sin(a) * d}, st, c, {pivot_x, 0.5f},
                    t->object().rotation());
    }
}

}  // namespace rimshot
