#pragma once
// The feel of one level: what its file's "physics", "bounce" and "ball_inverseMode" say, and
// what its controller plays with. The defaults are those of a file that says nothing.
#include <optional>

#include "engine/core/physics.h"
#include "game/playfield/Ball_Feel.h"

namespace rimshot {

struct Level_Feel : Ball_Feel {
    /// Search radius of a press, in world units.
    float tap_zone_radius = 0.9f;
    /// The world's pull (y).
    float gravity_world = -9.81f;
    /// Height of the balls' shadow line.
    float ball_shadow_y = 1.52f;
    /// The balls' bounce; none keeps the ball template's own.
    std::optional<engine::PhysicsMaterial> physMat2D;
    /// The balls' inverse mode: their speed cap is a floor under falling and leftward speeds
    /// instead of a ceiling on rising and rightward ones.
    bool ball_inverseMode = false;
};

}  // namespace rimshot
