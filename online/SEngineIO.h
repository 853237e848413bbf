#pragma once

#include <picojson.h>
#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/SocketIODelegate.h"
#include "engine/net/SocketIOEnd.h"
#include "online/DiceWitness.h"

namespace engine {
class SocketIOClient;
class Texture;
}  // namespace engine

// The game's one client of the game server: the connection, the enciphered envelope, the
// picture of the current room and the listener slots the scenes fill. A process-wide singleton,
// main thread only. Requests are dropped unless signed up (state 2); incoming events that do
// not decode or carry an unknown code are dropped silently.
class SEngineIO : public engine::SocketIODelegate {
  public:
    // One user of the current room.
    struct userInfo {
        std::string userName;
        std::string userID;
        std::string uIP;
        std::string uPort;
        bool isSubscribe = false;
        bool isJoin = false;
        bool pack = true;  // only the "PACK" event clears it
        bool lock = false;
        int seatNo = 0;
        // A computer player the server seated: its picture (of the game's content) and level;
        // empty and 0 for a person.
        std::string computerPicture;
        int computerLevel = 0;

        userInfo() = default;
        userInfo(std::string userName, std::string userID, bool isSubscribe, bool isJoin, bool lock,
                 std::string uIP, std::string uPort, int seatNo);
    };

    // The current room.
    struct roomInfo {
        int noMaxUser = 0;
        double turnTime = 0;  // milliseconds
        std::string roomId;
        std::string roomOwnerID;
        bool autopack = false;
        bool autostart = false;
        int userCount = 0;
        int roomState = -1;  // 1 while a game runs; -1 with no room or after losing the seat
        int gameStartTime = 0;
        int currentTurn = 0;
        std::map<std::string, std::string> property;  // without the reserved names
    };

    // A user's account data.
    struct userData {
        std::string userName;
        std::string userID;
        std::string uIP;
        std::string uPort;
        std::string pushID;
    };

    // One entry of the notification box.
    struct notificationData {
        std::string msg;
        std::string senderId;
        std::string nid;
        std::string receiverId;
    };

    // One entry of a room's move history.
    struct lastMoveData {
        std::string moveString;
        userInfo user;
    };

    using Document = rapidjson::Document;
    using Seats = std::vector<userInfo>;
    using PropertyMap = std::map<std::string, std::string>;

    static SEngineIO* getInstance();

    // Connection. State: 0 not connected, 1 connecting / signing up, 2 signed up.
    void connectAsGuest(const std::string& userName, const std::string& email);
    void connectAsFB(const std::string& userName, const std::string& email,
                     const std::string& accessToken, const std::string& facebookId);
    int isUserConnected() const { return connectionState_; }
    // Why the last connection ended (None while one runs or before the first).
    engine::SocketIOEnd connectionEnd() const { return connectionEnd_; }
    // Opens a new connection with the last sign-in (guest or Facebook) after the old one was
    // lost; false when there was none to repeat or a connection is already open.
    bool reconnect();
    // The test hook of a lost network: the socket closes without a sign-out or a Socket.IO
    // disconnect, and the close reaches the scenes as any lost connection does.
    void dropConnection();
    const std::string& getUserID() const { return userId_; }
    void disConnectUser();

    // Sends {"en":eventCode,"data":dataJson} enciphered as "req"; only in state 2, except the
    // sign-up. dataJson must be serialized JSON.
    void emit(const std::string& eventCode, const std::string& dataJson);
    // Base64 of XXTEA with the configured key; empty on a bad key or empty text.
    std::string encryptClientString(const std::string& text) const;
    // The plain text, or empty when it does not decode or decrypt.
    std::string decryptServerString(const std::string& text) const;

    // Account requests. The sign-up goes out from the connection's "connect" callback.
    void createGuestUser(const std::string& userName, const std::string& email);
    void createFBUser(const std::string& userName, const std::string& email,
                      const std::string& accessToken, const std::string& facebookId);
    // "GUI"; nothing is sent for an empty id.
    void getUserInfo(const std::string& uid);
    // "GMR": the signed-up account's last `count` (1..20) match records, newest first.
    void getMatchRecords(int count);
    // "UUI" with the caller's fields, each of its own JSON type.
    void updateUserExtraInfo(const picojson::object& fields);
    void changeUserName(const std::string& name);
    void signoutUser();

    // Room requests. "CR" and "JR" are not sent while the user is in a room already.
    void createRoom(int noMaxUser, double turnTime, bool isJoinRoom, bool isSubscribe,
                    bool autopack, bool autostart, int userCount, int gameStartTime,
                    const PropertyMap& properties, const std::string& preRoomCode);
    void joinRoom(int noMaxUser, double turnTime, bool isSubscribe, bool isJoinPlay,
                  const PropertyMap& properties);
    // By code when roomCode is not empty, otherwise by room id.
    void joinRoomWithRoomID(const std::string& roomId, const std::string& roomCode,
                            bool isSubscribe);
    // The lists change when the server's "RU" comes back, not here.
    void leaveRoom();
    void changeRoomProperty(const PropertyMap& properties);

    // In-room messages, moves and game control, all about the current room.
    void sendMsg(const std::string& msg);
    void sendPrivateMsg(const std::string& receiverId, const std::string& msg);
    void sendOper(const std::string& oper, const std::string& msg);
    void startGame(int sf, bool isUser);
    void stopGame();
    void sendMove(bool pack, bool isNextTurn, bool isTimerReset, const std::string& ms);

    // Friends and the notification box.
    void sendNotificationToFriend(const std::string& friendId, const std::string& text);
    void getNotification();
    void deleteNotification(const std::string& nid);

    // Profile photos over HTTP; completions run on the main thread and are dropped when the
    // connection goes. Nothing is sent outside state 2.
    void downloadProfilePhotoOf(const std::string& uid);
    void downloadSignupProfilePhotoOf(const std::string& uid);
    // Uploads the picture file at path (a content or writable-folder name) as the own photo.
    void setProfilePhoto(const std::string& path);
    // The texture of the last successful download; null after a failed one.
    std::shared_ptr<engine::Texture> lastPhoto() const { return lastPhoto_; }

    // The last "GN", "GFI" and "GLM" results.
    const std::vector<notificationData>& notificationList() const { return notifications_; }
    const std::vector<std::string>& friendIdList() const { return friendIds_; }
    const std::vector<lastMoveData>& moveHistory() const { return moveHistory_; }

    // The current room and its users, read-only; valid until the next director step.
    const roomInfo& currentRoom() const { return room_; }
    // One entry per seat, in seat order; entry k has seatNo k + 1.
    const Seats& seatList() const { return seatList_; }
    // Users in the room without a seat.
    const Seats& joinList() const { return joinList_; }
    // The seat record of id, else its joined-list record, else an empty record carrying id.
    userInfo getLocalUserInfo(const std::string& id) const;
    static int getIndexAtVector(const Seats& list, int seatNo);

    // Every incoming "res" argument goes through here.
    void onResponse(const std::string& argument);

    // Listener slots; the first int is the event's error flag unless noted. Each may be empty.
    std::function<void(int, const Document&)> onSignupDone;
    std::function<void(int)> onDisconnectUser;  // 1 when there was no connection
    std::function<void(int, std::string)> onPhotoUpload;
    std::function<void(int, std::string, std::shared_ptr<engine::Texture>)> onPhotoDownload;
    std::function<void(int, roomInfo, Seats)> onJoinRoomDone;
    std::function<void(int, roomInfo, Seats)> onSubscribeRoomDone;
    std::function<void(int, roomInfo, Seats)> onUnSubscribeRoomDone;
    std::function<void(int, roomInfo, Seats)> onGetCurrentRoomInfoDone;
    std::function<void(int, roomInfo, Seats)> onJoinRoomWithRoomIDDone;
    std::function<void(int, roomInfo, Seats, const Document&)> onCreateRoomDone;
    std::function<void(int, int, userInfo)> onUserJoinRoomDone;
    std::function<void(int, int, userInfo)> onUserLeftRoomDone;
    std::function<void(int)> onSendChatDone;
    std::function<void(int)> onSendMsgDone;
    std::function<void(int)> onSendOperDone;
    std::function<void(int)> onSendPrivateChatDone;
    std::function<void(int)> onSendPrivateMsgDone;
    std::function<void(int)> onSendPrivateOperDone;
    std::function<void(int, userInfo, std::string)> onChatRecive;
    std::function<void(int, userInfo, std::string)> onMsgRecive;
    std::function<void(int, userInfo, std::string)> onOperRecive;
    std::function<void(int, userInfo, std::string)> onPrivateChatRecive;
    std::function<void(int, userInfo, std::string)> onPrivateMsgRecive;
    std::function<void(int, userInfo, std::string)> onPrivateOperRecive;
    std::function<void(int, roomInfo)> onGetRoomPropertyDone;
    std::function<void(int, PropertyMap, PropertyMap, const Document&)> onChangeRoomPropertyDone;
    std::function<void(int, double, userInfo, userInfo, std::string, std::string)> onSendMove;
    std::function<void(int, userInfo)> onUserPack;
    std::function<void(int)> onInternetOff;
    std::function<void(int)> onReceivedError;
    std::function<void(int, std::string)> onUpdateUserInfoEvent;
    std::function<void(int, std::vector<lastMoveData>)> onGetLastMoveDone;
    std::function<void(int)> onStopGame;
    std::function<void(int, const Document&)> onGetUserInfo;
    std::function<void(int, std::vector<std::string>)> onGetFriendInfo;
    std::function<void(int, userData)> onGetUserRoomInfo;
    std::function<void(int, const Document&)> onCountryCode;
    std::function<void(int, const Document&)> onSignoutDone;
    std::function<void(int, const Document&)> onLoginAlert;
    std::function<void(int)> onSendNotificationToFriend;
    std::function<void(int, std::vector<notificationData>)> onGetNotification;
    std::function<void(int, std::string, std::string, int)> onOnlineFriendNotification;
    std::function<void(int)> onDeleteNotification;
    std::function<void(int, double)> onGameStart;
    std::function<void(int, std::string)> onSwitchRoom;
    std::function<void(int, std::string)> onStartGame;
    // The server's own pushes for a seat whose connection was lost in a running match: "AWAY"
    // (seat number, user id, away or back) to the others, and "REJOIN" to the connection that
    // took its seat back; the room and seat lists already follow the rejoin's snapshot.
    std::function<void(int, int, std::string, bool)> onSeatAway;
    std::function<void(int, const Document&)> onRejoinMatch;
    // "CALLOFF": the running match ended without a result (left before every seat had its
    // first turn, or the server stops); every player's fee, the amount given, came back.
    std::function<void(int, std::int64_t)> onMatchCalledOff;
    // The match's dice: "" when a new match's commitment arrived, then, once the server revealed
    // its seed, "Dice verified" or "Dice did not match: " and what did not.
    std::function<void(int, std::string)> onDiceChecked;
    // The "GMR" answer: each record as JSON text, in the server's order.
    std::function<void(int, std::vector<std::string>)> onMatchRecords;
    const std::string& diceVerdict() const { return diceVerdict_; }
    // A "REJOIN" that came while no match was on screen, kept for the match scene that the
    // menus open for it, which takes it once.
    void holdRejoin(const rapidjson::Value& document);
    bool takeHeldRejoin(Document& into);

    // Back to the state of a fresh instance: no connection, empty room, lists and slots.
    void resetForTesting();

    // The Socket.IO connection's end.
    void onClose(engine::SocketIOClient& client) override;
    void onError(engine::SocketIOClient& client, const std::string& message) override;

  private:
    SEngineIO() = default;

    void openConnection();
    // The photo host: the game server's host and port over http, or https beside wss.
    std::string photoUrl(const std::string& path) const;
    void onPhotoDownloaded(const std::string& uid, bool succeeded, const std::string& body);
    void onSignupPhotoDownloaded(const std::string& uid, const std::string& body);
    void onPhotoUploaded(const std::string& uid, bool stored);
    // Cuts off every photo transfer still running.
    void cancelPhotos();
    void onConnect();
    void onDisconnect();
    void clearListeners();
    const std::string& cipherKey() const;

    // Incoming events by the part of the game they belong to; document is the parsed event.
    void signupEventCall(int err, const Document& document);
    void signoutEventCall(int err, const Document& document);
    void loginAlertEventCall(int err, const Document& document);
    void getUserInfoEventCall(int err, const Document& document);

    void callRoomEvent(int err, const std::string& code, const Document& document);
    void subscribeRoomEventCall(int err, const Document& document);
    void unSubscribeRoomEventCall(int err, const Document& document);
    void newUserJoinEventCall(int err, const Document& document);
    void removeUserEventCall(int err, const Document& document);
    void getRoomPropertyEventCall(int err, const Document& document);
    void changeRoomPropertyEventCall(int err, const Document& document);
    void getroomUserInfoEventCall(int err, const Document& document);

    void sendEventCall(int err, const std::string& code, const Document& document);
    void reciveEventCall(int err, const std::string& code, const Document& document);
    void sendMoveEventCall(int err, const Document& document);
    void userPackEventCall(int err, const Document& document);
    void startGameEventCall(int err, const Document& document);
    void gameStartEventCall(int err, const Document& document);
    void stopGameEventCall(int err, const Document& document);
    void getLastMovesEventCall(int err, const Document& document);

    void getFriendInfoEventCall(int err, const Document& document);
    void matchRecordsEventCall(int err, const Document& document);
    void sendNotificationToFriendEventCall(int err, const Document& document);
    void getNotificationEventCall(int err, const Document& document);
    void deleteNotificationEventCall(int err, const Document& document);
    void onlineFriendNotificationEventCall(int err, const Document& document);
    void seatAwayEventCall(int err, const Document& document);
    void matchCalledOffEventCall(int err, const Document& document);
    void rejoinEventCall(int err, const Document& document);
    // The dice (SEngineIODice.cpp).
    void diceCommitEventCall(int err, const Document& document);
    void deviceSeedEventCall(int err, const Document& document);
    void matchEndEventCall(int err, const Document& document);
    void witnessMove(const rapidjson::Value& data);
    void witnessRejoin(const rapidjson::Value& data);
    void revealDice(const rapidjson::Value& data);

    static std::unique_ptr<SEngineIO> engineInstance;

    roomInfo room_;
    userData userData_;
    std::vector<notificationData> notifications_;
    std::vector<lastMoveData> moveHistory_;
    std::vector<std::string> friendIds_;
    Seats seatList_;
    Seats joinList_;
    std::unique_ptr<engine::SocketIOClient> client_;
    std::shared_ptr<engine::Texture> lastPhoto_;
    Document heldRejoin_;
    bool rejoinHeld_ = false;
    online::DiceWitness dice_;
    std::string diceVerdict_;
    char photoRequests_ = 0;  // the owner of every photo transfer, so they can be cut off
    bool isGuest_ = false;
    std::string login1_, login2_, login3_, login4_;
    std::string userId_;
    int connectionState_ = 0;
    engine::SocketIOEnd connectionEnd_ = engine::SocketIOEnd::None;
};
