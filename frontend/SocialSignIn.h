#pragma once

#include <string>

#include "platform/SocialPlugins.h"

// The listener of the Facebook and push plug-ins for the whole run: it finishes the Facebook
// login that the start menu began (the "/me" request, then the Facebook sign-up on the game
// server), keeps the device's push id, and sends a push id that arrives while the lobby is
// shown. It also holds the online client's do-nothing default listeners. Main thread only.
class SocialSignIn : public social::FacebookListener, public social::PushListener {
  public:
    // Created, and registered with both plug-ins, on first use.
    static SocialSignIn& instance();

    // Facebook.
    void onLogin(bool isLogin, const std::string& message) override;
    void onAPI(const std::string& tag, const std::string& jsonText) override;
    // Push.
    void onIdsAvailable(const std::string& userId, const std::string& pushToken) override;

    // The "/me" request for the user's id and name; its answer comes to onAPI.
    void callFacebookApi();
    // The plug-in's login with the start menu's permissions; its result comes to onLogin.
    void loginWithFacebook();
    // 0: the online client's default listeners (see the source); any other value does nothing.
    void setSEngineIOListener(int which);

  private:
    SocialSignIn();
    void initFacebook();
};
