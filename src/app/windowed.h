#pragma once
// The windowed loop: real time measured per frame (clamped), at most 60 frames a second
// (vsync where the display has it, and a limiter on top for faster displays), the pointer
// through the letterbox, F11 / Alt+Enter for fullscreen, the developer console (the lines
// entered in it run between frames), a pause while the window cannot be
// seen (no time passes for the game, the store is synced) and a clean close.
namespace rimshot {

class Session;

/// Runs the session's application in its window until it is closed (or for `max_frames`
/// frames when that is >= 0). The session must have been launched windowed. Returns the exit code.
int run_windowed(Session& session, int max_frames);

}  // namespace rimshot
