#include "app/windowed.h"

#include <algorithm>
#include <thread>

#include "app/session.h"
#include "engine/console/console.h"
#include "engine/gfx/gfx.h"
#include "engine/core/workers.h"

namespace rimshot {

namespace {
constexpr int kHiddenPollMs = 100;  // how often a hidden window looks for events
}  // namespace

WindowedLoop::WindowedLoop(Session& session, int max_frames)
    : session_(session), max_frames_(max_frames), last_(SteadyClock::now()) {}

bool WindowedLoop::turn() {
    if (over_ || (max_frames_ >= 0 && frames_ >= max_frames_)) return false;
    engine::App& app = session_.app();
    auto& gfx = app.module<engine::Renderer>();
    engine::WindowEvents ev = pump_.poll(app, gfx);
    if (ev.quit) {
        over_ = true;
        return false;
    }
    if (ev.toggle_fullscreen) gfx.toggle_fullscreen();
    if (ev.went_hidden) session_.store().sync();  // the system may end a hidden app without warning
    if (pump_.hidden()) return true;
    auto now = SteadyClock::now();
    // The time spent hidden is not the game's: measuring starts again from here.
    if (ev.went_visible) last_ = now;
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    dt = std::clamp(dt, 0.0, kMaxFrameSeconds);

    session_.step(float(dt), true);
    gfx.present();
    session_.shown();
    // Lines entered in the developer console run between frames.
    if (auto* console = app.find_module<engine::Console>()) console->run_submitted();
    if (auto* workers = app.find_module<engine::Workers>()) workers->run_queued(kWorkSliceSeconds);
    ++frames_;
    if (app.quit_requested()) over_ = true;
    return !over_;
}

int run_windowed(Session& session, int max_frames) {
    using SteadyClock = WindowedLoop::SteadyClock;
    WindowedLoop loop(session, max_frames);
    const int fps = std::max(1, session.app().time().target_fps);
    const auto frame_period =
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto next_deadline = SteadyClock::now() + frame_period;
    bool was_hidden = false;

    while (loop.turn()) {
        if (loop.hidden()) {
            loop.wait(kHiddenPollMs);
            was_hidden = true;
            continue;
        }
        if (was_hidden) {
            // Back in sight: the schedule starts again from this frame.
            was_hidden = false;
            next_deadline = loop.last_frame() + frame_period;
        }
        // The limiter: vsync usually paces us already; on faster displays or without vsync this
        // holds the game at its target rate. Falling far behind resets the schedule.
        const auto now = SteadyClock::now();
        if (now < next_deadline) {
            std::this_thread::sleep_until(next_deadline);
            next_deadline += frame_period;
        } else if (now - next_deadline < frame_period) {
            next_deadline += frame_period;
        } else {
            next_deadline = now + frame_period;
        }
    }
    session.close();
    return kExitOk;
}

}  // namespace rimshot
