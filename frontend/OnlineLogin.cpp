// The start menu's side of the online client: its listener slots, the guest login and the
// sign-up answer that opens the lobby.
#include "frontend/OnlineLogin.h"

#include <rapidjson/document.h>

#include "app/GameController.h"
#include "frontend/MenuLoginMode.h"
#include "frontend/ServerConfiguration.h"
#include "frontend/SocialSignIn.h"
#include "online/JsonMember.h"
#include "online/RejoinedMatch.h"
#include "online/SEngineIO.h"

namespace onlinelogin {
namespace {

// The start menu whose listeners fill the slots. A menu empties them when it hands over and
// again when it is destroyed, which happens after the next scene has filled them with its own:
// only the first of the two may empty anything.
const MenuLoginMode* installedFor = nullptr;

}  // namespace

void installListeners(MenuLoginMode& menu) {
    installedFor = &menu;
    SEngineIO* io = SEngineIO::getInstance();
    io->onSignupDone = [&menu](int err, const SEngineIO::Document& document) {
        menu.onConnect(err, document);
    };
    io->onReceivedError = [&menu](int err) { menu.onReceivedError(err); };
    // A copy of the game that went while its match ran finds the match again.
    io->onRejoinMatch = [&menu](int err, const SEngineIO::Document& document) {
        GameController* gc = GameController::getInstance();
        const auto mode = online::prepareRejoinedMatch(*gc, err, document);
        if (!mode) return;
        menu.removeAllListener();
        gc->createScene(5, *mode);
    };
    // A connection that closes under a login ends it on the connection notice.
    io->onInternetOff = [&menu](int) { menu.onConnectionClosed(); };
    // Slots the start menu hears but does nothing with.
    io->onCountryCode = [](int, const SEngineIO::Document&) {};
    io->onPhotoUpload = [](int, std::string) {};
    io->onPhotoDownload = [](int, std::string, std::shared_ptr<engine::Texture>) {};
    io->onSendNotificationToFriend = [](int) {};
    io->onGetNotification = [](int, std::vector<SEngineIO::notificationData>) {};
    io->onDeleteNotification = [](int) {};
    io->onDisconnectUser = [](int) {};
}

void removeListeners() {
    if (installedFor == nullptr) return;
    installedFor = nullptr;
    SEngineIO* io = SEngineIO::getInstance();
    io->onSignupDone = nullptr;
    io->onReceivedError = nullptr;
    io->onRejoinMatch = nullptr;
    io->onCountryCode = nullptr;
    io->onPhotoUpload = nullptr;
    io->onPhotoDownload = nullptr;
    io->onSendNotificationToFriend = nullptr;
    io->onGetNotification = nullptr;
    io->onDeleteNotification = nullptr;
    io->onInternetOff = nullptr;
    io->onDisconnectUser = nullptr;
}

// The answer reaches the social listener, which keeps the id for the sign-up, so that friends
// can be sent pushes.
void requestPushIds() {
    SocialSignIn::instance();
    social::push().idsAvailable();
}

bool isConnected() { return SEngineIO::getInstance()->isUserConnected() == 2; }

void connectAsGuest(const std::string& name, const std::string& email) {
    SEngineIO::getInstance()->connectAsGuest(name, email);
}

void disconnectUser() { SEngineIO::getInstance()->disConnectUser(); }

bool isFacebookLoggedIn() {
    SocialSignIn::instance();
    return social::facebook().isLoggedIn();
}

void callFacebookApi() { SocialSignIn::instance().callFacebookApi(); }

void loginWithFacebook() { SocialSignIn::instance().loginWithFacebook(); }

void onSignupSucceeded(MenuLoginMode& menu, const rapidjson::Value& document) {
    GameController* gc = GameController::getInstance();
    if (const auto* data = online::findMember(document, "data"))
        applyServerConfiguration(*gc, *data);
    menu.removeAllListener();
    gc->createScene(2, 0);
}

}  // namespace onlinelogin
