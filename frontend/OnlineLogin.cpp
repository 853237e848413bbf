// The start menu's side of the online client: its listener slots, the guest login and the
// sign-up answer that opens the lobby.
#include "frontend/OnlineLogin.h"

#include <rapidjson/document.h>

#include "app/GameController.h"
#include "app/PushNotifications.h"
#include "frontend/MenuLoginMode.h"
#include "frontend/ServerConfiguration.h"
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

// The push stand-in knows its player id at once and hands it over as the plug-in's ids
// callback would; the start menu's sign-up then carries it, so friends can be sent pushes.
void requestPushIds() { GameController::getInstance()->pushId = push::playerId(); }

bool isConnected() { return SEngineIO::getInstance()->isUserConnected() == 2; }

void connectAsGuest(const std::string& name, const std::string& email) {
    SEngineIO::getInstance()->connectAsGuest(name, email);
}

void disconnectUser() { SEngineIO::getInstance()->disConnectUser(); }

// The Facebook stand-in: logged in only through a development identity of the configuration.
bool isFacebookLoggedIn() { return false; }

void callFacebookApi() { loginWithFacebook(); }

void loginWithFacebook() {
    GameController* gc = GameController::getInstance();
    const ClientConfig& config = gc->clientConfig;
    if (config.facebookDevId.empty()) {
        // A cancelled login: the start menu logs in as a guest again when it is rebuilt.
        gc->setBoolForKey("isFbCancel", true);
        removeListeners();
        gc->createScene(1, 0);
        return;
    }
    gc->setStringForKey("connectAs", "facebook");
    gc->setStringForKey("facebookName", config.facebookDevName);
    // What the "/me" answer stores; the invitation's push names the inviter by it.
    gc->setStringForKey("facebookID", config.facebookDevId);
    SEngineIO::getInstance()->connectAsFB(config.facebookDevName,
                                          config.facebookDevId + config.facebookEmailDomain,
                                          config.facebookDevToken, config.facebookDevId);
}

void onSignupSucceeded(MenuLoginMode& menu, const rapidjson::Value& document) {
    GameController* gc = GameController::getInstance();
    if (const auto* data = online::findMember(document, "data"))
        applyServerConfiguration(*gc, *data);
    menu.removeAllListener();
    gc->createScene(2, 0);
}

}  // namespace onlinelogin
