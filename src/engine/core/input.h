#pragma once
// The primary pointer: the left mouse button and the first touch finger. Runners feed raw
// events; the frame's first step latches them, so every callback of one frame sees the same.
#include <cstdint>
#include <functional>

#include "engine/core/math.h"

namespace engine {

struct Pointer {
    bool went_down = false;  ///< pressed during this frame
    bool went_up = false;    ///< released during this frame
    bool held = false;       ///< down at the end of the input step
    Vec2 position{};         ///< screen pixels, origin top-left
    float wheel = 0;         ///< mouse-wheel notches this frame; positive: turned away from the user
};

/// One press, release, move or turn of the wheel as a runner fed it.
struct PointerEvent {
    enum class Kind : uint8_t { Press, Release, Move, Wheel };
    Kind kind = Kind::Press;
    Vec2 position{};    ///< screen pixels, origin top-left (Wheel: where the pointer is)
    float notches = 0;  ///< Wheel: the notches turned, positive away from the user
};

class Input {
public:
    /// This frame's pointer (valid from the frame's input step on).
    const Pointer& pointer() const { return now_; }

    /// Runner side: a press, release or move at a screen position (pixels, top-left origin).
    void feed_press(Vec2 px) {
        pending_down_ = true;
        pending_held_ = true;
        pending_pos_ = px;
        tell(PointerEvent::Kind::Press, px);
    }
    void feed_release(Vec2 px) {
        pending_up_ = true;
        pending_held_ = false;
        pending_pos_ = px;
        tell(PointerEvent::Kind::Release, px);
    }
    void feed_move(Vec2 px) {
        pending_pos_ = px;
        tell(PointerEvent::Kind::Move, px);
    }
    /// Runner side: the wheel turned by `notches` (positive away from the user); they add up
    /// until the next frame.
    void feed_wheel(float notches) {
        pending_wheel_ += notches;
        tell(PointerEvent::Kind::Wheel, pending_pos_, notches);
    }
    /// Runner side: hears every press, release, move and wheel fed between frames, in order (a
    /// session recording). What is fed while a frame runs comes from the game itself (a
    /// built-in player's finger), follows from its own state, and is not passed on. An empty
    /// function stops listening.
    void set_feed_listener(std::function<void(const PointerEvent&)> l) { listener_ = std::move(l); }
    /// Frame side: App::frame says when a frame starts and ends.
    void set_frame_running(bool on) { in_frame_ = on; }
    /// Frame step 1: what was fed since the last frame becomes this frame's pointer.
    void sample() {
        Pointer raw{pending_down_, pending_up_, pending_held_, pending_pos_, pending_wheel_};
        pending_down_ = pending_up_ = false;
        pending_wheel_ = 0;
        // A press that lands on the overlay is the overlay's until it is lifted: the game
        // sees neither the press, nor its moves, nor its release.
        if (raw.went_down && overlay_hit_ && overlay_hit_(raw.position)) overlay_owns_ = true;
        if (overlay_owns_) {
            overlay_ = raw;
            now_ = Pointer{false, false, false, now_.position, 0};
            if (!raw.held) overlay_owns_ = false;
        } else {
            overlay_ = Pointer{false, false, false, raw.position, 0};
            now_ = raw;
        }
    }

    /// Something drawn over the game that takes the presses landing on it (the console):
    /// `hit` says whether a screen point is on it; empty: nothing is over the game.
    void set_overlay_hit(std::function<bool(Vec2)> hit) { overlay_hit_ = std::move(hit); }
    /// This frame's pointer as the overlay sees it: the presses it took, and where the pointer is.
    const Pointer& overlay_pointer() const { return overlay_; }
    /// Whether the overlay holds the current press.
    bool overlay_owns_press() const { return overlay_owns_; }

private:
    void tell(PointerEvent::Kind kind, Vec2 px, float notches = 0) {
        if (listener_ && !in_frame_) listener_(PointerEvent{kind, px, notches});
    }
    Pointer now_;
    Pointer overlay_;
    std::function<bool(Vec2)> overlay_hit_;
    bool overlay_owns_ = false;
    bool pending_down_ = false, pending_up_ = false, pending_held_ = false;
    Vec2 pending_pos_{};
    std::function<void(const PointerEvent&)> listener_;
    bool in_frame_ = false;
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
