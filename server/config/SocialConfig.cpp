/*
 * Fills the sign-in, photo and upload settings, and two limits of the game settings, from one
 * section of the configuration. The single-value reads run first, then the rule that spans several
 * settings, then finish(); relative file names are joined to the base folder at the end.
 */
#include "server/config/SocialConfig.h"

#include <filesystem>

namespace server {

void readSocial(ConfigSection section, SocialSettings& social, GameSettings& game,
                const std::string& baseFolder) {
    section.text("verifier", social.verifier, [](const std::string& text) -> engine::Result<void> {
        if (text != "development" && text != "graph")
            return engine::fail("must be development or graph");
        return {};
    });
    section.text("development_friends_file", social.developmentFriendsFile);
    section.text("graph_url", social.graphUrl, [](const std::string& text) -> engine::Result<void> {
        if (text.rfind("https://", 0) != 0 && text.rfind("http://", 0) != 0)
            return engine::fail("must start with https:// (or http:// for a local stand-in)");
        return {};
    });
    section.text("graph_app_id", social.graphAppId);
    section.text("graph_app_secret", social.graphAppSecret, {}, true);
    section.millis("graph_timeout_ms", social.graphTimeout, 100, 120'000);
    section.text("graph_ca_file", social.graphCaFile);
    section.whole("notification_box_limit", game.notificationBoxLimit, 1, 10'000);
    section.whole("notification_bytes", game.maxNotificationBytes, 16, 64 * 1024);
    section.whole("photo_max_bytes", social.photoMaxBytes, 1024, 64 * 1024 * 1024);
    section.whole("photo_max_pixels", social.photoMaxPixels, 1, 64 * 1024 * 1024);
    section.rate("upload_burst", social.uploadBurst, 1, 10'000);
    section.rate("uploads_per_minute", social.uploadsPerMinute, 0.01, 100'000);
    // This runs after the reads because it compares three of them, and not after a failure, when
    // some fields may still hold defaults. The problem text starts with "and" because it continues
    // the setting's path.
    if (!section.failed() && social.verifier == "graph" &&
        (social.graphAppId.empty() || social.graphAppSecret.empty())) {
        section.fail(section.pathOf("graph_app_id"),
                     "and social.graph_app_secret must be set when social.verifier is graph");
    }
    section.finish();
    // An empty name has to stay empty; joined, it would turn into the base folder's own path.
    // "ca.pem" with the base folder /etc/game becomes /etc/game/ca.pem, and an absolute name is
    // kept.
    for (std::string* file : {&social.developmentFriendsFile, &social.graphCaFile}) {
        std::filesystem::path path(*file);
        if (!file->empty() && path.is_relative()) *file = (baseFolder / path).string();
    }
}

}  // namespace server
