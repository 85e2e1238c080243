/*
 * Finds the game's data folder by reading the program's own location from the /proc link and
 * testing the candidate folders near it in order. An unreadable location yields an empty string,
 * which leads to no candidates and an empty result.
 */
#include "engine/platform/data_dir.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string executable_dir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path().string();
}

std::vector<std::string> data_dir_candidates(const std::string& exe_dir, const std::string& app) {
    if (exe_dir.empty()) return {};
    const fs::path dir(exe_dir);
    return {(dir.parent_path() / "share" / app).lexically_normal().string(), (dir / "share" / app).string()};
}

std::string find_data_dir(const std::string& exe_dir, const std::string& app, const std::string& entry) {
    for (const std::string& dir : data_dir_candidates(exe_dir, app)) {
        std::error_code ec;
        // With the error code passed, a folder that cannot be examined counts as lacking the entry
        // instead of throwing.
        if (fs::exists(fs::path(dir) / entry, ec)) return dir;
    }
    return {};
}

}  // namespace engine
