#pragma once
// The game's version and build description, shown by --version and in the driver state.
#include <string>

namespace rimshot {

/// The version text, e.g. "0.1.0".
const char* version_string();
/// One line naming the build: version, build type and compiler.
std::string build_description();

}  // namespace rimshot
