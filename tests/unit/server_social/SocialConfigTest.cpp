/*
 * Feeds small JSON configurations to parseConfig and checks the social section: the values that
 * come out, and the setting named when one is refused. Each test supplies only the members of that
 * section, and withSocial wraps them in a complete document.
 */
#include <gtest/gtest.h>

#include "server/config/ConfigLoader.h"

namespace server {
namespace {

// The text is pasted between the braces as it stands, so it must be a valid list of JSON members
// without a trailing comma.
std::string withSocial(const std::string& social) {
    return R"({"keys": {"cipher_key": "AbCdEfGh12345678", "access_key": "acc#key1"},
               "social": {)" +
           social + "}}";
}

TEST(SocialConfigTest, ReadsEverySettingAndResolvesFilesFromTheConfigFolder) {
    ConfigResult result = parseConfig(withSocial(R"(
        "verifier": "graph", "graph_url": "http://127.0.0.1:9000/v1", "graph_app_id": "77",
        "graph_app_secret": "s3cret", "graph_timeout_ms": 1500, "graph_ca_file": "ca.pem",
        "development_friends_file": "/etc/friends.txt", "notification_box_limit": 7,
        "notification_bytes": 200, "photo_max_bytes": 4096, "photo_max_pixels": 100,
        "upload_burst": 2, "uploads_per_minute": 0.5)"),
                                      {}, "/srv/q");
    // The last argument is the folder of the config file: the relative ca.pem becomes
    // /srv/q/ca.pem, while the absolute friends path stays as written.
    ASSERT_TRUE(result) << result.error().message();
    const ServerConfig& config = *result;
    EXPECT_EQ(config.social.verifier, "graph");
    EXPECT_EQ(config.social.graphUrl, "http://127.0.0.1:9000/v1");
    EXPECT_EQ(config.social.graphAppSecret, "s3cret");
    EXPECT_EQ(config.social.graphTimeout, std::chrono::milliseconds(1500));
    EXPECT_EQ(config.social.graphCaFile, "/srv/q/ca.pem");
    EXPECT_EQ(config.social.developmentFriendsFile, "/etc/friends.txt");
    EXPECT_EQ(config.game.notificationBoxLimit, 7u);
    EXPECT_EQ(config.game.maxNotificationBytes, 200u);
    EXPECT_EQ(config.social.photoMaxBytes, 4096u);
    EXPECT_EQ(config.social.photoMaxPixels, 100u);
    EXPECT_DOUBLE_EQ(config.social.uploadsPerMinute, 0.5);
}

TEST(SocialConfigTest, NamesTheWrongSettingAndNeverQuotesTheSecret) {
    struct Case {
        const char* members;
        const char* setting;
    };
    // The graph verifier needs more than an id: with the id alone the error still names
    // social.graph_app_id. A misspelled member such as photo_max_pixel is refused under its own
    // name, not ignored.
    const Case cases[] = {
        {R"("verifier": "facebook")", "social.verifier"},
        {R"("verifier": "graph")", "social.graph_app_id"},
        {R"("verifier": "graph", "graph_app_id": "77")", "social.graph_app_id"},
        {R"("graph_url": "graph.facebook.com")", "social.graph_url"},
        {R"("graph_timeout_ms": 10)", "social.graph_timeout_ms"},
        {R"("notification_box_limit": 0)", "social.notification_box_limit"},
        {R"("photo_max_bytes": "big")", "social.photo_max_bytes"},
        {R"("photo_max_pixel": 5)", "social.photo_max_pixel"},
        {R"("graph_app_secret": 5)", "social.graph_app_secret"},
    };
    for (const Case& c : cases) {
        ConfigResult result = parseConfig(withSocial(c.members), {}, ".");
        ASSERT_FALSE(result) << c.members;
        const ConfigError& error = result.error();
        EXPECT_EQ(error.setting, c.setting) << c.members << ": " << error.message();
    }
    // The secret is a well-formed string here, so the unknown member x causes the refusal, and the
    // message must still not repeat the secret.
    ConfigResult secret =
        parseConfig(withSocial(R"("graph_app_secret": "hunter2-secret", "x": 1)"), {}, ".");
    ASSERT_FALSE(secret);
    EXPECT_EQ(secret.error().message().find("hunter2"), std::string::npos);
}

}  // namespace
}  // namespace server
