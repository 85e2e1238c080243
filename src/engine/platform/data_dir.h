#pragma once
// Where the game's own files are: found from the running program's place on disk, so an
// installed copy (PREFIX/bin/rimshot reading PREFIX/share/rimshot) plays wherever its prefix
// was put, and the build folder (which links share/rimshot to the source tree) plays as is.
#include <string>
#include <vector>

namespace engine {

/// The folder of the running program (from /proc/self/exe), or "" where it cannot be read.
std::string executable_dir();

/// The folders searched for `app`'s files, in order, for a program in `exe_dir`:
/// EXE_DIR/../share/APP (an installed prefix), then EXE_DIR/share/APP (a build folder or an
/// unpacked folder beside the program). None when `exe_dir` is empty.
std::vector<std::string> data_dir_candidates(const std::string& exe_dir, const std::string& app);

/// The first candidate that holds `entry` (a file or folder inside it), or "" when none does.
std::string find_data_dir(const std::string& exe_dir, const std::string& app, const std::string& entry);

}  // namespace engine
