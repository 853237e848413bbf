// Stand-in for the online client until it exists: every call does nothing. The online work
// replaces this file with one that talks to SEngineIO and the Facebook plug-in.
#include <rapidjson/document.h>

#include "frontend/OnlineLogin.h"

namespace onlinelogin {

void installListeners(MenuLoginMode&) {}
void removeListeners() {}
void requestPushIds() {}

bool isConnected() { return false; }
void connectAsGuest(const std::string&, const std::string&) {}
void disconnectUser() {}

bool isFacebookLoggedIn() { return false; }
void callFacebookApi() {}
void loginWithFacebook() {}

void onSignupSucceeded(MenuLoginMode&, const rapidjson::Value&) {}

}  // namespace onlinelogin
