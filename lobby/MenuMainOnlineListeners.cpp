// The online lobby's listeners in the online client: the user's own record, the flag, the
// photo, and every way the connection or the account ends the lobby.
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/ChipsFormat.h"
#include "app/DisplayName.h"
#include "app/GameController.h"
#include "app/PhotoPicture.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "lobby/MenuMain.h"
#include "online/AccountFigures.h"
#include "online/JsonMember.h"
#include "online/RejoinedMatch.h"
#include "online/SEngineIO.h"

namespace {

// Limits only the name drawn in the profile; the edit field and the stored name get the full text.
constexpr std::size_t kNameCharacters = 9;
constexpr const char* kPhotoNotSaved = "Photo not saved, try again";
constexpr double kLeaveAfterNotice = 1.0;

// The flag picture of a country code, or empty when the game has none.
std::string flagFile(const rapidjson::Value& data) {
    // The code is lowercased before the lookup, so "FR" and "fr" both give "fr.png". A missing
    // code, an empty one or one without a picture returns an empty string, which callers take as
    // "keep the flag already shown".
    if (!online::hasMember(data, "country_code")) return {};
    std::string code = online::stringMember(data, "country_code");
    if (code.empty()) return {};
    // The parameter is an unsigned char because std::tolower() is undefined for negative values,
    // which a plain char can hold.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    const std::string file = code + ".png";
    return engine::Director::instance().files().exists(file) ? file : std::string();
}

}  // namespace

void MenuMain::createOnlineListeners() {
    SEngineIO* io = SEngineIO::getInstance();
    // Starts from empty slots, so building the listeners twice leaves one set. Most callbacks
    // capture this lobby while SEngineIO is shared by the whole program, so a slot filled here
    // also needs its line in removeOnlineListeners().
    removeOnlineListeners();
    io->onDisconnectUser = [this](int err) { onDisconnectUser(err); };
    io->onInternetOff = [this](int) { leaveToStartMenu(); };
    // The flag is stored before leaving, so it is already set when the start menu is requested.
    io->onReceivedError = [this](int) {
        GameController::getInstance()->setBoolForKey("isError", true);
        leaveToStartMenu();
    };
    // Leaves with a delay of one second rather than at once, with the loading screen up meanwhile
    // to cover the buttons. An answer with an error changes nothing.
    io->onLoginAlert = [this](int err, const SEngineIO::Document&) {
        if (err != 0) return;
        showLoadingLayer(0);
        GameController::getInstance()->setBoolForKey("isLoginAlert", true);
        scheduleOnce(
            "disconnectMe", [this](float dt) { disconnectMe(dt); }, kLeaveAfterNotice);
    };
    io->onSignoutDone = [this](int err, const SEngineIO::Document&) {
        if (err != 0) return;
        scheduleOnce(
            "disconnectMe", [this](float dt) { disconnectMe(dt); }, kLeaveAfterNotice);
    };
    // The seat of a match this account left by a lost connection or a closed game, still
    // held by the server: the match opens where it stands.
    io->onRejoinMatch = [this](int err, const SEngineIO::Document& document) {
        // An empty result means there is no match to return to and the lobby stays open; otherwise
        // the value is the mode that enterMatch() needs.
        if (const auto mode =
                online::prepareRejoinedMatch(*GameController::getInstance(), err, document))
            enterMatch(*mode);
    };
    io->onUserLeftRoomDone = [](int err, int, SEngineIO::userInfo) {
        if (err == 0) GameController::getInstance()->createScene(2, 0);
    };
    // The order matters: the record is taken in first and the refund is told afterwards. Both
    // receive the error code, as this callback does not filter it.
    io->onGetUserInfo = [this](int err, const SEngineIO::Document& document) {
        onGetUserInfo(err, document);
        tellRefundedFee(err, document);
    };
    io->onCountryCode = [this](int err, const SEngineIO::Document& document) {
        onCountryCode(err, document);
    };
    // A successful upload does not draw the picture itself. It asks for the player's photo again,
    // and onPhotoDownload puts it on screen.
    io->onPhotoUpload = [this](int err, std::string) {
        if (err != 0) {
            showLobbyMessage(kPhotoNotSaved);
            return;
        }
        SEngineIO::getInstance()->downloadProfilePhotoOf(
            GameController::getInstance()->getStringForKey("userID", ""));
    };
    io->onPhotoDownload = [this](int err, std::string id,
                                 std::shared_ptr<engine::Texture> picture) {
        if (err != 0 || !picture) {
            // Without an id there is nobody to ask for again, so neither a retry nor the loading
            // screen is touched.
            if (id.empty()) return;
            // The retry timer's key contains the id, so several photos can wait side by side
            // without replacing each other's timers. The delayed call captures only the id. When
            // photoRetry gives no further pause, the attempts for this id are over.
            if (const auto pause = photoRetry.nextPause(id))
                scheduleOnce(
                    "photoRetry" + id,
                    [id](float) { SEngineIO::getInstance()->downloadProfilePhotoOf(id); }, *pause);
            else
                hideLoadingLayer(0);  // no photo to wait for: the lobby must still open
            return;
        }
        photoRetry.succeeded(id);
        // The player's own picture goes to the lobby's own widgets and then also through
        // showFriendPhoto(), which is called for every id.
        if (id == GameController::getInstance()->getStringForKey("userID", ""))
            showOwnPicture(picture);
        showFriendPhoto(id, picture);
        // Any picture that arrives ends the wait, not just the player's own; later calls find the
        // screen already hidden and return.
        hideLoadingLayer(0);
    };
    io->onMatchRecords = [this](int err, std::vector<std::string> records) {
        onMatchRecordsDone(err, records);
    };
    io->onGetFriendInfo = [this](int err, std::vector<std::string> ids) {
        onGetFriendInfo(err, ids);
    };
    io->onSendNotificationToFriend = [this](int err) { onSendNotificationToFriend(err); };
    io->onGetNotification = [this](int err, std::vector<SEngineIO::notificationData> list) {
        onGetNotification(err, list);
    };
    io->onDeleteNotification = [this](int err) { onDeleteNotification(err); };
    io->onOnlineFriendNotification = [this](int err, std::string name, std::string, int onOff) {
        onOnlineFriendNotification(err, name, onOff);
    };
    io->onJoinRoomDone = [this](int err, SEngineIO::roomInfo room, SEngineIO::Seats) {
        onJoinRoomDone(err, room);
    };
    io->onSubscribeRoomDone = [this](int err, SEngineIO::roomInfo, SEngineIO::Seats) {
        onSubscribeRoomDone(err);
    };
    io->onCreateRoomDone = [this](int err, SEngineIO::roomInfo room, SEngineIO::Seats,
                                  const SEngineIO::Document& document) {
        onCreateRoomDone(err, room, document);
    };
    io->onJoinRoomWithRoomIDDone = [this](int err, SEngineIO::roomInfo room,
                                          SEngineIO::Seats seats) {
        onJoinRoomWithRoomIDDone(err, room, seats);
    };
}

void MenuMain::removeOnlineListeners() {
    // The lobby holds every slot but the sign-up answer's, the start menu's.
    SEngineIO& io = *SEngineIO::getInstance();
    // The list also clears slots that createOnlineListeners() does not fill, such as onSendMove
    // and onGameStart, so no callback set elsewhere stays in them while the lobby is up.
    io.onDisconnectUser = nullptr;
    io.onPhotoUpload = nullptr;
    io.onPhotoDownload = nullptr;
    io.onJoinRoomDone = nullptr;
    io.onSubscribeRoomDone = nullptr;
    io.onUnSubscribeRoomDone = nullptr;
    io.onGetCurrentRoomInfoDone = nullptr;
    io.onJoinRoomWithRoomIDDone = nullptr;
    io.onCreateRoomDone = nullptr;
    io.onUserJoinRoomDone = nullptr;
    io.onUserLeftRoomDone = nullptr;
    io.onSendChatDone = nullptr;
    io.onSendMsgDone = nullptr;
    io.onSendOperDone = nullptr;
    io.onSendPrivateChatDone = nullptr;
    io.onSendPrivateMsgDone = nullptr;
    io.onSendPrivateOperDone = nullptr;
    io.onChatRecive = nullptr;
    io.onMsgRecive = nullptr;
    io.onOperRecive = nullptr;
    io.onPrivateChatRecive = nullptr;
    io.onPrivateMsgRecive = nullptr;
    io.onPrivateOperRecive = nullptr;
    io.onGetRoomPropertyDone = nullptr;
    io.onChangeRoomPropertyDone = nullptr;
    io.onSendMove = nullptr;
    io.onUserPack = nullptr;
    io.onInternetOff = nullptr;
    io.onReceivedError = nullptr;
    io.onUpdateUserInfoEvent = nullptr;
    io.onGetLastMoveDone = nullptr;
    io.onStopGame = nullptr;
    io.onGetUserInfo = nullptr;
    io.onGetFriendInfo = nullptr;
    io.onMatchRecords = nullptr;
    io.onGetUserRoomInfo = nullptr;
    io.onCountryCode = nullptr;
    io.onSignoutDone = nullptr;
    io.onLoginAlert = nullptr;
    io.onSendNotificationToFriend = nullptr;
    io.onGetNotification = nullptr;
    io.onOnlineFriendNotification = nullptr;
    io.onDeleteNotification = nullptr;
    io.onGameStart = nullptr;
    io.onSwitchRoom = nullptr;
    io.onStartGame = nullptr;
    io.onRejoinMatch = nullptr;
}

void MenuMain::onDisconnectUser(int) {
    // 0: the disconnection the lobby asked for. 1: there was no connection to end; asking
    // again would only bring the same answer back, so the lobby ends the same way.
    leaveToStartMenu();
}

// Answers for the player and for friends come through the same slot and are told apart by "_id":
// the player's record refreshes the lobby and the profile, and another non-empty id goes to
// onFriendRecord(). An error or a "data" member that is not an object ends the call before
// anything is changed.
void MenuMain::onGetUserInfo(int err, const rapidjson::Value& document) {
    if (err != 0) return;
    const auto* data = online::findMember(document, "data");
    if (data == nullptr || !data->IsObject()) return;
    GameController* gc = GameController::getInstance();
    const std::string id = online::stringMember(*data, "_id");
    const std::string ownId = gc->getStringForKey("userID", "");
    if (id == ownId) {
        // The whole name is kept and edited; only what is drawn is cut.
        const std::string fullName = online::stringMember(*data, "uname");
        const std::string name = cutName(fullName, kNameCharacters, "..");
        showOwnName(fullName);
        // Kept for guests so that the next lobby can show the name at once, as createOnlinePopup()
        // reads "uName" before the server has answered.
        if (gc->getStringForKey("connectAs", "") == "guest") gc->setStringForKey("uName", fullName);

        // Must run before the subtraction below, which works on the balance just received. That is
        // also why the subtraction requires "coins" in the record: without a fresh balance, each
        // answer would take the bonus off again.
        online::adoptAccountFigures(*gc, *data);
        // Bonuses already on the server's balance are counted in when they are collected.
        if (online::hasMember(*data, "coins") && dailyBonusShown()) {
            // Days count from 1 and the list from 0, hence the range test and the day - 1. With
            // 1500 coins received, a day's bonus of 300 and an fbBonus of 200, the top bar shows
            // 1000 until they are collected.
            const int day = gc->dailyBonusDay;
            if (day > 0 && day <= static_cast<int>(gc->dailyBonusCoins.size()))
                gc->coins -= gc->dailyBonusCoins[day - 1];
            if (gc->fbBonus != 0) gc->coins -= gc->fbBonus;
        }
        showCoins();
        const std::string flag = flagFile(*data);
        // With no picture for the country, the flag already on screen stays. The profile's flag is
        // tested for null separately, since this one belongs to the top bar.
        if (!flag.empty()) {
            flagSprite->setTexture(flag);
            if (profileFlag != nullptr) profileFlag->setTexture(flag);
        }
        // The label shows the Facebook name or the shortened one, while the field below gets the
        // full name: editing a cut name would save the cut.
        if (profileNameLabel != nullptr)
            profileNameLabel->setString(gc->getStringForKey("connectAs", "") == "facebook"
                                            ? gc->getStringForKey("facebookName", "")
                                            : name);
        if (profileNameField != nullptr) profileNameField->setText(fullName);
        // A record without a level leaves the label as it was; a level of 7 turns it into
        // "Level-7".
        if (auto level = online::intMember(*data, "level")) {
            char text[32];
            std::snprintf(text, sizeof text, "Level-%d", *level);
            levelLabel->setString(text);
        }
        showStatistics();
    } else if (!id.empty()) {
        onFriendRecord(*data);
    }
    // The answer to this request reaches onPhotoDownload, which hides the loading screen on
    // success or once the retries run out.
    SEngineIO::getInstance()->downloadProfilePhotoOf(ownId);
}

// Changes the flag alone. The account record can set it too, so whichever answer with a known
// country comes last decides the picture.
void MenuMain::onCountryCode(int err, const rapidjson::Value& document) {
    if (err != 0) return;
    const auto* data = online::findMember(document, "data");
    if (data == nullptr) return;
    const std::string flag = flagFile(*data);
    if (!flag.empty()) {
        flagSprite->setTexture(flag);
        if (profileFlag != nullptr) profileFlag->setTexture(flag);
    }
}
