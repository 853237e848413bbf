// The way online: the internet check, the guest or Facebook login and the sign-up answer's
// error branch.
#include <rapidjson/document.h>

#include <cmath>
#include <string>

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "frontend/GuestName.h"
#include "frontend/MenuLoginMode.h"
#include "frontend/OnlineLogin.h"
#include "online/ConnectionProblem.h"
#include "online/SEngineIO.h"
#include "platform/Extras.h"

namespace {

// The check's address is the game server's own (the default without a site of its own).
bool checksTheGameServer(const ClientConfig& config) {
    // The port and the closing slash are part of the comparison, so a server on port 80 does not
    // match an address on port 8080. An address that leaves the port out does not match either.
    const std::string server = config.serverHost + ":" + std::to_string(config.serverPort) + "/";
    for (const char* scheme : {"http://", "https://"})
        if (config.internetCheckUrl.rfind(scheme + server, 0) == 0) return true;
    return false;
}

}  // namespace

// Starts the check whose answer onHttpRequestCompleted turns into a login, according to
// pendingAction. The request is counted before it is sent, and uncounted before the handler runs,
// because the handler has several early returns.
void MenuLoginMode::checkInternet() {
    GameController* gc = GameController::getInstance();
    ++pendingRequests;
    engine::Director::instance().http().get(gc->clientConfig.internetCheckUrl, this,
                                            [this](const engine::HttpResponse& response) {
                                                --pendingRequests;
                                                onHttpRequestCompleted(response);
                                            });
}

void MenuLoginMode::onHttpRequestCompleted(const engine::HttpResponse& response) {
    GameController* gc = GameController::getInstance();
    // An answer that arrives after another scene has taken over is dropped, with pendingAction and
    // isInternetOn left as they were.
    if (gc->currentScene != 1) return;
    // Only status 200 passes; a 204 or a 404 counts as failure just like no answer.
    if (!response.succeeded || response.status != 200) {
        // Where the check asks the game server itself, its silence means no server, not no
        // internet.
        if (checksTheGameServer(gc->clientConfig)) {
            // showConnectionNotice clears the pending action, frees the buttons and hides the
            // overlay, so only the flag is set here.
            gc->isInternetOn = false;
            showConnectionNotice(online::connectionProblemText(engine::SocketIOEnd::Unreachable));
            return;
        }
        // Forgotten here, or a later successful check would start a login the player asked for
        // before the failure.
        pendingAction.clear();
        setModeButtonsEnabled(true);
        gc->getExtras()->displayToastMessage("check internet connection...!");
        gc->isInternetOn = false;
        hideLoadingLayer(0);
        if (gc->previousScene == 5 || gc->previousScene == 2) layers[kMainLayer]->setVisible(true);
        return;
    }
    gc->isInternetOn = true;
    // With any other pendingAction, such as an empty one, a successful check only updates
    // isInternetOn.
    if (pendingAction == "playAsFB") {
        pendingAction.clear();
        gc->isOnline = true;
        // Set before the login call, since onConnectionClosed ignores a closed connection while
        // this is false.
        loginUnderWay = true;
        if (onlinelogin::isFacebookLoggedIn())
            onlinelogin::callFacebookApi();
        else
            onlinelogin::loginWithFacebook();
    } else if (pendingAction == "playAsGuest") {
        pendingAction.clear();
        // SocialSignIn::onLogin reads this setting when a Facebook login fails, to tell that a
        // guest had tried to switch.
        gc->setStringForKey("connectAs", "guest");
        gc->isOnline = true;
        const std::string name =
            guestLoginName(gc->getStringForKey("uName", ""), gc->getExtras()->getUniqueID());
        if (onlinelogin::isConnected()) {
            leave(2);
        } else {
            loginUnderWay = true;
            onlinelogin::connectAsGuest(name, gc->clientConfig.guestEmail);
        }
    }
}

// Takes the sign-up answer: 0 hands over to the lobby, 1 fills the Banned panel, and other codes
// merely end the login.
void MenuLoginMode::onConnect(int err, const rapidjson::Value& document) {
    loginUnderWay = false;
    if (err == 0) {
        onlinelogin::onSignupSucceeded(*this, document);
        return;
    }
    if (err != 1) return;
    for (engine::Button* b : {modeButtons[0], modeButtons[1]}) b->setEnabled(true);
    hideLoadingLayer(0);

    bool banned = false;
    std::string message;
    if (document.IsObject()) {
        // RapidJSON allows FindMember on objects only, so each level is checked first. Whatever is
        // missing or of another type leaves the player not banned and the message empty.
        auto data = document.FindMember("data");
        if (data != document.MemberEnd() && data->value.IsObject()) {
            auto ban = data->value.FindMember("isBan");
            if (ban != data->value.MemberEnd()) {
                // By these branches 1 and -1.5 mean banned, 0 and 0.5 do not.
                if (ban->value.IsInt64())
                    banned = ban->value.GetInt64() != 0;
                else if (ban->value.IsNumber())  // its integer part, without a cast that overflows
                    banned = std::fabs(ban->value.GetDouble()) >= 1.0;
                else if (ban->value.IsBool())
                    banned = ban->value.GetBool();
            }
        }
        auto msg = document.FindMember("msg");
        if (msg != document.MemberEnd() && msg->value.IsString())
            message.assign(msg->value.GetString(), msg->value.GetStringLength());
    }
    banLabel->setString(message);
    // One panel serves two cases: a ban offers only the OK button, any other error only the two
    // update buttons.
    banOkButton->setVisible(banned);
    banOkButton->setEnabled(banned);
    for (engine::Button* b : {updateNowButton, updateLaterButton}) {
        b->setVisible(!banned);
        b->setEnabled(!banned);
    }
    setGameState(MenuState::Banned);
}

// The code is ignored; the text comes from how the connection ended. Unlike onConnectionClosed,
// this shows the notice even with no login under way.
void MenuLoginMode::onReceivedError(int) {
    showConnectionNotice(online::connectionProblemText(SEngineIO::getInstance()->connectionEnd()));
}

void MenuLoginMode::onConnectionClosed() {
    // A connection that some other scene ended (a sign-in elsewhere) is no failed login.
    if (!loginUnderWay) return;
    showConnectionNotice(online::connectionProblemText(SEngineIO::getInstance()->connectionEnd()));
}

void MenuLoginMode::showConnectionNotice(const std::string& detail) {
    // Cleared first, so a close reported after this error no longer counts as a failed login.
    loginUnderWay = false;
    pendingAction.clear();
    setModeButtonsEnabled(true);
    hideLoadingLayer(0);
    GameController* gc = GameController::getInstance();
    if (gc->previousScene == 5 || gc->previousScene == 2) layers[kMainLayer]->setVisible(true);
    issueLabel->setString("server connection issue.");
    issueDetail->setString(detail);
    // A repeated failure only replaces the texts of the notice already up.
    if (gameState == MenuState::ConnectionNotice) return;
    // The notice is entered from Main only: a failure on the Banned panel goes Banned, Main,
    // ConnectionNotice.
    if (gameState != MenuState::Main) setGameState(MenuState::Main);
    setGameState(MenuState::ConnectionNotice);
}
