#pragma once
// Writing screenshots as PNG files, fast: 8-bit RGBA, each row filtered by its left neighbour
// (the game's gradients and flat panels turn into runs of small numbers) and deflated at
// zlib's fastest level. Any PNG reader takes them.
#include <cstdint>
#include <string>

namespace engine {

/// Writes w×h packed 0xRRGGBBAA pixels (row by row from the top) to `path`. False with one
/// line in `err` when the file cannot be written.
bool write_png(const std::string& path, const uint32_t* rgba, int w, int h, std::string& err);

}  // namespace engine
