#pragma once
// What --version reports about drawing: the renderer a run would use.
#include <string>

namespace rimshot {

/// The render driver a window (or, with `headless`, the offscreen screen) would draw with, and
/// what it ran on, e.g. "opengl (window)"; or a line saying why there is none.
std::string probe_renderer(bool headless);

}  // namespace rimshot
