#pragma once

#include <rapidjson/fwd.h>

#include <string>

class MenuLoginMode;

// What the start menu asks of the online client and the Facebook plug-in. A login that gets no
// answer waits on the loading overlay, whose home button brings the start menu back after 10 s.
namespace onlinelogin {

// Fills the start menu's listener slots in the online client (sign-up answer, connection
// error and the ones it ignores), and empties them again.
void installListeners(MenuLoginMode& menu);
void removeListeners();
// Asks the push plug-in for the device's push ids.
void requestPushIds();

bool isConnected();
void connectAsGuest(const std::string& name, const std::string& email);
void disconnectUser();

bool isFacebookLoggedIn();
// The profile request of an already logged-in Facebook user.
void callFacebookApi();
// A Facebook login asking for "public_profile" and "user_friends".
void loginWithFacebook();

// A sign-up answer without the error flag: stores the server's configuration and opens the
// lobby.
void onSignupSucceeded(MenuLoginMode& menu, const rapidjson::Value& document);

}  // namespace onlinelogin
