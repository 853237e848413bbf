#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/SocialPlugins.h"

namespace social {

// The Facebook SDK's stand-in: logs in as the configured development identity (or reports a
// cancelled login without one) and answers "/me" with its id and name, each report on the next
// frame as the SDK's would come.
class DesktopFacebook : public FacebookPlugin {
  public:
    void setListener(FacebookListener* listener) override { listener_ = listener; }
    void init(const FacebookSettings& settings) override { settings_ = settings; }
    bool isLoggedIn() override { return loggedIn_; }
    void login(const std::vector<std::string>& permissions) override;
    void api(const std::string& path, const std::string& method,
             const std::map<std::string, std::string>& parameters, const std::string& tag) override;
    std::string getAccessToken() override;

  private:
    FacebookListener* listener_ = nullptr;
    FacebookSettings settings_;
    bool loggedIn_ = false;
};

// The push SDK's stand-in: a player id kept in the data folder for this install.
class DesktopPush : public PushPlugin {
  public:
    void setListener(PushListener* listener) override { listener_ = listener; }
    void init() override {}
    void idsAvailable() override;

  private:
    PushListener* listener_ = nullptr;
};

// This install's push player id (32 hex digits), made on first use.
std::string desktopPushPlayerId();

}  // namespace social
