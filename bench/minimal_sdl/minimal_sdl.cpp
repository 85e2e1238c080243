// The platform's floor for start-up: a minimal SDL program that opens the renderer the game
// opens (a hidden window on the offscreen driver, the OpenGL renderer), clears and presents one
// 1080×1920 frame, reads one pixel back (so the frame is really drawn) and prints a line, as the
// game's start-up script does. startup_bench times it beside the game in the same run.
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("floor", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!w) return 1;
    SDL_Renderer* r = nullptr;
    for (int i = 0; i < SDL_GetNumRenderDrivers() && !r; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0)
            r = SDL_CreateRenderer(w, i, SDL_RENDERER_ACCELERATED);
    }
    if (!r) r = SDL_CreateRenderer(w, -1, 0);
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 20, 24, 40, 255);
    SDL_RenderClear(r);
    Uint32 px = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA8888, &px, 4);
    SDL_RenderPresent(r);
    std::printf("frame %u\n", unsigned(px & 1u));
    std::fflush(stdout);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
