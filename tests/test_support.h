#pragma once
// Small helpers the engine and game tests share (a scratch folder and the process launcher are
// in support/).
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <source_location>
#include <stdexcept>
#include <string>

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
