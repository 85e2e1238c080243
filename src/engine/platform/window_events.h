#pragma once
// The window's event queue, read once per frame by the windowed runner: the primary pointer
// (the left mouse button and the first touch finger, in logical screen pixels through the
// letterbox), the fullscreen keys (F11, Alt+Enter), the developer console's keys (backquote or
// F1 opens and closes it; while it is open, the keyboard and the wheel go to it), closing, and
// whether the window can be seen at all. Mouse events that SDL makes up from touches are ignored, so one press never
// counts twice.
#include <cstdint>
#include <string>

namespace engine {

class App;
class Renderer;

/// What one poll found beyond the pointer (which goes straight to app.input()).
struct WindowEvents {
    bool quit = false;               ///< the window was closed or the system asks the app to end
    bool toggle_fullscreen = false;  ///< F11 or Alt+Enter was pressed (key repeats ignored)
    bool went_hidden = false;        ///< the window was minimised or hidden, or the app sent to the background
    bool went_visible = false;       ///< it can be seen again
};

class WindowEventPump {
public:
    /// Reads every pending event; feeds presses, releases and moves to app.input(), mapped by
    /// `renderer` (which must have an open window). Call between frames.
    WindowEvents poll(App& app, Renderer& renderer);
    /// Whether the window is minimised, hidden or in the background (as of the last poll).
    bool hidden() const { return hidden_; }
    /// Sleeps until an event arrives or `timeout_ms` passes (for the paused, hidden window).
    void wait(int timeout_ms);
    /// Whether the window's pointer reaches the game and its keys the console (default); off
    /// while a recorded session is shown, whose pointer and console come from the recording.
    void set_pointer_to_game(bool on) { pointer_to_game_ = on; }

private:
    bool pointer_to_game_ = true;
    bool hidden_ = false;
    bool background_ = false;  // between the system's background and foreground notices
    bool finger_down_ = false;
    int64_t finger_id_ = 0;
    bool mouse_down_ = false;
};

/// Whether there is a display to open a window on. SDL falls back to its offscreen driver when
/// it finds none, which would give a window nobody sees; that counts as no display unless
/// SDL_VIDEODRIVER names the driver on purpose. False with the reason in `why`. Call before
/// any window is open.
bool has_display(std::string& why);

/// Which render driver a window would get on this system ("opengl", "opengles2", "software"…),
/// found with a hidden window that is closed again, choosing as Renderer::init_window does.
/// Empty, with the reason in `error`, when no window can be opened (no display). Call before
/// any window is open.
std::string probe_window_renderer(std::string& error);

}  // namespace engine
