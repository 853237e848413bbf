// Incoming "res" events: decode, parse, and route by event code.
#include <string_view>

#include "online/JsonMember.h"
#include "online/SEngineIO.h"
#include "online/SlotCall.h"
#include "protocol/Envelope.h"
#include "protocol/JsonReader.h"

// Turns one argument into at most one handler or slot call: open the envelope, check the nesting,
// parse, read the flag and code, then route. The parsed document is local to this call, so whoever
// wants to keep part of it must copy that part.
void SEngineIO::onResponse(const std::string& argument) {
    const auto plain = protocol::openEnvelope(argument, cipherKey());
    if (!plain) return;
    // The DOM parser and its values recurse per nesting level; check the depth first so that
    // hostile nesting cannot exhaust the stack.
    protocol::JsonReader check(*plain);
    // Must stay ahead of Parse, which is what it protects. It also demands that the text holds
    // exactly one value, so {"en":"GS"} followed by more text is dropped.
    if (!check.skipValue() || !check.atEnd()) return;
    Document document;
    // The length is passed along, so parsing does not depend on a terminating zero.
    document.Parse(plain->data(), plain->size());
    // The member lookups below need an object at the top; an array or a bare number ends here.
    if (document.HasParseError() || !document.IsObject()) return;

    // The flag becomes the 0 or 1 that the slots take as their first argument.
    const int err = online::boolMember(document, "err") ? 1 : 0;
    const auto* en = online::findMember(document, "en");
    if (!en || !en->IsString()) return;
    // Copied by length, so a code with a zero character inside is not cut down to a shorter one
    // that would match below.
    const std::string code(en->GetString(), en->GetStringLength());

    // Checked in this order; the first match runs and any other code is ignored.
    const std::string_view c = code;
    // Each branch returns after its one call, so an event never reaches two handlers. A new event
    // needs a line in this chain, or it is ignored.
    if (c == "SIGNUP") return signupEventCall(err, document);
    if (c == "CC") return online::callSlot(onCountryCode, err, document);
    // CR, JR, JRB and CRI share one handler, which is given the code to tell them apart.
    if (c == "CR") return callRoomEvent(err, code, document);
    if (c == "LOGIN_ALERT") return loginAlertEventCall(err, document);
    if (c == "SIGNOUT") return signoutEventCall(err, document);
    if (c == "JR") return callRoomEvent(err, code, document);
    if (c == "JRB") return callRoomEvent(err, code, document);
    if (c == "SR") return subscribeRoomEventCall(err, document);
    if (c == "USR") return unSubscribeRoomEventCall(err, document);
    if (c == "NU") return newUserJoinEventCall(err, document);
    if (c == "RU") return removeUserEventCall(err, document);
    // Codes are compared whole, so SENDCHATD is not mistaken for SENDCHAT. These three go to
    // sendEventCall, and the three without the final D go to reciveEventCall.
    if (c == "SENDCHATD" || c == "SENDMSGD" || c == "SENDOPERD")
        return sendEventCall(err, code, document);
    if (c == "SENDCHAT" || c == "SENDMSG" || c == "SENDOPER")
        return reciveEventCall(err, code, document);
    if (c == "GRP") return getRoomPropertyEventCall(err, document);
    if (c == "CRP") return changeRoomPropertyEventCall(err, document);
    if (c == "PT") return sendMoveEventCall(err, document);
    if (c == "PACK") return userPackEventCall(err, document);
    // STARTGAME and GS are two separate events with handlers of their own; do not merge them.
    if (c == "STARTGAME") return startGameEventCall(err, document);
    if (c == "GS") return gameStartEventCall(err, document);
    if (c == "STOPGAME") return stopGameEventCall(err, document);
    if (c == "GLM") return getLastMovesEventCall(err, document);
    if (c == "GUI") return getUserInfoEventCall(err, document);
    if (c == "GFI") return getFriendInfoEventCall(err, document);
    if (c == "GRUI") return getroomUserInfoEventCall(err, document);
    if (c == "CRI") return callRoomEvent(err, code, document);
    if (c == "SNTF") return sendNotificationToFriendEventCall(err, document);
    if (c == "GN") return getNotificationEventCall(err, document);
    if (c == "DN") return deleteNotificationEventCall(err, document);
    if (c == "OFN") return onlineFriendNotificationEventCall(err, document);
    // AWAY, REJOIN and CALLOFF are pushes from the server, so they can come without a request from
    // this device.
    if (c == "AWAY") return seatAwayEventCall(err, document);
    if (c == "REJOIN") return rejoinEventCall(err, document);
    if (c == "CALLOFF") return matchCalledOffEventCall(err, document);
    // The dice exchange in its order: the commitment arrives, the server answers the device's
    // seed, and the match end brings the reveal.
    if (c == "COMMIT") return diceCommitEventCall(err, document);
    if (c == "DSEED") return deviceSeedEventCall(err, document);
    if (c == "MATCHEND") return matchEndEventCall(err, document);
    if (c == "GMR") return matchRecordsEventCall(err, document);
    // SWITCH and UUI pass on only the text in msg, which is read from the top of the document and
    // not from data.
    if (c == "SWITCH")
        return online::callSlot(onSwitchRoom, err, online::stringMember(document, "msg"));
    if (c == "UUI")
        return online::callSlot(onUpdateUserInfoEvent, err, online::stringMember(document, "msg"));
}

// Empties the slots one by one, so a slot added to the header must be added here too, or its old
// listener would stay and could be called after its scene is gone. Setting a slot to null also
// destroys what its listener captured. Only the slots change: the room, the lists, the dice
// verdict and the connection stay as they are.
void SEngineIO::clearListeners() {
    onSignupDone = nullptr;
    onDisconnectUser = nullptr;
    onPhotoUpload = nullptr;
    onPhotoDownload = nullptr;
    onJoinRoomDone = nullptr;
    onSubscribeRoomDone = nullptr;
    onUnSubscribeRoomDone = nullptr;
    onGetCurrentRoomInfoDone = nullptr;
    onJoinRoomWithRoomIDDone = nullptr;
    onCreateRoomDone = nullptr;
    onUserJoinRoomDone = nullptr;
    onUserLeftRoomDone = nullptr;
    onSendChatDone = nullptr;
    onSendMsgDone = nullptr;
    onSendOperDone = nullptr;
    onSendPrivateChatDone = nullptr;
    onSendPrivateMsgDone = nullptr;
    onSendPrivateOperDone = nullptr;
    onChatRecive = nullptr;
    onMsgRecive = nullptr;
    onOperRecive = nullptr;
    onPrivateChatRecive = nullptr;
    onPrivateMsgRecive = nullptr;
    onPrivateOperRecive = nullptr;
    onGetRoomPropertyDone = nullptr;
    onChangeRoomPropertyDone = nullptr;
    onSendMove = nullptr;
    onUserPack = nullptr;
    onInternetOff = nullptr;
    onReceivedError = nullptr;
    onUpdateUserInfoEvent = nullptr;
    onGetLastMoveDone = nullptr;
    onStopGame = nullptr;
    onGetUserInfo = nullptr;
    onGetFriendInfo = nullptr;
    onMatchRecords = nullptr;
    onGetUserRoomInfo = nullptr;
    onCountryCode = nullptr;
    onSignoutDone = nullptr;
    onLoginAlert = nullptr;
    onSendNotificationToFriend = nullptr;
    onGetNotification = nullptr;
    onOnlineFriendNotification = nullptr;
    onDeleteNotification = nullptr;
    onGameStart = nullptr;
    onSwitchRoom = nullptr;
    onStartGame = nullptr;
    onSeatAway = nullptr;
    onRejoinMatch = nullptr;
    onMatchCalledOff = nullptr;
    onDiceChecked = nullptr;
}
