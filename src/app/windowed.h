#pragma once
// The windowed loop: real time measured per frame (clamped), at most 60 frames a second
// (vsync where the display has it, and a limiter on top for faster displays), the pointer
// through the letterbox, F11 / Alt+Enter for fullscreen, the developer console (the lines
// entered in it run between frames), a pause while the window cannot be
// seen (no time passes for the game, the store is synced) and a clean close.
//
// One turn of it is WindowedLoop::turn(): the desktop runs turns back to back with its own
// limiter; the browser runs one turn per animation frame it gives the page.
#include <chrono>

#include "engine/platform/window_events.h"

namespace rimshot {

class Session;

/// The windowed loop, one turn at a time. The session must have been launched windowed and
/// outlive the loop.
class WindowedLoop {
public:
    using SteadyClock = std::chrono::steady_clock;
    /// Real seconds a frame counts at most: a longer stall (a drag, a debugger) counts as this.
    static constexpr double kMaxFrameSeconds = 0.1;
    /// Threadless workers get this much of every turn, after the frame, for their tasks.
    static constexpr double kWorkSliceSeconds = 0.004;

    /// `max_frames` >= 0 ends the loop after that many frames.
    WindowedLoop(Session& session, int max_frames);

    /// Reads the window's events and, unless the window cannot be seen, runs one frame of the
    /// real time since the last one and shows it, then the console's entered lines and a slice
    /// of threadless work. False once the loop is over (the window closed, the game asked to
    /// end, the frames done); the caller then closes the session.
    bool turn();
    /// Whether the window could not be seen at the last turn (no frame ran).
    bool hidden() const { return pump_.hidden(); }
    /// Sleeps until a window event arrives or `timeout_ms` passes (for the hidden window).
    void wait(int timeout_ms) { pump_.wait(timeout_ms); }
    /// When the last frame started (for a limiter).
    SteadyClock::time_point last_frame() const { return last_; }

private:
    Session& session_;
    engine::WindowEventPump pump_;
    int max_frames_;
    int frames_ = 0;
    bool over_ = false;
    SteadyClock::time_point last_;
};

/// Runs the session's application in its window until it is closed (or for `max_frames`
/// frames when that is >= 0). The session must have been launched windowed. Returns the exit code.
int run_windowed(Session& session, int max_frames);

}  // namespace rimshot
