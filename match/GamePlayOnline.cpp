// The online match's wiring: the listener slots, this user's seat, the account updates,
// leaving the room and losing the server.
#include <picojson.h>

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "match/GamePlay.h"
#include "match/MatchDriver.h"
#include "match/Player.h"
#include "online/SEngineIO.h"

namespace {

// One client is shared by the whole program, so a handler set here stays until it is replaced or
// cleared.
SEngineIO& io() { return *SEngineIO::getInstance(); }

}  // namespace

// Connects the client's events to this match's methods, leaving out arguments they do not need.
// The handlers capture this object, so removeAllListener has to run before it is destroyed.
void GamePlay::createAllListener() {
    SEngineIO& client = io();
    removeAllListener();
    // Set after removeAllListener, which clears the close handler along with the client's slots.
    engine::Director::instance().setCloseHandler([this] { return askBeforeClosing(); });
    client.onSubscribeRoomDone = [this](int err, SEngineIO::roomInfo room, SEngineIO::Seats) {
        onSubscribeRoomDone(err, room);
    };
    client.onUserJoinRoomDone = [this](int err, int seatNo, SEngineIO::userInfo user) {
        onUserJoinRoomDone(err, seatNo, user);
    };
    client.onUserLeftRoomDone = [this](int err, int seatNo, SEngineIO::userInfo user) {
        // A player of the running match (not the waiting room's comings and goings) is named.
        const bool named = err == 0 && seatNo >= 1 && seatNo <= 4 && !user.userID.empty() &&
                           user.userID != io().getUserID() &&
                           (waitingLayer == nullptr || !waitingLayer->isVisible());
        // The server counts seats from 1 and the labels from 0, so seat 3 is nameLabels[2]. The
        // name is copied before onUserLeftRoomDone runs, so the note keeps it whatever that does
        // to the label.
        const std::string name = named ? nameLabels[seatNo - 1]->getString() : std::string();
        const bool ownLeaving = err == 0 && user.userID == io().getUserID();
        // Also read in advance, so the decision to close does not depend on what the handler below
        // does to the flag.
        const bool closing = closeAfterLeaving;
        onUserLeftRoomDone(err, seatNo, user);
        if (named) noteLeaver(seatNo - 1, name);
        if (ownLeaving) dropRunningMatchMark();
        // Comes last, once the leave has been handled and the running-match mark dropped.
        if (ownLeaving && closing) engine::Director::instance().end();
    };
    client.onPhotoDownload = [this](int err, std::string id,
                                    std::shared_ptr<engine::Texture> photo) {
        onPhotoDownload(err, id, std::move(photo));
    };
    client.onChangeRoomPropertyDone =
        [this](int err, SEngineIO::PropertyMap, SEngineIO::PropertyMap changed,
               const SEngineIO::Document&) { onChangeRoomPropertyDone(err, changed); };
    client.onGameStart = [this](int err, double) {
        onGameStart(err);
        // Only a successful start of a match for coins is marked as running.
        if (err == 0 && driver->playsForCoins()) keepRunningMatchMark();
    };
    client.onUpdateUserInfoEvent = [this](int err, std::string) { onUpdateUserInfoEvent(err); };
    client.onSendMove = [this](int err, double rt, SEngineIO::userInfo mover,
                               SEngineIO::userInfo next, std::string ms,
                               std::string) { onSendMove(err, rt, mover, next, ms); };
    client.onOperRecive = [this](int err, SEngineIO::userInfo sender, std::string msg) {
        onOperRecive(err, sender, msg);
    };
    client.onGetUserInfo = [this](int err, const SEngineIO::Document& document) {
        onGetUserInfo(err, document);
    };
    client.onOnlineFriendNotification = [this](int err, std::string name, std::string, int onOff) {
        onOnlineFriendNotification(err, name, onOff);
    };
    client.onMsgRecive = [this](int err, SEngineIO::userInfo sender, std::string text) {
        onMsgRecive(err, sender, text);
    };
    client.onPrivateMsgRecive = [this](int err, SEngineIO::userInfo sender, std::string text) {
        onPrivateMsgRecive(err, sender, text);
    };
    client.onSendPrivateMsgDone = [this](int err) { onSendPrivateMsgDone(err); };

    // Losing the server ends the match on every road.
    client.onInternetOff = [this](int) { onConnectionLost(); };
    client.onRejoinMatch = [this](int err, const SEngineIO::Document& document) {
        onRejoinMatch(err, document);
    };
    client.onSeatAway = [this](int err, int seatNo, std::string id, bool away) {
        onSeatAway(err, seatNo, id, away);
    };
    client.onMatchCalledOff = [this](int err, std::int64_t fee) {
        // A failed call-off leaves the flag and the fee as they were, so the result screen stays
        // the usual one.
        if (err != 0) return;
        // The leave that follows shows the result screen; it shows the call-off instead.
        matchCalledOff = true;
        calledOffFee = fee;
    };
    client.onDiceChecked = [this](int, std::string verdict) {
        // The verdict can arrive while there is no label to show it; it is then dropped.
        if (resultDice) resultDice->setString(verdict);
    };
    client.onReceivedError = [this](int) {
        // An error during a reconnection, or while the match may still be rejoined, counts as a
        // lost connection. Otherwise the error flag is stored and the match gives way to the start
        // menu.
        if (reconnecting || mayRejoin()) return onConnectionLost();
        controller->setBoolForKey("isError", true);
        goToStartMenu();
    };
    // 0: the disconnection this match asked for; 1: there was no connection left to end.
    // Either way the match is over, and asking again would only repeat the answer.
    client.onDisconnectUser = [this](int) { goToStartMenu(); };
    client.onLoginAlert = [this](int err, const SEngineIO::Document&) {
        if (err != 0) return;
        // The state and the stored flag are set before disconnecting, since the answer arrives in
        // onDisconnectUser, which goes to the start menu.
        setGameState(MatchState::Leaving);
        controller->setBoolForKey("isLoginAlert", true);
        io().disConnectUser();
    };
}

// Clears every slot createAllListener fills, and others it does not, so handlers set elsewhere on
// the shared client go too. A slot added there needs its line here, or it would keep calling into
// a match that is gone.
void GamePlay::removeAllListener() {
    engine::Director::instance().setCloseHandler(nullptr);
    SEngineIO& client = io();
    // The slots in one braced list must have exactly the same type for auto* to be deduced, so
    // handlers are grouped by signature; one with other parameters needs its own line.
    for (auto* slot :
         {&client.onSubscribeRoomDone, &client.onJoinRoomDone, &client.onUnSubscribeRoomDone,
          &client.onGetCurrentRoomInfoDone, &client.onJoinRoomWithRoomIDDone})
        *slot = nullptr;
    client.onCreateRoomDone = nullptr;
    client.onUserJoinRoomDone = nullptr;
    client.onUserLeftRoomDone = nullptr;
    client.onPhotoDownload = nullptr;
    client.onChangeRoomPropertyDone = nullptr;
    client.onGameStart = nullptr;
    client.onUpdateUserInfoEvent = nullptr;
    client.onSendMove = nullptr;
    client.onGetUserInfo = nullptr;
    client.onOnlineFriendNotification = nullptr;
    // These slots take only the error code, unlike the next group, which also receives a sender
    // and a text.
    for (auto* slot : {&client.onSendChatDone, &client.onSendMsgDone, &client.onSendOperDone,
                       &client.onSendPrivateChatDone, &client.onSendPrivateMsgDone,
                       &client.onSendPrivateOperDone, &client.onInternetOff,
                       &client.onReceivedError, &client.onDisconnectUser, &client.onStopGame,
                       &client.onSendNotificationToFriend, &client.onDeleteNotification})
        *slot = nullptr;
    for (auto* slot :
         {&client.onChatRecive, &client.onMsgRecive, &client.onOperRecive,
          &client.onPrivateChatRecive, &client.onPrivateMsgRecive, &client.onPrivateOperRecive})
        *slot = nullptr;
    client.onLoginAlert = nullptr;
    client.onGetRoomPropertyDone = nullptr;
    client.onUserPack = nullptr;
    client.onGetLastMoveDone = nullptr;
    client.onGetUserRoomInfo = nullptr;
    client.onGetNotification = nullptr;
    client.onSwitchRoom = nullptr;
    client.onStartGame = nullptr;
    client.onSignoutDone = nullptr;
    client.onRejoinMatch = nullptr;
    client.onSeatAway = nullptr;
    client.onMatchCalledOff = nullptr;
    client.onDiceChecked = nullptr;
    client.onSignupDone = nullptr;
}

// --- Account updates, rematch, leaving -------------------------------------------------------

void GamePlay::sendUserUpdate(const std::vector<std::pair<std::string, int>>& values) {
    // picojson stores these numbers as double, which holds a 32-bit int exactly. If a key appears
    // twice in values, the later one wins.
    picojson::object fields;
    for (const auto& [key, value] : values)
        fields[key] = picojson::value(static_cast<double>(value));
    io().updateUserExtraInfo(fields);
}

void GamePlay::requestOnlineRematch() { io().sendOper("Reply", "true"); }

// Only sends the request. The work of leaving follows when onUserLeftRoomDone reports this user's
// own ID: the mark is dropped and, if asked for, the window closes.
void GamePlay::leaveRoom() { io().leaveRoom(); }

void GamePlay::sendRoomStage(const char* stage) { io().changeRoomProperty({{"m", stage}}); }

// --- Chat out --------------------------------------------------------------------------------

void GamePlay::sendPublicMessage(const std::string& text) { io().sendMsg(text); }

// The recipient is looked up at the moment of sending, so the message goes to whoever holds the
// seat now.
void GamePlay::sendPrivateMessage(int seat, const std::string& text) {
    const SEngineIO::Seats& seats = io().seatList();
    for (const SEngineIO::userInfo& user : seats) {
        // The seat counts from 0 and seatNo from 1, so seat 2 matches seatNo 3. An entry without a
        // user ID is passed over, and if none matches nothing is sent.
        if (user.seatNo == seat + 1 && !user.userID.empty()) {
            io().sendPrivateMsg(user.userID, text);
            return;
        }
    }
}
