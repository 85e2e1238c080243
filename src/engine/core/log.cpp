#include "engine/core/log.h"

#include <cstdio>

namespace engine {

void Log::debug(std::string line) {
    if (verbose_) std::fprintf(stderr, "%s\n", line.c_str());
    // Bounded: a long soak run must not grow without end.
    if (lines_.size() >= 1000) lines_.erase(lines_.begin(), lines_.begin() + 500);
    lines_.push_back(std::move(line));
    ++written_;
}

void Log::error(std::string line) {
    line = "error: " + line;
    if (!verbose_) std::fprintf(stderr, "%s\n", line.c_str());
    debug(std::move(line));
}

}  // namespace engine
