#pragma once

#include <string>

namespace platform {

// What the host's camera and gallery do with the picture they got: write it as a PNG where the
// game reads its avatar.
class AvatarPicture {
  public:
    // The file the game reads: the writable folder followed by "guest_profile.png".
    static std::string avatarFilePath();

    // Decodes `source` (any picture SDL_image reads) and saves it to `destination` as PNG.
    // False, leaving `destination` untouched, when the source is no readable picture.
    static bool store(const std::string& source, const std::string& destination);
};

}  // namespace platform
