// png_diff A.png B.png [A2.png B2.png ...]: compares screenshots pair by pair, pixel by pixel.
// For each pair it prints the largest difference of any channel (0..255), how many pixels
// differ at all and where the largest difference is; the last line is the largest over all
// pairs. Exit code 0 when every pair has the same size, 1 when a pair differs in size or a
// file cannot be read, 2 on bad arguments.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Result {
    bool ok = false;
    int max_diff = 0, at_x = 0, at_y = 0;
    long long differing = 0;
};

// The picture as 32-bit RGBA whatever the file's own format; nullptr (and a line) on failure.
SDL_Surface* load_rgba(const char* path) {
    SDL_Surface* s = IMG_Load(path);
    if (!s) {
        std::fprintf(stderr, "png_diff: cannot read %s: %s\n", path, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) std::fprintf(stderr, "png_diff: cannot convert %s: %s\n", path, SDL_GetError());
    return c;
}

Result compare(const char* a_path, const char* b_path) {
    Result r;
    SDL_Surface* a = load_rgba(a_path);
    SDL_Surface* b = load_rgba(b_path);
    if (a && b && (a->w != b->w || a->h != b->h)) {
        std::fprintf(stderr, "png_diff: %s is %dx%d, %s is %dx%d\n", a_path, a->w, a->h, b_path, b->w, b->h);
    } else if (a && b) {
        r.ok = true;
        for (int y = 0; y < a->h; ++y) {
            const auto* pa = static_cast<const Uint8*>(a->pixels) + size_t(y) * size_t(a->pitch);
            const auto* pb = static_cast<const Uint8*>(b->pixels) + size_t(y) * size_t(b->pitch);
            for (int x = 0; x < a->w; ++x) {
                int worst = 0;
                for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(pa[x * 4 + c]) - int(pb[x * 4 + c])));
                if (worst) ++r.differing;
                if (worst > r.max_diff) {
                    r.max_diff = worst;
                    r.at_x = x;
                    r.at_y = y;
                }
            }
        }
    }
    if (a) SDL_FreeSurface(a);
    if (b) SDL_FreeSurface(b);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (argc - 1) % 2 != 0) {
        std::fprintf(stderr, "usage: png_diff A.png B.png [A2.png B2.png ...]\n");
        return 2;
    }
    int worst = 0;
    bool all_ok = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        const Result r = compare(argv[i], argv[i + 1]);
        if (!r.ok) {
            all_ok = false;
            continue;
        }
        std::printf("%s: max %d, %lld pixels differ", argv[i + 1], r.max_diff, r.differing);
        if (r.max_diff) std::printf(", largest at %d,%d", r.at_x, r.at_y);
        std::printf("\n");
        worst = std::max(worst, r.max_diff);
    }
    std::printf("largest difference: %d\n", worst);
    return all_ok ? 0 : 1;
}
