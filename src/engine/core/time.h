#pragma once
// The clock of one application: real time, game time (real × time scale), the fixed physics
// step and the frame counter. Read it through App::time(); change the scale and step there too.
#include <cstdint>

namespace engine {

struct Time {
    double real = 0;               ///< real (unscaled) seconds since the application started
    double game = 0;               ///< game seconds: the sum of real deltas × time scale
    float real_delta = 0;          ///< this frame's real delta
    float delta = 0;               ///< this frame's game delta (real_delta × time_scale)
    float time_scale = 1;          ///< global time scale; 0 freezes game time
    float fixed_step = 0.005f;     ///< physics step in game seconds
    int max_steps_per_frame = 20;  ///< physics steps one frame may run at most
    int target_fps = 60;           ///< what the windowed runner aims for
    uint64_t frame = 0;            ///< number of the current frame (1 in the first; 0 before it)
    uint64_t physics_steps = 0;    ///< physics steps completed
    bool in_physics_step = false;  ///< true during a physics step: fixed_update and contact callbacks (checked)
};

}  // namespace engine
