// In-room messages, moves and game control.

#include <algorithm>

#include "online/JsonMember.h"
#include "online/OnlineRecordReader.h"
#include "online/RequestData.h"
#include "online/SEngineIO.h"
#include "online/SlotCall.h"

namespace {

// Position of an event code in the "SENDCHAT", "SENDMSG", "SENDOPER" family, with or without
// the "D" of the confirmations.
int messageKind(const std::string& code) {
    // Searching backwards from index 0 can match only at index 0, so rfind is a prefix test here
    // and the confirmation's trailing letter does not matter.
    if (code.rfind("SENDCHAT", 0) == 0) return 0;
    if (code.rfind("SENDMSG", 0) == 0) return 1;
    // Any other code counts as an operation, so the result is always 0, 1 or 2 and can index the
    // three columns of the slot tables below without a check.
    return 2;
}

}  // namespace

namespace {

// Builds the fields that normal, private and operation messages share. "receiverId" is always
// present: a "NORMAL" message carries it as an empty text rather than leaving it out.
picojson::object messageRequest(const std::string& type, const std::string& receiverId,
                                const std::string& roomId, const std::string& msg) {
    picojson::object data;
    data["type"] = picojson::value(type);
    data["receiverId"] = picojson::value(receiverId);
    data["roomId"] = picojson::value(roomId);
    data["msg"] = picojson::value(msg);
    return data;
}

}  // namespace

void SEngineIO::sendMsg(const std::string& msg) {
    emit("SENDMSG", online::serializeRequest(messageRequest("NORMAL", "", room_.roomId, msg)));
}

void SEngineIO::sendPrivateMsg(const std::string& receiverId, const std::string& msg) {
    emit("SENDMSG",
         online::serializeRequest(messageRequest("PRIVATE", receiverId, room_.roomId, msg)));
}

// An operation is a normal message with one more field, "oper", so it starts from the same builder
// and differs otherwise only in the event name.
void SEngineIO::sendOper(const std::string& oper, const std::string& msg) {
    picojson::object data = messageRequest("NORMAL", "", room_.roomId, msg);
    data["oper"] = picojson::value(oper);
    emit("SENDOPER", online::serializeRequest(data));
}

void SEngineIO::startGame(int sf, bool isUser) {
    picojson::object data;
    data["sf"] = online::numberText(sf);
    data["isUser"] = online::flagText(isUser);
    data["roomId"] = picojson::value(room_.roomId);
    emit("STARTGAME", online::serializeRequest(data));
}

void SEngineIO::stopGame() {
    picojson::object data;
    data["roomId"] = picojson::value(room_.roomId);
    emit("STOPGAME", online::serializeRequest(data));
}

void SEngineIO::sendMove(bool pack, bool isNextTurn, bool isTimerReset, const std::string& ms) {
    picojson::object data;
    data["roomId"] = picojson::value(room_.roomId);
    data["uid"] = picojson::value(getUserID());
    // The seat number comes from the player's own record, which getLocalUserInfo looks for among
    // the seats first and then among the joined users.
    data["sno"] = online::numberText(getLocalUserInfo(getUserID()).seatNo);
    data["ms"] = picojson::value(ms);
    data["isTimerReset"] = online::flagText(isTimerReset);
    data["pack"] = online::flagText(pack);
    data["isNextTurn"] = online::flagText(isNextTurn);
    emit("SM", online::serializeRequest(data));
}

// Reports the outcome of a sent message to one of six listeners. The message type picks the row
// and the event code the column: "SENDMSGD" with type "PRIVATE" gives row 1, column 1, which is
// onSendPrivateMsgDone. Without both "msg" and "type" nobody is called.
void SEngineIO::sendEventCall(int err, const std::string& code, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data || !online::hasMember(*data, "msg") || !online::hasMember(*data, "type")) return;
    const std::string type = online::stringMember(*data, "type");
    // The table holds addresses, so building it on each call copies no listener; the order of its
    // columns must match messageKind.
    std::function<void(int)>* slots[2][3] = {
        {&onSendChatDone, &onSendMsgDone, &onSendOperDone},
        {&onSendPrivateChatDone, &onSendPrivateMsgDone, &onSendPrivateOperDone}};
    const int row = type == "NORMAL" ? 0 : type == "PRIVATE" ? 1 : -1;
    // An unknown type has no row, so this return must stay ahead of the table lookup.
    if (row < 0) return;
    auto& slot = *slots[row][messageKind(code)];
    online::callSlot(slot, err);
}

// Delivers a message from the room, choosing the listener by the same row and column scheme as
// sendEventCall. A sender found in neither user list still reaches the listener, as a record with
// only the user id filled in.
void SEngineIO::reciveEventCall(int err, const std::string& code, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data || !online::hasMember(*data, "msg") || !online::hasMember(*data, "type")) return;
    const std::string type = online::stringMember(*data, "type");
    std::function<void(int, userInfo, std::string)>* slots[2][3] = {
        {&onChatRecive, &onMsgRecive, &onOperRecive},
        {&onPrivateChatRecive, &onPrivateMsgRecive, &onPrivateOperRecive}};
    const int row = type == "NORMAL" ? 0 : type == "PRIVATE" ? 1 : -1;
    if (row < 0) return;
    auto& slot = *slots[row][messageKind(code)];
    online::callSlot(slot, err, getLocalUserInfo(online::stringMember(*data, "senderId")),
                     online::stringMember(*data, "msg"));
}

void SEngineIO::sendMoveEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    // Runs ahead of the listener check below, so a successful move is witnessed even while nobody
    // listens to onSendMove.
    if (data && err == 0) witnessMove(*data);
    if (!data || !onSendMove) return;
    // A missing, zero or negative turn becomes 1. Emptied seats carry number 0, so this also keeps
    // them from being matched in the loop below.
    const int current = std::max(1, online::intMember(*data, "cturn").value_or(1));
    const int next = std::max(1, online::intMember(*data, "nturn").value_or(1));
    const double remaining = online::doubleMember(*data, "rt").value_or(0.0);
    // The last matching seat wins; with none matching, the first seat stands in.
    userInfo mover = seatList_.empty() ? userInfo{} : seatList_.front();
    // Copied before the loop changes mover, so both start from the first seat. With seats 1, 2 and
    // 3, "cturn" 2 and "nturn" 9, mover ends as seat 2 and nextUser stays seat 1.
    userInfo nextUser = mover;
    for (const auto& seat : seatList_) {
        if (seat.seatNo == current) mover = seat;
        if (seat.seatNo == next) nextUser = seat;
    }
    online::callSlot(onSendMove, err, remaining, mover, nextUser, online::stringMember(*data, "ms"),
                     online::stringMember(*data, "cd"));
}

void SEngineIO::userPackEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data) return;
    // A position in the seat list, counted from 0.
    const auto position = online::intMember(*data, "sno");
    if (!position || *position < 0 || *position >= static_cast<int>(seatList_.size())) return;
    // A reference, so that the new pack state is kept in seatList_ and not just in what the
    // listener receives. It is stored whatever err says.
    userInfo& seat = seatList_[static_cast<std::size_t>(*position)];
    seat.pack = online::boolMember(*data, "pack");
    online::callSlot(onUserPack, err, seat);
}

// Replaces the stored history only when the answer holds an "ms" array. Otherwise the earlier
// history stays and is what the listener gets, together with err.
void SEngineIO::getLastMovesEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    const auto* moves = data ? online::findMember(*data, "ms") : nullptr;
    if (moves && moves->IsArray()) {
        moveHistory_.clear();
        for (const auto& move : moves->GetArray()) {
            const auto position = online::intMember(move, "cturn");
            // The value indexes seatList_, so an entry outside 0 to size - 1 is skipped and the
            // history can be shorter than the array received.
            if (!position || *position < 0 || *position >= static_cast<int>(seatList_.size()))
                continue;
            moveHistory_.push_back(
                online::readLastMoveData(move, seatList_[static_cast<std::size_t>(*position)]));
        }
    }
    online::callSlot(onGetLastMoveDone, err, moveHistory_);
}

// The text is read from the top level of the document, not from "data" as in the other handlers
// here.
void SEngineIO::startGameEventCall(int err, const Document& document) {
    online::callSlot(onStartGame, err, online::stringMember(document, "msg"));
}

void SEngineIO::gameStartEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data) return;
    online::callSlot(onGameStart, err, online::doubleMember(*data, "timeToStart").value_or(0.0));
}

// Only the presence of "data" matters; its content is not read.
void SEngineIO::stopGameEventCall(int err, const Document& document) {
    if (online::hasMember(document, "data")) online::callSlot(onStopGame, err);
}
