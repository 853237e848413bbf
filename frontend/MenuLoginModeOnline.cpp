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
#include "platform/Extras.h"

// The answer arrives later in the lambda, which captures this menu, so pendingRequests counts the
// requests still out: it goes up before the send and down before the answer is handled. The login
// to continue with is not passed along; the handler finds it in pendingAction.
void MenuLoginMode::checkInternet() {
    GameController* gc = GameController::getInstance();
    ++pendingRequests;
    engine::Director::instance().http().get(gc->clientConfig.internetCheckUrl, this,
                                            [this](const engine::HttpResponse& response) {
                                                --pendingRequests;
                                                onHttpRequestCompleted(response);
                                            });
}

// Turns the check's answer into the waiting login. Each login branch clears pendingAction first,
// so a later answer cannot start the same login twice. With any other value in it, a good answer
// only sets isInternetOn.
void MenuLoginMode::onHttpRequestCompleted(const engine::HttpResponse& response) {
    GameController* gc = GameController::getInstance();
    // The scene may have changed while the request was out; a late answer then touches neither the
    // flags nor the widgets.
    if (gc->currentScene != 1) return;
    // A completed transfer is not enough: a 404, for instance, counts as offline too.
    if (!response.succeeded || response.status != 200) {
        pendingAction.clear();
        setModeButtonsEnabled(true);
        gc->getExtras()->displayToastMessage("check internet connection...!");
        gc->isInternetOn = false;
        hideLoadingLayer(0);
        // Scenes 5 and 2 are the match and the lobby.
        if (gc->previousScene == 5 || gc->previousScene == 2) layers[kMainLayer]->setVisible(true);
        return;
    }
    gc->isInternetOn = true;
    if (pendingAction == "playAsFB") {
        pendingAction.clear();
        gc->isOnline = true;
        if (onlinelogin::isFacebookLoggedIn())
            onlinelogin::callFacebookApi();
        else
            onlinelogin::loginWithFacebook();
    } else if (pendingAction == "playAsGuest") {
        pendingAction.clear();
        gc->setStringForKey("connectAs", "guest");
        gc->isOnline = true;
        const std::string name =
            guestLoginName(gc->getStringForKey("uName", ""), gc->getExtras()->getUniqueID());
        // A client that is already connected skips the sign-up, and the name goes unused.
        if (onlinelogin::isConnected())
            leave(2);
        else
            onlinelogin::connectAsGuest(name, gc->clientConfig.guestEmail);
    }
}

// Code 0 passes the answer on to open the lobby and code 1 shows the server's refusal; other codes
// change nothing here.
void MenuLoginMode::onConnect(int err, const rapidjson::Value& document) {
    if (err == 0) {
        onlinelogin::onSignupSucceeded(*this, document);
        return;
    }
    if (err != 1) return;
    for (engine::Button* b : {modeButtons[0], modeButtons[1]}) b->setEnabled(true);
    hideLoadingLayer(0);

    // Stays false when "data" or "isBan" is missing or has another type, so the message then comes
    // with the update buttons.
    bool banned = false;
    std::string message;
    if (document.IsObject()) {
        auto data = document.FindMember("data");
        if (data != document.MemberEnd() && data->value.IsObject()) {
            auto ban = data->value.FindMember("isBan");
            if (ban != data->value.MemberEnd()) {
                // Whole numbers are tested exactly. Others go by size: 0.5 does not ban, while 1.5
                // and -1.0 do.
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
    // Both cases share one panel state: a ban shows only the OK button, anything else only the two
    // update buttons. The hidden ones are disabled as well.
    banOkButton->setVisible(banned);
    banOkButton->setEnabled(banned);
    for (engine::Button* b : {updateNowButton, updateLaterButton}) {
        b->setVisible(!banned);
        b->setEnabled(!banned);
    }
    setGameState(MenuState::Banned);
}

// The error code is ignored; every error leads to the same notice.
void MenuLoginMode::onReceivedError(int) {
    issueLabel->setString("server connection issue.");
    setGameState(MenuState::ConnectionNotice);
}
