/*
 * Multiplies the source's alpha into a copy of the draw context, so neither the stored colours nor
 * the caller's context change.
 */
#include "game/ui/UI_Linked_Graphics.h"

namespace rimshot {

namespace {

engine::UiDrawContext linked(const engine::UiDrawContext& ctx, const engine::Ref<engine::Graphic>& src) {
    engine::UiDrawContext c = ctx;
    // A tint alpha of 0.8 with a source at 0.5 draws at 0.4; with no source the tint passes
    // through as it came.
    if (const engine::Graphic* g = src.get()) c.tint.a *= g->color.a;
    return c;
}

}  // namespace

void Linked_Image::draw(const engine::UiDrawContext& ctx) { engine::Image::draw(linked(ctx, alpha_source)); }
void Linked_Text::draw(const engine::UiDrawContext& ctx) { engine::Text::draw(linked(ctx, alpha_source)); }

}  // namespace rimshot
