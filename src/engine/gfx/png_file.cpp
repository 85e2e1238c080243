/*
 * Builds a whole PNG in memory and then writes it out in one go. Rows are filtered, compressed
 * into a single zlib stream and wrapped in chunks that the two helpers append to one buffer. The
 * target is opened only once that buffer is complete, so a failure before then leaves an existing
 * file untouched; each failure puts its reason in err.
 */
#include "engine/gfx/png_file.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace engine {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    // PNG integers go highest byte first: 0x01020304 becomes 01 02 03 04.
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// One chunk: length, type, data, and the CRC of type and data.
void chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t n) {
    put32(out, uint32_t(n));
    // Taken after the length is written, because the CRC leaves the length out.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (n) out.insert(out.end(), data, data + n);
    put32(out, uint32_t(crc32(0, out.data() + start, uInt(n + 4))));
}

}  // namespace

bool write_png(const std::string& path, const uint32_t* rgba, int w, int h, std::string& err) {
    if (w <= 0 || h <= 0 || !rgba) {
        err = "no pixels to write";
        return false;
    }
    // The filtered rows: a filter byte (1, "Sub") and each byte minus the one four to its left.
    const size_t row = size_t(w) * 4 + 1;
    std::vector<uint8_t> raw(row * size_t(h));
    for (int y = 0; y < h; ++y) {
        uint8_t* d = raw.data() + row * size_t(y);
        const uint32_t* s = rgba + size_t(y) * size_t(w);
        d[0] = 1;
        // Reset for each row, so the first pixel is stored unchanged.
        uint8_t prev[4] = {0, 0, 0, 0};
        for (int x = 0; x < w; ++x) {
            const uint8_t px[4] = {uint8_t(s[x] >> 24), uint8_t(s[x] >> 16), uint8_t(s[x] >> 8), uint8_t(s[x])};
            for (int c = 0; c < 4; ++c) {
                // The difference wraps modulo 256: 3 after 5 is stored as 254, and a reader adds 5
                // to get 3 back.
                d[1 + size_t(x) * 4 + size_t(c)] = uint8_t(px[c] - prev[c]);
                prev[c] = px[c];
            }
        }
    }
    // Starts as the worst-case size; compress2 replaces it with the real length, which is what
    // IDAT uses.
    uLongf packed_n = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packed_n);
    if (compress2(packed.data(), &packed_n, raw.data(), uLong(raw.size()), Z_BEST_SPEED) != Z_OK) {
        err = "cannot compress the pixels";
        return false;
    }
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(w));
    put32(ihdr, uint32_t(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    chunk(out, "IHDR", ihdr.data(), ihdr.size());
    chunk(out, "IDAT", packed.data(), packed_n);
    chunk(out, "IEND", nullptr, 0);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        err = "cannot open the file";
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Closed even after a short write, and checked because buffered bytes may fail only here.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        err = "cannot write the file";
        return false;
    }
    return true;
}

}  // namespace engine
