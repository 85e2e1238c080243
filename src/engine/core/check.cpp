#include "engine/core/check.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void check_failed(const char* file, int line, const char* cond, const char* what) noexcept {
    // One write of the whole line, so that nothing another thread prints lands inside it.
    char text[2048];
    const int n = std::snprintf(text, sizeof text, "%s:%d: check failed: %s: %s\n", file, line, cond, what);
    if (n > 0) {
        size_t len = size_t(n) < sizeof text ? size_t(n) : sizeof text - 1;
        if (text[len - 1] != '\n') text[len - 1] = '\n';  // cut short: still one whole line
        std::fwrite(text, 1, len, stderr);
    }
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
