#pragma once
// Procedural artwork of the endless play field: the score line and its warning marks, the
// basket (rim, net, backboard, strut, glows), the ice slab and the multiplier token's ring.
// Everything is painted white (or in the colours given) so renderers and materials tint it.
#include "engine/core/math.h"
#include "engine/gfx/procedural.h"

namespace rimshot::scenes::art {

/// A horizontal bar: full strength along its middle, soft top and bottom edges, and ends that
/// fade out over `end_fade` of the width.
engine::Bitmap soft_bar(int w, int h, float end_fade);
/// Alpha from `top` at the top row to `bottom` at the bottom row (white), with sides that fade
/// over `side_fade` of the width.
engine::Bitmap fade_panel(int w, int h, float top, float bottom, float side_fade);
/// A basket net seen from the side: a mesh that narrows from the full width at the top to
/// `bottom_frac` of it at the bottom, with a knotted lower edge.
engine::Bitmap basket_net(int w, int h, float bottom_frac, float line_px);
/// A rim bar seen slightly from above: a flat ring with a bright top edge and rounded ends.
engine::Bitmap basket_rim(int w, int h);
/// A backboard: a rounded panel with a bright frame and a small target square at the rim.
engine::Bitmap backboard(int w, int h, float rim_from_bottom_px);
/// The ice slab: a translucent body with frosty highlights and a few cracks.
engine::Bitmap ice_slab(int w, int h, engine::Color body, engine::Color edge);
/// A dotted ring with a soft inner glow, for the multiplier token.
engine::Bitmap token_ring(int diameter, float thickness, int dots);
/// A small arrow pointing up with rounded corners, filling the picture but for `pad` pixels:
/// the mark of a ball above the view.
engine::Bitmap up_arrow(int w, int h, float pad);

}  // namespace rimshot::scenes::art
