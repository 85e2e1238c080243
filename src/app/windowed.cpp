#include "app/windowed.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/session.h"
#include "engine/console.h"
#include "engine/gfx.h"
#include "engine/window_events.h"

namespace rimshot {

namespace {
using SteadyClock = std::chrono::steady_clock;
constexpr double kMaxFrameSeconds = 0.1;   // a longer stall (a drag, a debugger) counts as this
constexpr int kHiddenPollMs = 100;         // how often a hidden window looks for events
}  // namespace

int run_windowed(Session& session, int max_frames) {
    engine::App& app = session.app();
    auto& gfx = app.module<engine::Renderer>();
    engine::WindowEventPump pump;

    const int fps = std::max(1, app.time().target_fps);
    const auto frame_period = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto last = SteadyClock::now();
    auto next_deadline = last + frame_period;
    int frames = 0;

    while (max_frames < 0 || frames < max_frames) {
        engine::WindowEvents ev = pump.poll(app, gfx);
        if (ev.quit) break;
        if (ev.toggle_fullscreen) gfx.toggle_fullscreen();
        if (ev.went_hidden) session.store().sync();  // the system may end a hidden app without warning
        if (pump.hidden()) {
            pump.wait(kHiddenPollMs);
            continue;
        }
        auto now = SteadyClock::now();
        if (ev.went_visible) {
            // The time spent hidden is not the game's: start measuring again from here.
            last = now;
            next_deadline = now + frame_period;
        }
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        dt = std::clamp(dt, 0.0, kMaxFrameSeconds);

        session.step(float(dt), true);
        gfx.present();
        // Lines entered in the developer console run between frames.
        if (auto* console = app.find_module<engine::Console>()) console->run_submitted();
        ++frames;
        if (app.quit_requested()) break;

        // The limiter: vsync usually paces us already; on faster displays or without vsync this
        // holds the game at its target rate. Falling far behind resets the schedule.
        now = SteadyClock::now();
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
