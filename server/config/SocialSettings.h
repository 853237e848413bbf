#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace server {

// Facebook sign-in and profile photos.
struct SocialSettings {
    // "development": tokens signed with keys.development_secret, friends from
    // `developmentFriendsFile`; "graph": the Graph API.
    std::string verifier = "development";
    std::string developmentFriendsFile;
    std::string graphUrl = "https://graph.facebook.com/v12.0";
    std::string graphAppId;
    std::string graphAppSecret;
    std::chrono::milliseconds graphTimeout{5000};
    std::string graphCaFile;

    // Photos: the largest upload body, and the largest picture in pixels (width x height).
    std::size_t photoMaxBytes = 2 * 1024 * 1024;
    std::size_t photoMaxPixels = 2048 * 2048;
    // Uploads one address may make: a burst, then so many a minute.
    double uploadBurst = 5;
    double uploadsPerMinute = 6;
};

}  // namespace server
