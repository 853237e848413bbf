// Room snapshots and room events.
#include <algorithm>

#include "online/JsonMember.h"
#include "online/OnlineRecordReader.h"
#include "online/SEngineIO.h"
#include "online/SlotCall.h"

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
            userInfo user = online::intMember(*seat, "lock").value_or(0) == 1
                                ? online::readUserInfo(*seat)
                                : userInfo{};
            user.seatNo = static_cast<int>(seatList_.size()) + 1;
            seatList_.push_back(std::move(user));
        }
        joinList_.clear();
        const auto* joined = online::findMember(*data, "join");
        if (joined && joined->IsArray()) {
            for (const auto& element : joined->GetArray()) {
                userInfo user = online::readUserInfo(element);
                user.seatNo = static_cast<int>(seatList_.size());
                joinList_.push_back(std::move(user));
            }
        }
    }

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

// Seat changes inside a room ("SR", "USR", "NU", "RU") are read together with the room
// requests; until then they leave the room as the last snapshot drew it.
void SEngineIO::subscribeRoomEventCall(int, const Document&) {}
void SEngineIO::unSubscribeRoomEventCall(int, const Document&) {}
void SEngineIO::newUserJoinEventCall(int, const Document&) {}
void SEngineIO::removeUserEventCall(int, const Document&) {}

void SEngineIO::getRoomPropertyEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data) return;
    room_.property = online::readProperties(*data);
    online::callSlot(onGetRoomPropertyDone, err, room_);
}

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
    if (online::hasMember(document, "data")) online::callSlot(onGetUserRoomInfo, err, userData_);
}
