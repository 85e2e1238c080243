/*
 * Leaves the drawing context untouched, so the graphic adds no geometry.
 */
#include "game/playfield/Hit_Zone.h"

namespace rimshot {

void Hit_Zone::draw(const engine::UiDrawContext& ctx) { (void)ctx; }

}  // namespace rimshot
