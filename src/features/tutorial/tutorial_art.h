#pragma once
// Artwork of the tutorial and the slow-motion zone: the pointing hand (one per look), the
// ripple at its fingertip and the zone's glowing motes, painted by code like the rest of the
// field. Also where the fingertip lies on the hand picture, so the scene can mark it.
#include "game/Theme.h"
#include "engine/core/math.h"
#include "engine/gfx/procedural.h"

namespace rimshot::scenes::art {

/// Colours of the hand in one look.
struct HandColors {
    engine::Color fill;     ///< the glove
    engine::Color shade;    ///< the glove's lower, shaded side
    engine::Color outline;  ///< its rim, dark enough to read over balls and the field
    engine::Color shadow;   ///< the soft drop shadow (alpha is its strength)
};
/// The hand's colours for a look (the night court for anything but Light).
HandColors hand_colors(Theme look);

/// The pointing hand: index finger up, the other fingers folded, the thumb out to the left.
struct HandPicture {
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 250;
    static constexpr float kPixelsPerUnit = 160.f;
    /// The finger pad, in pixels from the top-left corner.
    static constexpr float kTipX = 73.f;
    static constexpr float kTipY = 24.f;
    /// The finger pad relative to the picture's centre, in world units (y up).
    static constexpr engine::Vec2 tip_local() {
        return {(kTipX - kWidth / 2.f) / kPixelsPerUnit, (kHeight / 2.f - kTipY) / kPixelsPerUnit};
    }
};
engine::Bitmap hand_pointer(const HandColors& c);

/// The ripple: a translucent disc with a bright rim, white (the tutorial tints it).
struct RipplePicture {
    static constexpr int kDiameter = 128;
    static constexpr float kPixelsPerUnit = 160.f;
};
engine::Bitmap ripple_disc();

/// A glowing mote of the slow-motion zone: a soft halo around a bright core, white.
struct MotePicture {
    static constexpr int kDiameter = 48;
};
engine::Bitmap zone_mote();

/// The slowed look's shade: clear in the middle, full at the edges and corners (white; the
/// zone tints it), for a cover of 1:2; `pad` columns more on each side, full like the edges.
engine::Bitmap slow_vignette(int w, int h, int pad = 0);

}  // namespace rimshot::scenes::art
