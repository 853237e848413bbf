// Not a benchmark: the floor a launch of the game is measured against, a process that starts
// SDL, makes the offscreen frame and its software renderer, and quits (docs/benchmarks.md).
#include <SDL.h>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return 1;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = frame != nullptr ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    const int status = renderer != nullptr ? 0 : 1;
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (frame != nullptr) SDL_FreeSurface(frame);
    SDL_Quit();
    return status;
}
