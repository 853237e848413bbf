/*
 * Decodes picture bytes in memory, converts them to a format without alpha and saves the result,
 * freeing each surface on the way.
 */
#include "frontend/IconImage.h"

#include <SDL.h>
#include <SDL_image.h>

bool saveAsOpaquePng(std::string_view pictureBytes, const std::string& pngPath) {
    if (pictureBytes.empty()) return false;
    SDL_RWops* source =
        SDL_RWFromConstMem(pictureBytes.data(), static_cast<int>(pictureBytes.size()));
    if (source == nullptr) return false;
    // The 1 makes SDL_image close the source, even when decoding fails.
    SDL_Surface* decoded = IMG_Load_RW(source, 1);
    if (decoded == nullptr) return false;
    SDL_Surface* opaque = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(decoded);
    if (opaque == nullptr) return false;
    const bool saved = IMG_SavePNG(opaque, pngPath.c_str()) == 0;
    SDL_FreeSurface(opaque);
    return saved;
}
