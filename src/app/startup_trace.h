#pragma once
// The start-up's steps on the clock, for `--verbose`: from the game's own first static
// initialiser (the shared libraries are loaded and relocated by then) through main(), the
// store, the renderer, the scenes and the first frame, to the first present. Each step is one
// mark; once the first frame is shown the marks are written to stderr, one line each,
// `start-up: 12.3 ms (+0.4) STEP`, the time since the first initialiser and since the mark before.
#include <string>
#include <vector>

namespace rimshot {

class StartupTrace {
public:
    /// Marks a step now (nothing once the trace has been written).
    static void mark(const char* step);
    /// The first present's mark, then every mark as text, one line each, once; later calls give
    /// nothing.
    static std::vector<std::string> finish(const char* step);
    /// Milliseconds since the first initialiser.
    static double now_ms();
};

}  // namespace rimshot
