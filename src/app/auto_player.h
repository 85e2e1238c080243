#pragma once
// The driver's built-in player, for the endless mode and the levels: a fair player that sees the field and
// presses the screen like a person. It starts the run from the menu, then taps each falling
// ball once it is well inside the tap area, from below and to one side, so that the knock
// carries the ball over and down through the current basket (or back to the middle while no
// basket is up). In a level it touches the screen to start, then knocks each ball where the
// level's goal wants it: through the basket for throws, against the wall that counts, or back
// over the middle, away from the walls. With probability 1 − skill per fall it misses that ball.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/input.h"

namespace rimshot::scenes {

class Auto_Player : public engine::Module {
public:
    explicit Auto_Player(engine::App& app) : app_(app) {}

    bool on = false;
    /// 0..1: the chance of playing each fall.
    float skill = 0.9f;

    /// A ball is tapped once its centre is this far below the top of the tap area.
    static constexpr float kTapDepth = 0.4f;
    /// How far from the ball's centre the finger lands (shortened near the walls).
    static constexpr float kReach = 0.5f;
    /// Keeps presses this far inside the tap area's border.
    static constexpr float kEdgeMargin = 0.06f;
    /// Spread of the aim, in world units at the basket, for a player of skill 0.
    static constexpr float kAimSpread = 0.6f;
    /// Where the ball should cross the rim line on its way down: a little above it.
    static constexpr float kAimAboveRim = 0.1f;
    /// In a level that counts wall hits the ball is aimed this far past where it touches the
    /// wall, at this height above where it was knocked.
    static constexpr float kWallAimBeyond = 0.3f;
    static constexpr float kWallAimRise = 1.5f;
    /// A ball closer than this to the wall it should hit is first sent this far away from it.
    static constexpr float kWallAway = 0.6f;
    static constexpr float kWallComeBack = 1.5f;
    /// With several balls and no wall to aim at, each ball is sent down its own lane at ± this x.
    static constexpr float kLaneX = 1.3f;

    void after_input() override;

    /// Presses made since the player was switched on, and falls it let go on purpose.
    int presses() const { return presses_; }
    int misses() const { return misses_; }

private:
    void start_run_if_waiting();
    engine::App& app_;
    engine::TapFinger finger_;
    int presses_ = 0;
    int misses_ = 0;
    /// Balls (by handle key, sorted by it) and whether their current fall has been decided; the
    /// frame's look at the balls is built in `seen_`, kept between frames so it allocates once.
    std::vector<std::pair<uint64_t, bool>> decided_, seen_;
};

/// The driver's switch for the built-in player (skill 0..1).
void auto_player(engine::App& app, bool on, float skill);

}  // namespace rimshot::scenes
