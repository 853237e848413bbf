// frame_diff A.png B.png: how far two saved frames are apart, to check that a faster drawing
// still draws the same picture. Prints the pixels that differ and the largest difference of
// one channel; exit status 1 when they differ beyond --tolerance N (default 0).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

SDL_Surface* loadRgba(const char* path) {
    SDL_Surface* loaded = IMG_Load(path);
    if (loaded == nullptr) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    int tolerance = 0;
    if (argc == 5 && std::strcmp(argv[3], "--tolerance") == 0) tolerance = std::atoi(argv[4]);
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: frame_diff A.png B.png [--tolerance N]\n");
        return 2;
    }
    SDL_Surface* a = loadRgba(argv[1]);
    SDL_Surface* b = loadRgba(argv[2]);
    if (a == nullptr || b == nullptr) {
        std::fprintf(stderr, "cannot read %s\n", a == nullptr ? argv[1] : argv[2]);
        return 2;
    }
    if (a->w != b->w || a->h != b->h) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a->w, a->h, b->w, b->h);
        return 1;
    }
    long differing = 0, beyond = 0;
    int largest = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* rowA = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const auto* rowB = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; x += 4) {
            int most = 0;
            for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(rowA[x + c] - rowB[x + c]));
            differing += most > 0;
            beyond += most > tolerance;
            largest = std::max(largest, most);
        }
    }
    std::printf("%dx%d: %ld pixels differ, largest channel difference %d, %ld beyond %d\n", a->w,
                a->h, differing, largest, beyond, tolerance);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return beyond > 0 ? 1 : 0;
}
