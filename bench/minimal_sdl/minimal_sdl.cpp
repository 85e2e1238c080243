// The platform's floor: a minimal SDL program that opens the renderer the game opens (a hidden
// window on the offscreen driver, the OpenGL renderer), clears and presents one 1080×1920 frame
// and prints a line, as the game's start-up script does ("draw", then "print"). Both hand their
// first frame to the driver with the present and print without waiting for the rasteriser to
// finish it (no pixel read back, no glFinish): the game's first frame does not wait either (it
// waits every fourth frame), so the two pay for the same work. startup_bench times it beside the
// game in the same run.
//
// `minimal_sdl WxH FRAMES [copy]` is the floor of a drawn headless run instead: FRAMES frames at
// that size, each cleared and presented and nothing of the game drawn, waiting for the
// rasteriser every fourth present as the game's headless renderer does. What the rasteriser
// costs per frame and holds at that size, whatever the game draws. With `copy` each frame also
// copies one opaque screen-sized picture over the whole screen, as the game shows its steady
// back layers: the least any frame of the game costs the rasteriser.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int w = 1080, h = 1920, frames = 1;
    bool copy = false;
    if (argc == 4 && std::strcmp(argv[3], "copy") == 0) {
        copy = true;
        --argc;
    }
    if (argc == 3) {
        if (std::sscanf(argv[1], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "minimal_sdl: a screen is WxH, not '%s'\n", argv[1]);
            return 2;
        }
        char* end = nullptr;
        const long n = std::strtol(argv[2], &end, 10);
        if (!end || *end || n <= 0 || n > 10000000) {
            std::fprintf(stderr, "minimal_sdl: frames is a count, not '%s'\n", argv[2]);
            return 2;
        }
        frames = int(n);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: minimal_sdl [WxH FRAMES [copy]]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* win = SDL_CreateWindow("floor", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!win) return 1;
    SDL_Renderer* r = nullptr;
    for (int i = 0; i < SDL_GetNumRenderDrivers() && !r; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0)
            r = SDL_CreateRenderer(win, i, SDL_RENDERER_ACCELERATED);
    }
    if (!r) r = SDL_CreateRenderer(win, -1, 0);
    if (!r) return 1;
    using Finish = void(APIENTRY*)();
    auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    SDL_SetRenderDrawColor(r, 20, 24, 40, 255);
    SDL_Texture* layer = nullptr;
    if (copy) {
        // Drawn into once, as the game's under-layer is, then copied opaque every frame.
        layer = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!layer) return 1;
        SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(layer, SDL_ScaleModeNearest);
        SDL_SetRenderTarget(r, layer);
        SDL_SetRenderDrawColor(r, 40, 60, 90, 255);
        SDL_RenderClear(r);
        SDL_SetRenderTarget(r, nullptr);
        SDL_SetRenderDrawColor(r, 20, 24, 40, 255);
    }
    for (int f = 0; f < frames; ++f) {
        SDL_RenderClear(r);
        if (layer) SDL_RenderCopy(r, layer, nullptr, nullptr);
        SDL_RenderPresent(r);
        if (frames > 1 && finish && (f + 1) % 4 == 0) finish();
    }
    std::printf("frame\n");
    std::fflush(stdout);
    if (layer) SDL_DestroyTexture(layer);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
