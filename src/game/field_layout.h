#pragma once
// The field's layout, for every scene file that places something on it (world units, y up).
//
// The camera looks at (0, 6.4) with an orthographic size of 6.4 (7.3 on tall screens), so a
// 9:16 screen sees x in ±3.6 and y in 0..12.8. Wider screens, up to a 4:3 landscape window, see
// the same height and the same field: only more of the floor and of what lies beyond the walls. The floor's top is at y = 1.5, the side walls'
// inner faces at x = ±2.95, ball shadows lie on y = 1.52, and the tap area spans the field
// from a little below the floor's top edge (a press just under a ball about to land still
// reaches it) up to the score line at y = 6.2. Baskets appear above the line, multipliers
// in the booster area between the baskets' heights.
#include "engine/core/math.h"

namespace rimshot::scenes::field {

// The camera.
inline constexpr engine::Vec3 kCameraPos{0, 6.4f, -10};
inline constexpr float kCameraSize = 6.4f;
/// The middle of the view: where whatever covers the whole field is centred.
inline constexpr engine::Vec3 kCentre{kCameraPos.x, kCameraPos.y, 0};
/// The top edge of a 9:16 view (taller screens see more above it).
inline constexpr float kViewTop = kCameraPos.y + kCameraSize;

// The floor and the side walls.
inline constexpr float kFloorTop = 1.5f;
inline constexpr float kFloorDepth = 3.f;
inline constexpr float kFloorWidth = 12.f;
inline constexpr float kWallInner = 2.95f;  ///< x of the walls' inner faces (± this)
inline constexpr float kWallThickness = 1.f;
inline constexpr float kWallHeight = 50.f;
/// The field's width between the walls.
inline constexpr float kWidth = 2 * kWallInner;
/// How far out the floor and what lies beyond the walls reach (± this): past the sides of the
/// widest screen the game fills (a 4:3 landscape window, which sees x in ±8.53 at the 9:16
/// view's height; a 3:4 tablet sees ±4.8).
inline constexpr float kOuterReach = 9.f;

// The tap area: across the field, from a little below the floor's top edge up to the score
// line. The play above the floor, where balls fly, is the band from the floor to the line.
inline constexpr float kScoreLineY = 6.2f;
inline constexpr float kPlayBandHeight = kScoreLineY - kFloorTop;
inline constexpr float kTapBelowFloor = 0.45f;
inline constexpr float kTapAreaBottom = kFloorTop - kTapBelowFloor;
inline constexpr float kTapAreaHeight = kScoreLineY - kTapAreaBottom;
inline constexpr engine::Vec2 kTapAreaCentre{0, kTapAreaBottom + kTapAreaHeight / 2};

// The spawn areas: baskets between these heights, multipliers inside the booster area.
inline constexpr float kBasketLow = 7.3f, kBasketHigh = 10.3f;
inline constexpr engine::Vec2 kBoostCentre{0, 8.15f};
inline constexpr engine::Vec2 kBoostSize{3.6f, 2.7f};

// The ball.
inline constexpr float kBallRadius = 0.35f;
/// Line on which ball shadows are drawn (just above the floor).
inline constexpr float kShadowLine = 1.52f;

}  // namespace rimshot::scenes::field
