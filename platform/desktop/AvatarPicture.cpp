/*
 * Locates the avatar file and converts a chosen picture into a PNG there or at another path. The
 * source is decoded in full before anything is written, then saved to a side file and renamed into
 * place. A failed save or rename removes the side file.
 */
#include "platform/desktop/AvatarPicture.h"

#include <SDL_image.h>
#include <SDL_log.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/render/Texture.h"

namespace platform {

std::string AvatarPicture::avatarFilePath() {
    // Joined without a separator, so writablePath() has to end with one.
    return engine::Director::instance().files().writablePath() + "guest_profile.png";
}

bool AvatarPicture::store(const std::string& source, const std::string& destination) {
    auto picture = engine::Texture::fromFile(source);
    if (!picture) {
        SDL_Log("AvatarPicture::store cannot read %s", source.c_str());
        return false;
    }
    // Written beside the target and renamed over it, so the game never reads half a picture.
    const std::string partial = destination + ".part";
    if (IMG_SavePNG(picture->surface(), partial.c_str()) != 0) {
        SDL_Log("AvatarPicture::store cannot write %s: %s", partial.c_str(), IMG_GetError());
        std::remove(partial.c_str());
        return false;
    }
    std::error_code error;
    // The error_code overload reports failure through error instead of throwing.
    std::filesystem::rename(partial, destination, error);
    if (error) {
        SDL_Log("AvatarPicture::store cannot replace %s: %s", destination.c_str(),
                error.message().c_str());
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
