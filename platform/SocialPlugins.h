#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// The host's two social plug-ins as the game uses them: the Facebook SDK (login, the graph
// request, the access token) and the push-notification SDK (the device's push ids). Each
// platform supplies both; their reports reach the listener on the game's main thread, never
// inside the call that asked for them.
namespace social {

// What the Facebook plug-in reports. Only the login and the graph answer matter to the game.
class FacebookListener {
  public:
    virtual ~FacebookListener() = default;
    virtual void onLogin(bool isLogin, const std::string& message) = 0;
    virtual void onAPI(const std::string& tag, const std::string& jsonText) = 0;
    virtual void onPermission(bool, const std::string&) {}
    virtual void onSharedSuccess(const std::string&) {}
    virtual void onSharedFailed(const std::string&) {}
    virtual void onSharedCancel() {}
    virtual void onFetchFriends(bool, const std::string&) {}
    virtual void onRequestInvitableFriends(const std::string&) {}
    virtual void onInviteFriendsWithInviteIdsResult(bool, const std::string&) {}
    virtual void onInviteFriendsResult(bool, const std::string&) {}
    virtual void onGetUserInfo(const std::string&) {}
};

// What the push plug-in reports. Only the ids matter to the game.
class PushListener {
  public:
    virtual ~PushListener() = default;
    virtual void onIdsAvailable(const std::string& userId, const std::string& pushToken) = 0;
    virtual void onSendTag(const std::string&, const std::string&) {}
    virtual void onGetTags(const std::string&) {}
    virtual void onPostNotification(const std::string&) {}
    virtual void onNotification(const std::string&) {}
};

// What the desktop stand-in logs in as; an empty id makes every login a cancelled one. The
// Android SDK ignores it.
struct FacebookSettings {
    std::string developmentId;
    std::string developmentName;
    std::string developmentToken;
};

class FacebookPlugin {
  public:
    virtual ~FacebookPlugin() = default;
    // Null stops the reports. The listener must outlive its registration.
    virtual void setListener(FacebookListener* listener) = 0;
    virtual void init(const FacebookSettings& settings) = 0;
    virtual bool isLoggedIn() = 0;
    // Reports onLogin.
    virtual void login(const std::vector<std::string>& permissions) = 0;
    // Reports onAPI with `tag` and the answer's JSON text.
    virtual void api(const std::string& path, const std::string& method,
                     const std::map<std::string, std::string>& parameters,
                     const std::string& tag) = 0;
    // Empty when nobody is logged in.
    virtual std::string getAccessToken() = 0;
};

class PushPlugin {
  public:
    virtual ~PushPlugin() = default;
    virtual void setListener(PushListener* listener) = 0;
    virtual void init() = 0;
    // Reports onIdsAvailable.
    virtual void idsAvailable() = 0;
};

// The platform's plug-ins, created on first use and kept for the run.
FacebookPlugin& facebook();
PushPlugin& push();

// Supplied once per platform, as createExtrasObject is.
std::unique_ptr<FacebookPlugin> createFacebookPlugin();
std::unique_ptr<PushPlugin> createPushPlugin();

}  // namespace social
