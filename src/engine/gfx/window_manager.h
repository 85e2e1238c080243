#pragma once
// What the window system does with the renderer's window that SDL cannot say by itself.

namespace engine {

class Renderer;

/// Whether asking SDL for desktop full screen really makes `renderer`'s window full screen.
/// False on an X server without a window manager that takes full-screen requests: SDL would
/// then report the display's size for a window that never changed. True on other systems.
bool window_system_takes_fullscreen(const Renderer& renderer);

}  // namespace engine
