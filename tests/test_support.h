#pragma once
// Small helpers the engine and game tests share.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <source_location>
#include <stdexcept>
#include <string>
#include <system_error>

#include <unistd.h>

/// What a test relies on being there: need(p) is p, and a null p fails the test on the spot with
/// the line that needed it (thrown, so the test stops there and the framework reports it).
template <class T>
T* need(T* p, std::source_location at = std::source_location::current()) {
    if (!p) throw std::runtime_error(std::string("missing at ") + at.file_name() + ":" + std::to_string(at.line()));
    return p;
}

/// A file's bytes (empty when it cannot be read).
inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    return bytes;
}

/// A fresh folder under the system's temporary one, named after `tag` and the process, removed
/// with everything in it at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag)
        : path(std::filesystem::temp_directory_path() / ("rimshot-" + tag + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    /// Writes a file in the folder; its path.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
    std::filesystem::path path;
};
