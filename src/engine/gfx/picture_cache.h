#pragma once
// Painted pictures kept on disk between runs, so a start does not paint them all again: one file
// per picture in a cache folder, named by the picture's key. Each file carries a header (magic,
// format, a hash of the key and of what painted it, the size) and a checksum of its pixels; a
// file that is damaged, of another build or of another key is never used: the picture is painted
// again and the file replaced. Files are written to a temporary name and renamed into place, so
// a reader never sees half a file. Every function is safe from any thread once configured.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/gfx/procedural.h"

namespace engine {

class PictureCache {
public:
    /// Off: load() always misses and store() does nothing.
    PictureCache() = default;
    /// Pictures in `dir` (made when first written), made by `painter` (the game's version and
    /// build: a file of another painter is stale). Empty `dir`: off. `note` gets the one line of
    /// each problem (a damaged or stale file, a folder that cannot be written).
    PictureCache(std::string dir, std::string painter, std::function<void(const std::string&)> note);

    bool enabled() const { return !dir_.empty(); }
    const std::string& dir() const { return dir_; }
    /// The picture stored under `key`, or false (nothing to use: missing, damaged or stale).
    bool load(const std::string& key, Bitmap& out) const;
    /// Keeps `img` under `key`; false (and one line, and the cache stops writing) on failure.
    bool store(const std::string& key, const Bitmap& img);
    /// The file that holds `key`.
    std::string path_of(const std::string& key) const;

private:
    uint64_t key_hash(const std::string& key) const;
    void say(const std::string& line) const;

    std::string dir_;
    std::string painter_;
    std::function<void(const std::string&)> note_;
    bool write_failed_ = false;
    mutable bool refused_said_ = false;  // one line a launch for unusable files, not one a picture
};

/// The running program's build id (GNU build-id note) in hex; "" when it has none.
std::string program_build_id();
/// The user's cache folder for `app`: $XDG_CACHE_HOME/app, else $HOME/.cache/app; "" if neither.
std::string user_cache_dir(const std::string& app);

}  // namespace engine
