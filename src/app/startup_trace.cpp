#include "app/startup_trace.h"

#include <chrono>
#include <cstdio>

namespace rimshot {

namespace {

using Clock = std::chrono::steady_clock;

struct Mark {
    const char* step;
    Clock::time_point at;
};

struct Trace {
    Clock::time_point zero = Clock::now();
    std::vector<Mark> marks;
    bool written = false;
};

// Made by the first of the game's own initialisers to run, so its zero comes before any of them.
Trace& trace() {
    static Trace t;
    return t;
}

// The earliest the program's own code can read the clock: its initialisers run in the order the
// linker laid them out, and this one asks to run first.
__attribute__((constructor(101))) void start_the_clock() { trace(); }

}  // namespace

void StartupTrace::mark(const char* step) {
    Trace& t = trace();
    if (t.written) return;
    t.marks.push_back({step, Clock::now()});
}

double StartupTrace::now_ms() { return std::chrono::duration<double, std::milli>(Clock::now() - trace().zero).count(); }

std::vector<std::string> StartupTrace::finish(const char* step) {
    Trace& t = trace();
    std::vector<std::string> lines;
    if (t.written) return lines;
    mark(step);
    t.written = true;
    Clock::time_point last = t.zero;
    lines.reserve(t.marks.size());
    for (const Mark& m : t.marks) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "start-up: %.1f ms (+%.1f) %s",
                      std::chrono::duration<double, std::milli>(m.at - t.zero).count(),
                      std::chrono::duration<double, std::milli>(m.at - last).count(), m.step);
        lines.emplace_back(buf);
        last = m.at;
    }
    t.marks.clear();
    t.marks.shrink_to_fit();
    return lines;
}

}  // namespace rimshot
