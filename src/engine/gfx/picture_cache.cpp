/*
 * Keeps painted bitmaps on disk, one file per key, and hands one back only when its header, length
 * and pixel checksum all agree. The key is hashed alone for the file name but together with the
 * painter string for the header, so a new painter finds the old file under the same name, refuses
 * it, and the next store replaces it. A mismatch in load is just a miss, while one failed store
 * stops further writing. The two free functions at the end touch no cache state: they read the
 * program's build id and pick a cache folder.
 */
#include "engine/gfx/picture_cache.h"

#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

constexpr char kMagic[8] = {'R', 'S', 'P', 'I', 'C', 'T', '\r', '\n'};
constexpr uint32_t kFormat = 1;
constexpr int kMaxSide = 16384;

// Written and read as raw memory, so the order and width of the fields are the file layout, in the
// machine's own byte order.
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t w, h;
    uint32_t reserved;
    uint64_t key;
    uint64_t checksum;
};
// 8 + 4 * 4 + 2 * 8 = 40, so there is no padding and the pixels begin at byte 40.
static_assert(sizeof(Header) == 40);

uint64_t fnv1a(const std::string& s, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A checksum of the pixels, a word at a time: any flipped bit or moved pixel changes it.
uint64_t checksum(const std::vector<uint32_t>& px) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ px.size();
    for (uint32_t p : px) {
        h = (h ^ p) * 0xff51afd7ed558ccdull;
        // Multiplying carries changes only towards the high bits; this shift brings them back
        // down.
        h ^= h >> 29;
    }
    return h;
}

}  // namespace

PictureCache::PictureCache(std::string dir, std::string painter, std::function<void(const std::string&)> note)
    : dir_(std::move(dir)), painter_(std::move(painter)), note_(std::move(note)) {}

void PictureCache::say(const std::string& line) const {
    if (note_) note_(line);
}

// The hash of painter and newline is the starting state for the key. Without the newline, painter
// "a1" with key "b" would hash like painter "a" with key "1b".
uint64_t PictureCache::key_hash(const std::string& key) const { return fnv1a(key, fnv1a(painter_ + '\n')); }

std::string PictureCache::path_of(const std::string& key) const {
    char name[40];
    std::snprintf(name, sizeof name, "pic-%016llx.px", static_cast<unsigned long long>(fnv1a(key)));
    return dir_ + "/" + name;
}

bool PictureCache::load(const std::string& key, Bitmap& out) const {
    if (!enabled()) return false;
    const std::string path = path_of(key);
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;  // not painted yet: no news
    Header h{};
    f.read(reinterpret_cast<char*>(&h), sizeof h);
    auto bad = [&](const char* why) {
        // After an update every picture is of another build: the first one speaks for them all.
        if (!refused_said_) say("art cache: " + path + " " + why + "; painting it again (and any other such)");
        refused_said_ = true;
        return false;
    };
    // A file shorter than the header fails the read, so the stream is tested before the fields.
    if (!f || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat)
        return bad("is not a picture file");
    if (h.key != key_hash(key)) return bad("is of another build or picture");
    // Checked before the bitmap is made, so a damaged header cannot ask for an enormous
    // allocation.
    if (h.w == 0 || h.h == 0 || h.w > uint32_t(kMaxSide) || h.h > uint32_t(kMaxSide)) return bad("has a bad size");
    Bitmap img(int(h.w), int(h.h));
    f.read(reinterpret_cast<char*>(img.pixels.data()), std::streamsize(img.pixels.size() * 4));
    // Too few pixel bytes fail the read; the peek catches extra bytes after them.
    if (!f || f.peek() != std::char_traits<char>::eof()) return bad("has the wrong length");
    if (checksum(img.pixels) != h.checksum) return bad("is damaged");
    // Assigned only after every check, so a miss leaves the caller's bitmap as it was.
    out = std::move(img);
    return true;
}

bool PictureCache::store(const std::string& key, const Bitmap& img) {
    if (!enabled() || write_failed_ || img.w <= 0 || img.h <= 0) return false;
    const std::string path = path_of(key);
    // The process id keeps two running programs that store the same picture out of each other's
    // temporary file.
    const std::string tmp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(fnv1a(key) & 0xffff);
    std::error_code ec;
    // The error is not looked at here: without the folder, opening the file below fails and ok
    // stays false.
    std::filesystem::create_directories(dir_, ec);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.w = uint32_t(img.w);
    h.h = uint32_t(img.h);
    h.key = key_hash(key);
    h.checksum = checksum(img.pixels);
    bool ok = false;
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (f) {
            f.write(reinterpret_cast<const char*>(&h), sizeof h);
            f.write(reinterpret_cast<const char*>(img.pixels.data()), std::streamsize(img.pixels.size() * 4));
            // Closing flushes the buffer, so a full disk may show only now; the state is read
            // afterwards.
            f.close();
            ok = !f.fail();
        }
    }
    if (ok) {
        std::filesystem::rename(tmp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        write_failed_ = true;
        say("art cache: cannot write in " + dir_ + "; pictures are painted at every start");
    }
    return ok;
}

std::string program_build_id() {
    std::string id;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // The first object listed is the program itself.
            auto* out = static_cast<std::string*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                // Segment addresses are relative to where the program was loaded, hence the added
                // base.
                const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
                const char* end = p + ph.p_memsz;
                while (p + sizeof(ElfW(Nhdr)) <= end) {
                    const auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p);
                    const char* name = p + sizeof(ElfW(Nhdr));
                    // Name and descriptor are each padded to 4 bytes: a length of 5 takes up 8.
                    const char* desc = name + ((n->n_namesz + 3) & ~3u);
                    // The length 4 counts the terminating zero of "GNU".
                    if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                        static const char hex[] = "0123456789abcdef";
                        for (uint32_t k = 0; k < n->n_descsz; ++k) {
                            const auto b = static_cast<unsigned char>(desc[k]);
                            out->push_back(hex[b >> 4]);
                            out->push_back(hex[b & 15]);
                        }
                        return 1;
                    }
                    p = desc + ((n->n_descsz + 3) & ~3u);
                }
            }
            // A non-zero return ends the walk, so later libraries are not searched and the id
            // stays empty.
            return 1;
        },
        &id);
    return id;
}

std::string user_cache_dir(const std::string& app) {
    // A relative path here is passed over in favour of HOME.
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x == '/') return std::string(x) + "/" + app;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/" + app;
    return {};
}

}  // namespace engine
