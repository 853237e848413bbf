// Profile photos over the engine's HTTP client, on the game server's host and port.
#include <SDL_log.h>

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "online/SEngineIO.h"
#include "online/SlotCall.h"

namespace {

// What the server's photo path answers for an account without a photo.
bool saysNoPhoto(const std::string& body) {
    return body.find("Error") != std::string::npos || body.find("error") != std::string::npos ||
           body.find("image not found") != std::string::npos;
}

// A user id as one path segment or form value: ids come from the server and from other
// players' records, so anything outside the unreserved characters is percent-encoded and cannot
// reach another path or add a form field. The server's hex ids pass unchanged.
std::string escapedId(const std::string& id) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : id) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                                c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return out;
}

}  // namespace

std::string SEngineIO::photoUrl(const std::string& path) const {
    const ClientConfig& config = GameController::getInstance()->clientConfig;
    const char* scheme = config.serverScheme == "wss" ? "https://" : "http://";
    return scheme + config.serverHost + ":" + std::to_string(config.serverPort) + path;
}

void SEngineIO::cancelPhotos() { engine::Director::instance().http().cancel(&photoRequests_); }

void SEngineIO::downloadProfilePhotoOf(const std::string& uid) {
    if (connectionState_ != 2) return;
    engine::Director::instance().http().get(
        photoUrl("/images/" + escapedId(uid) + ".png"), &photoRequests_,
        [this, uid](const engine::HttpResponse& response) {
            onPhotoDownloaded(uid, response.succeeded, response.body);
        });
}

void SEngineIO::downloadSignupProfilePhotoOf(const std::string& uid) {
    if (connectionState_ != 2) return;
    // The answer's status is not looked at: an account without a photo may answer 404 with
    // the notice in its body, and a failed transfer counts as having a photo.
    engine::Director::instance().http().get(photoUrl("/images/" + escapedId(uid) + ".png"),
                                            &photoRequests_,
                                            [this, uid](const engine::HttpResponse& response) {
                                                onSignupPhotoDownloaded(uid, response.body);
                                            });
}

void SEngineIO::setProfilePhoto(const std::string& path) {
    if (connectionState_ != 2) return;
    const std::string uid = getUserID();
    const std::string picture = GameController::getInstance()->getBase64EncodeForFile(path);
    // Sent as the server reads it: no URL-encoding of the Base64 text.
    engine::Director::instance().http().post(
        photoUrl("/uploads/"), "id=" + escapedId(uid) + "&av=" + picture, &photoRequests_,
        [this, uid](const engine::HttpResponse& response) {
            onPhotoUploaded(uid, response.succeeded);
        });
}

void SEngineIO::onPhotoDownloaded(const std::string& uid, bool succeeded, const std::string& body) {
    lastPhoto_.reset();
    if (!succeeded) {
        online::callSlot(onPhotoDownload, 1, uid, std::shared_ptr<engine::Texture>{});
        return;
    }
    lastPhoto_ = engine::Texture::fromBytes(body);
    if (!lastPhoto_) SDL_Log("SEngineIO::onPhotoDownloaded %s is not a picture", uid.c_str());
    online::callSlot(onPhotoDownload, lastPhoto_ ? 0 : 1, uid, lastPhoto_);
}

void SEngineIO::onSignupPhotoDownloaded(const std::string& uid, const std::string& body) {
    if (saysNoPhoto(body)) {
        setProfilePhoto("avtar_box.png");
        return;
    }
    online::callSlot(onPhotoUpload, 0, uid);
}

// Only the server's 2xx answer stores the picture; anything else (refused, too large, no
// server) is a failure the caller must hear.
void SEngineIO::onPhotoUploaded(const std::string& uid, bool stored) {
    if (!stored) SDL_Log("SEngineIO::onPhotoUploaded the server did not store %s", uid.c_str());
    online::callSlot(onPhotoUpload, stored ? 0 : 1, uid);
}
