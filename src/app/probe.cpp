/*
 * Finds out which renderer would draw by trying to start one, and puts the name or the reason for
 * failure into one line of text.
 */
#include "app/probe.h"

#include "engine/core/app.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/window_events.h"

namespace rimshot {

std::string probe_renderer(bool headless) {
    std::string err;
    if (!headless) {
        std::string name = engine::probe_window_renderer(err);
        if (!name.empty()) return name + " (window)";
        // Without a display, say what --headless would use instead.
        std::string why = err;
        engine::App app;
        auto& gfx = app.module<engine::Renderer>();
        // The window's error was copied to why first, because this attempt is handed err again and
        // both results go into the answer.
        if (gfx.init_headless(16, 16, err)) return "none in a window (" + why + "); headless: " + gfx.renderer_name();
        return "none (" + why + ")";
    }
    engine::App app;
    auto& gfx = app.module<engine::Renderer>();
    if (gfx.init_headless(16, 16, err)) return gfx.renderer_name() + " (headless, offscreen)";
    return "none (" + err + ")";
}

}  // namespace rimshot
