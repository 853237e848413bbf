#include "online/SEngineIO.h"

#include <SDL_log.h>

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/net/SocketIO.h"
#include "engine/net/SocketIOClient.h"
#include "online/SlotCall.h"

std::unique_ptr<SEngineIO> SEngineIO::engineInstance;

// Created on first use and kept from then on; callers get a plain pointer and must not delete it.
SEngineIO* SEngineIO::getInstance() {
    if (!engineInstance) engineInstance.reset(new SEngineIO());
    return engineInstance.get();
}

void SEngineIO::connectAsGuest(const std::string& userName, const std::string& email) {
    // In state 2 the call returns before the stored login is touched.
    if (connectionState_ == 2) {
        SDL_Log("your connection state = %d", connectionState_);
        return;
    }
    isGuest_ = true;
    login1_ = userName;
    login2_ = email;
    openConnection();
}

void SEngineIO::connectAsFB(const std::string& userName, const std::string& email,
                            const std::string& accessToken, const std::string& facebookId) {
    // onConnect reads this flag to choose the login, so it must be set before the connection
    // opens.
    isGuest_ = false;
    login1_ = userName;
    login2_ = email;
    login3_ = accessToken;
    login4_ = facebookId;
    openConnection();
}

void SEngineIO::openConnection() {
    const ClientConfig& config = GameController::getInstance()->clientConfig;
    const std::string scheme = config.serverScheme == "wss" ? "wss://" : "ws://";
    const std::string url = scheme + config.serverHost + ":" + std::to_string(config.serverPort);
    connectionState_ = 1;
    connectionEnd_ = engine::SocketIOEnd::None;
    // The room of the old session is gone with it; a seat the server still holds comes back
    // with its "REJOIN". Left standing, it kept "CR" and "JR" from going out.
    room_ = {};
    seatList_.clear();
    joinList_.clear();
    // Photos come from the same host, so they trust what the connection trusts.
    engine::Director::instance().http().setCertificateFileFor(
        &photoRequests_, config.serverScheme == "wss" ? config.certificate : std::string{});
    // Replacing an older connection stops it without a close notice.
    client_ = engine::Director::instance().socketIO().connect(url, *this, config.certificate);
    client_->on("connect", [this](const std::string&) { onConnect(); });
    client_->on("disconnect", [this](const std::string&) { onDisconnect(); });
    client_->on("res", [this](const std::string& argument) { onResponse(argument); });
}

void SEngineIO::onConnect() {
    if (isGuest_)
        createGuestUser(login1_, login2_);
    else
        createFBUser(login1_, login2_, login3_, login4_);
}

void SEngineIO::onDisconnect() {
    connectionState_ = 0;
    cancelPhotos();
    // The handle stays until the close that follows, so that the scenes hear of the end.
}

void SEngineIO::onClose(engine::SocketIOClient& client) {
    connectionState_ = 0;
    connectionEnd_ = client.end();
    cancelPhotos();
    client_.reset();
    online::callSlot(onInternetOff, 0);
}

void SEngineIO::onError(engine::SocketIOClient& client, const std::string& message) {
    SDL_Log("SEngineIO::onError = %s", message.c_str());
    connectionState_ = 0;
    connectionEnd_ = client.end();
    cancelPhotos();
    online::callSlot(onReceivedError, 0);
}

// The slot gets 1 when there was no connection to end and 0 when there was; in the latter case it
// runs before the socket is told to disconnect.
void SEngineIO::disConnectUser() {
    connectionState_ = 0;
    cancelPhotos();
    if (!client_) {
        online::callSlot(onDisconnectUser, 1);
        return;
    }
    online::callSlot(onDisconnectUser, 0);
    client_->disconnect();
}

void SEngineIO::resetForTesting() {
    cancelPhotos();
    client_.reset();
    room_ = {};
    userData_ = {};
    notifications_.clear();
    moveHistory_.clear();
    friendIds_.clear();
    seatList_.clear();
    joinList_.clear();
    lastPhoto_.reset();
    heldRejoin_.SetNull();
    rejoinHeld_ = false;
    dice_ = {};
    diceVerdict_.clear();
    isGuest_ = false;
    login1_.clear();
    login2_.clear();
    login3_.clear();
    login4_.clear();
    userId_.clear();
    connectionState_ = 0;
    connectionEnd_ = engine::SocketIOEnd::None;
    clearListeners();
}
