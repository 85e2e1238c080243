#pragma once
// The primary pointer: the left mouse button and the first touch finger. Runners feed raw
// events; the frame's first step latches them, so every callback of one frame sees the same.
#include "engine/math.h"

namespace engine {

struct Pointer {
    bool went_down = false;  ///< pressed during this frame
    bool went_up = false;    ///< released during this frame
    bool held = false;       ///< down at the end of the input step
    Vec2 position{};         ///< screen pixels, origin top-left
    float wheel = 0;         ///< mouse-wheel notches this frame; positive: turned away from the user
};

class Input {
public:
    /// This frame's pointer (valid from the frame's input step on).
    const Pointer& pointer() const { return now_; }

    /// Runner side: a press, release or move at a screen position (pixels, top-left origin).
    void feed_press(Vec2 px) { pending_down_ = true; pending_held_ = true; pending_pos_ = px; }
    void feed_release(Vec2 px) { pending_up_ = true; pending_held_ = false; pending_pos_ = px; }
    void feed_move(Vec2 px) { pending_pos_ = px; }
    /// Runner side: the wheel turned by `notches` (positive away from the user); they add up
    /// until the next frame.
    void feed_wheel(float notches) { pending_wheel_ += notches; }
    /// Frame step 1: what was fed since the last frame becomes this frame's pointer.
    void sample() {
        now_.went_down = pending_down_;
        now_.went_up = pending_up_;
        now_.held = pending_held_;
        now_.position = pending_pos_;
        now_.wheel = pending_wheel_;
        pending_down_ = pending_up_ = false;
        pending_wheel_ = 0;
    }

private:
    Pointer now_;
    bool pending_down_ = false, pending_up_ = false, pending_held_ = false;
    Vec2 pending_pos_{};
    float pending_wheel_ = 0;
};

/// A built-in player's finger: a press on one frame, lifted where it is on the next.
class TapFinger {
public:
    /// Presses at screen pixel `px`; the next lift_if_held() lifts it.
    void press(Input& in, Vec2 px) {
        in.feed_press(px);
        holding_ = true;
    }
    /// Lifts a press made on an earlier frame; true when it did (that frame is spent on it).
    bool lift_if_held(Input& in) {
        if (!holding_) return false;
        in.feed_release(in.pointer().position);
        holding_ = false;
        return true;
    }
    bool holding() const { return holding_; }

private:
    bool holding_ = false;
};

}  // namespace engine
