// Room snapshots and room events.
#include <algorithm>
#include <optional>

#include "app/GameController.h"
#include "online/JsonMember.h"
#include "online/OnlineRecordReader.h"
#include "online/RequestData.h"
#include "online/SEngineIO.h"
#include "online/SlotCall.h"

namespace {

// "maxUser" and "turnTimer" first, so that a caller's pair of the same name replaces them.
picojson::object roomProperties(int noMaxUser, double turnTime,
                                const SEngineIO::PropertyMap& properties) {
    picojson::object property;
    property["maxUser"] = online::numberText(noMaxUser);
    property["turnTimer"] = online::turnTimeText(turnTime);
    for (const auto& [name, value] : properties) property[name] = picojson::value(value);
    return property;
}

}  // namespace

// Does nothing, and calls no listener, unless the connection state is 2 and the local user's
// record is not marked as joined. The room's own settings travel in the nested "property" object,
// the other options beside it.
void SEngineIO::createRoom(int noMaxUser, double turnTime, bool isJoinRoom, bool isSubscribe,
                           bool autopack, bool autostart, int userCount, int gameStartTime,
                           const PropertyMap& properties, const std::string& preRoomCode) {
    if (connectionState_ != 2 || getLocalUserInfo(getUserID()).isJoin) return;
    picojson::object data;
    data["isJoinRoom"] = online::flagText(isJoinRoom);
    data["isSubscribe"] = online::flagText(isSubscribe);
    data["pre_room_code"] = picojson::value(preRoomCode);
    data["autopack"] = online::flagText(autopack);
    data["autostart"] = online::flagText(autostart);
    data["usercount"] = online::numberText(userCount);
    data["gst"] = online::numberText(gameStartTime);
    data["property"] = picojson::value(roomProperties(noMaxUser, turnTime, properties));
    emit("CR", online::serializeRequest(data));
}

// Has the same two conditions as createRoom. No room is named: the request carries only the
// properties wanted.
void SEngineIO::joinRoom(int noMaxUser, double turnTime, bool isSubscribe, bool isJoinPlay,
                         const PropertyMap& properties) {
    if (connectionState_ != 2 || getLocalUserInfo(getUserID()).isJoin) return;
    picojson::object data;
    data["isSubscribe"] = online::flagText(isSubscribe);
    data["isJoinPlay"] = online::flagText(isJoinPlay);
    data["property"] = picojson::value(roomProperties(noMaxUser, turnTime, properties));
    emit("JR", online::serializeRequest(data));
}

void SEngineIO::joinRoomWithRoomID(const std::string& roomId, const std::string& roomCode,
                                   bool isSubscribe) {
    picojson::object data;
    data["isSubscribe"] = online::flagText(isSubscribe);
    // A room code takes precedence and the id is then left out, so the request names the room in
    // exactly one way.
    if (!roomCode.empty())
        data["room_code"] = picojson::value(roomCode);
    else
        data["roomId"] = picojson::value(roomId);
    emit("JRB", online::serializeRequest(data));
}

// Only sends the request. The local seats and joined users stay as they are until an event handler
// such as removeUserEventCall changes them.
void SEngineIO::leaveRoom() {
    picojson::object data;
    data["roomId"] = picojson::value(room_.roomId);
    emit("RU", online::serializeRequest(data));
}

// Sends just the pairs given; unlike roomProperties it adds no "maxUser" or "turnTimer".
void SEngineIO::changeRoomProperty(const PropertyMap& properties) {
    picojson::object property;
    for (const auto& [name, value] : properties) property[name] = picojson::value(value);
    picojson::object data;
    data["roomId"] = picojson::value(room_.roomId);
    data["property"] = picojson::value(property);
    emit("CRP", online::serializeRequest(data));
}

// Rebuilds the room, its seats and its joined users from a snapshot, then tells the one listener
// that belongs to the event code. The seats and noMaxUser are reset before err is looked at, so a
// failed answer leaves no seats, while joinList_ keeps its earlier content.
void SEngineIO::callRoomEvent(int err, const std::string& code, const Document& document) {
    seatList_.clear();
    room_.noMaxUser = 0;
    const auto* data = online::findMember(document, "data");
    if (err == 0 && data && data->IsObject()) {
        online::readRoomInfo(*data, room_);
        // A room cannot list more seats than it has members; this bounds a hostile "maxUser".
        const int seats = std::min<int>(room_.noMaxUser, static_cast<int>(data->MemberCount()));
        for (int i = 1; i <= seats; ++i) {
            const auto* seat = online::findMember(*data, ("u" + std::to_string(i)).c_str());
            if (!seat || !online::hasMember(*seat, "lock")) continue;
            // A "lock" of 1 marks a taken seat. Any other value still adds a blank record, so the
            // free seat keeps its place in the list and the seats after it do not shift.
            userInfo user = online::intMember(*seat, "lock").value_or(0) == 1
                                ? online::readUserInfo(*seat)
                                : userInfo{};
            // Numbers follow the list and not the key: if "u2" is missing, "u3" becomes seat 2. So
            // after a snapshot the seat number is always the list position plus one, which seatAt
            // relies on.
            user.seatNo = static_cast<int>(seatList_.size()) + 1;
            seatList_.push_back(std::move(user));
        }
        joinList_.clear();
        const auto* joined = online::findMember(*data, "join");
        if (joined && joined->IsArray()) {
            for (const auto& element : joined->GetArray()) {
                userInfo user = online::readUserInfo(element);
                // Every joined user gets the number of seats as seatNo, for example 4 in a room of
                // four, so this value does not tell them apart.
                user.seatNo = static_cast<int>(seatList_.size());
                joinList_.push_back(std::move(user));
            }
        }
    }

    // Codes without a branch, such as "REJOIN", refresh the lists silently. Only the "CR" listener
    // also receives the whole document.
    if (code == "CR") {
        online::callSlot(onCreateRoomDone, err, room_, seatList_, document);
    } else if (code == "JR") {
        online::callSlot(onJoinRoomDone, err, room_, seatList_);
    } else if (code == "JRB") {
        online::callSlot(onJoinRoomWithRoomIDDone, err, room_, seatList_);
    } else if (code == "CRI") {
        online::callSlot(onGetCurrentRoomInfoDone, err, room_, seatList_);
    }
}

namespace {

// The seat a 1-based seat number names, or null.
SEngineIO::userInfo* seatAt(SEngineIO::Seats& seats, const std::optional<int>& seatNo) {
    // The empty optional is tested first, so the comparisons and the index read a real value. With
    // four seats, 1 to 4 are accepted and give positions 0 to 3.
    if (!seatNo || *seatNo < 1 || *seatNo > static_cast<int>(seats.size())) return nullptr;
    return &seats[static_cast<std::size_t>(*seatNo - 1)];
}

// A seat taken by the event's user; pack is the seat's own and stays.
void fillSeat(SEngineIO::userInfo& seat, const rapidjson::Value& data, int seatNo) {
    const SEngineIO::userInfo user = online::readUserInfo(data);
    seat.userName = user.userName;
    seat.userID = user.userID;
    seat.isSubscribe = user.isSubscribe;
    seat.isJoin = user.isJoin;
    // The number comes from the caller, not from the record read above, and replaces the 0 that
    // clearSeat leaves in an emptied seat.
    seat.seatNo = seatNo;
    seat.lock = true;
    seat.uIP = user.uIP;
    seat.uPort = user.uPort;
    seat.computerPicture = user.computerPicture;
    seat.computerLevel = user.computerLevel;
}

// Blanks the record but leaves it in the list, so the other seats keep their positions. With
// number 0 it is no longer found by getIndexAtVector under its old number, while seatAt still
// reaches it by position and can have it filled again.
void clearSeat(SEngineIO::userInfo& seat) {
    seat.seatNo = 0;
    seat.userName.clear();
    seat.userID.clear();
    seat.uIP.clear();
    seat.isSubscribe = false;
    seat.isJoin = false;
    seat.lock = false;
    seat.computerPicture.clear();
    seat.computerLevel = 0;
}

}  // namespace

void SEngineIO::subscribeRoomEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data || !online::hasMember(*data, "id") || !online::hasMember(*data, "sno")) {
        // An event without a user or seat still reports err, with the seats unchanged. A seat
        // number outside the list, by contrast, ends below without a call.
        online::callSlot(onSubscribeRoomDone, err, room_, seatList_);
        return;
    }
    const auto seatNo = online::intMember(*data, "sno");
    userInfo* seat = seatAt(seatList_, seatNo);
    if (!seat) return;
    fillSeat(*seat, *data, *seatNo);
    online::callSlot(onSubscribeRoomDone, err, room_, seatList_);
}

// Moves a user from a seat back to the joined users. The listener is called in every case, even
// when no seat matched and nothing changed.
void SEngineIO::unSubscribeRoomEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (data && online::hasMember(*data, "id") && online::hasMember(*data, "sno")) {
        if (userInfo* seat = seatAt(seatList_, online::intMember(*data, "sno"))) {
            clearSeat(*seat);
            seat->uPort.clear();
            // Read from the event, because the seat's own record has just been cleared.
            userInfo user = online::readUserInfo(*data);
            user.seatNo = static_cast<int>(seatList_.size());
            joinList_.push_back(std::move(user));
        }
    }
    online::callSlot(onUnSubscribeRoomDone, err, room_, seatList_);
}

// A newcomer either takes a seat or becomes a joined user. A subscriber whose seat number is
// missing or out of range falls through to the second case, which needs "isJoin" to be true.
void SEngineIO::newUserJoinEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data) return;
    const auto seatNo = online::intMember(*data, "sno");
    if (online::hasMember(*data, "sno") && online::boolMember(*data, "isScrb")) {
        if (userInfo* seat = seatAt(seatList_, seatNo)) {
            fillSeat(*seat, *data, *seatNo);
            online::callSlot(onUserJoinRoomDone, err, *seatNo, *seat);
            return;
        }
    }
    if (!online::boolMember(*data, "isJoin")) return;
    userInfo user = online::readUserInfo(*data);
    user.seatNo = static_cast<int>(seatList_.size());
    // Pushed as a copy and not moved, because the listener call below still needs the record.
    joinList_.push_back(user);
    online::callSlot(onUserJoinRoomDone, err, seatNo.value_or(0), user);
}

// Handles two kinds of leaving: "sno" -1 means a joined user without a seat, found by id, and 1 or
// more means a seat, found by its number. A missing "sno" is ignored.
void SEngineIO::removeUserEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data || !online::hasMember(*data, "sno")) return;
    const auto seatNo = online::intMember(*data, "sno");
    const std::string id = online::stringMember(*data, "id");
    const auto joined = std::find_if(joinList_.begin(), joinList_.end(),
                                     [&](const userInfo& user) { return user.userID == id; });
    if (seatNo == -1) {
        if (joined == joinList_.end()) return;
        // Here the listener runs before the entry is erased, so it still finds the user in
        // joinList_. For a seat the order is reversed: the seat is emptied first.
        online::callSlot(onUserLeftRoomDone, err, -1, *joined);
        // Looked up again: the listener ran in between.
        const auto still = std::find_if(joinList_.begin(), joinList_.end(),
                                        [&](const userInfo& user) { return user.userID == id; });
        if (still != joinList_.end()) joinList_.erase(still);
        return;
    }
    // Emptied seats carry seat number 0, so 0 would name whichever was emptied first.
    if (!seatNo || *seatNo < 1) return;
    const int index = getIndexAtVector(seatList_, *seatNo);
    if (index < 0) return;
    userInfo& seat = seatList_[static_cast<std::size_t>(index)];
    // A copy, because clearSeat wipes the name and id that the id check and the listener below
    // need.
    const userInfo leaving = seat;
    clearSeat(seat);
    // The iterator from the search above is still valid, as nothing has changed joinList_ since. A
    // user present in both lists is removed from both.
    if (joined != joinList_.end()) joinList_.erase(joined);
    // When the player who left is the local one, the room is marked with state -1 before the
    // listener runs.
    if (leaving.userID == GameController::getInstance()->getStringForKey("userID", ""))
        room_.roomState = -1;
    online::callSlot(onUserLeftRoomDone, err, *seatNo, leaving);
}

void SEngineIO::getRoomPropertyEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data) return;
    // Replaces the whole map, whatever err says.
    room_.property = online::readProperties(*data);
    online::callSlot(onGetRoomPropertyDone, err, room_);
}

// Reports a change only on success and only if the old properties are present; missing new ones
// become an empty map. The stored room_.property is not touched here.
void SEngineIO::changeRoomPropertyEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (err != 0 || !data) return;
    const auto* oldProperty = online::findMember(*data, "oldProperty");
    if (!oldProperty) return;
    const auto* changed = online::findMember(*data, "changedProperty");
    PropertyMap changedMap = changed ? online::readProperties(*changed) : PropertyMap{};
    online::callSlot(onChangeRoomPropertyDone, 0, online::readProperties(*oldProperty),
                     std::move(changedMap), document);
}

void SEngineIO::getroomUserInfoEventCall(int err, const Document& document) {
    // The listener gets the stored userData_; the event's own "data" is only checked for presence.
    if (online::hasMember(document, "data")) online::callSlot(onGetUserRoomInfo, err, userData_);
}
