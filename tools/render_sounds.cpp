// Writes every sound of the game to a WAV file, so each can be listened to and measured
// (length, peak, loudness) outside the game: render_sounds DIR.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "game/feedback/sounds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_sounds DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int failed = 0;
    for (const auto& c : rimshot::scenes::sounds::all_clips()) {
        const std::string path = (dir / (c.name + ".wav")).string();
        if (!engine::write_wav(*c.clip, path)) {
            std::fprintf(stderr, "render_sounds: cannot write %s\n", path.c_str());
            ++failed;
            continue;
        }
        std::printf("%-10s %6.3f s  peak %.3f  %s\n", c.name.c_str(), c.clip->length(), c.clip->peak(), path.c_str());
    }
    return failed ? 1 : 0;
}
