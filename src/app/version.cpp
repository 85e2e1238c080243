#include "app/version.h"

// Kept in step with the project version in CMakeLists.txt.
#ifndef RIMSHOT_VERSION
#define RIMSHOT_VERSION "0.1.0"
#endif

namespace rimshot {

const char* version_string() { return RIMSHOT_VERSION; }

std::string build_description() {
    std::string s = std::string("rimshot ") + RIMSHOT_VERSION;
#ifdef NDEBUG
    s += " (optimised build";
#else
    s += " (debug build";
#endif
#if defined(__clang__)
    s += ", clang " __clang_version__;
#elif defined(__GNUC__)
    s += ", gcc " __VERSION__;
#endif
    s += ")";
    return s;
}

}  // namespace rimshot
