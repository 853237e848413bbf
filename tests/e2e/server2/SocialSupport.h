#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "E2eSupport.h"
#include "server/social/DevelopmentVerifier.h"

namespace server::e2e {

inline constexpr const char* kDevelopmentSecret = "e2e-development-secret-1";

// A server that takes development Facebook tokens; `friends` is its friends file.
class SocialServerTest : public ServerTest {
  protected:
    explicit SocialServerTest(const std::string& social = "",
                              const std::string& friends = "fb-ann fb-bob\n")
        : ServerTest(kFastPlay + R"(, "social": {"development_friends_file": "friends.txt")" +
                     (social.empty() ? "" : ", " + social) + "}") {
        std::ofstream(server.folder() / "friends.txt") << friends;
        // The secret comes from the environment, as an operator may keep it out of the file.
        ::setenv("QUADRAZO_DEVELOPMENT_SECRET", kDevelopmentSecret, 1);
    }

    // A Facebook sign-up as the game sends it, with `token` (by default a good one).
    std::optional<ServerEvent> facebookSignUp(WireClient& client, const std::string& facebookId,
                                              const std::string& name,
                                              std::optional<std::string> token = std::nullopt) {
        client.request("SIGNUP",
                       WireClient::Fields{{"ak", kAccessKey},
                                          {"det", "ANDROID"},
                                          {"dids", sealedDevice("device-" + facebookId)},
                                          {"email", facebookId + "@facebook.invalid"},
                                          {"fbid", facebookId},
                                          {"oft", token.value_or(DevelopmentVerifier::tokenFor(
                                                      kDevelopmentSecret, facebookId))},
                                          {"pushid", ""},
                                          {"uname", name},
                                          {"ut", "FACEBOOK"},
                                          {"vno", "1.0"}});
        auto answer = client.waitFor("SIGNUP");
        if (answer && !answer->err) client.userId = answer->text("_id");
        return answer;
    }

    WireClient& facebookPlayer(const std::string& facebookId, const std::string& name) {
        clients.push_back(connect());
        WireClient& client = *clients.back();
        auto answer = facebookSignUp(client, facebookId, name);
        EXPECT_TRUE(answer && !answer->err) << "Facebook sign-up of " << facebookId;
        return client;
    }

    static std::string sealedDevice(const std::string& device);
};

// The "_id"s of a "GFI".
std::vector<std::string> friendIds(const ServerEvent& event);

}  // namespace server::e2e
