// The platform's floor for start-up: a minimal SDL program that opens the renderer the game
// opens (a hidden window on the offscreen driver, the OpenGL renderer), clears and presents one
// 1080×1920 frame and prints a line, as the game's start-up script does ("draw", then "print").
// Both hand their first frame to the driver with the present and print without waiting for the
// rasteriser to finish it (no pixel read back, no glFinish): the game's first frame does not wait
// either (it waits every fourth frame), so the two pay for the same work. startup_bench times it
// beside the game in the same run.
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
    SDL_RenderPresent(r);
    std::printf("frame\n");
    std::fflush(stdout);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
