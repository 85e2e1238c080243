/*
 * Serves the generated version number, alone or in one line with build type and compiler.
 */
#include "app/version.h"

#include "app/version_number.h"  // generated: the project version from CMakeLists.txt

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
    // Clang defines __GNUC__ too, so its own macro is tested first.
    s += ", clang " __clang_version__;
#elif defined(__GNUC__)
    s += ", gcc " __VERSION__;
#endif
    s += ")";
    return s;
}

}  // namespace rimshot
