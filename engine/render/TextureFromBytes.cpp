#include <SDL.h>
#include <SDL_image.h>

#include <climits>

#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Texture> Texture::fromBytes(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) return nullptr;
    // IMG_Load_RW closes the stream (freesrc 1) whether or not it decodes.
    return fromSurface(IMG_Load_RW(stream, 1));
}

}  // namespace engine
