/*
 * Maps the server's JSON objects onto the SEngineIO record types. Most readers build a new value,
 * with defaults for what is missing, but readRoomInfo() updates an existing room in place, so that
 * a partial object leaves the other fields as they were. It also calls readProperties() to rebuild
 * the room's property map without the reserved names.
 */
#include "online/OnlineRecordReader.h"

#include <array>
#include <string_view>

#include "online/JsonMember.h"

namespace online {
namespace {

// Room sizes and the turn time have fields of their own; the counters are the server's.
constexpr std::array<std::string_view, 5> kReservedProperties = {"maxUser", "turnTimer", "scnt",
                                                                 "jcnt", "cnt"};

// Compares whole names with case: "cnt" is reserved, "Cnt" and "count" are not.
bool isReserved(std::string_view name) {
    for (const auto reserved : kReservedProperties)
        if (reserved == name) return true;
    return false;
}

// A missing port gives an empty text, not "0", so it stays distinct from a port sent as 0.
std::string portText(const rapidjson::Value& object, const char* name) {
    const auto port = intMember(object, name);
    return port ? std::to_string(*port) : std::string{};
}

}  // namespace

// A missing "sno" gives seat 0, which lies outside the 1..4 range of real seats.
SEngineIO::userInfo readUserInfo(const rapidjson::Value& user) {
    SEngineIO::userInfo info(stringMember(user, "un"), stringMember(user, "id"),
                             boolMember(user, "isScrb"), boolMember(user, "isJoin"),
                             intMember(user, "lock").value_or(0) == 1, stringMember(user, "ip"),
                             portText(user, "port"), intMember(user, "sno").value_or(0));
    // For a person "pic" and "lvl" are not read even if sent, so the computer fields keep their
    // defaults.
    if (intMember(user, "bot").value_or(0) == 1) {
        info.computerPicture = stringMember(user, "pic");
        info.computerLevel = intMember(user, "lvl").value_or(0);
    }
    return info;
}

void readRoomInfo(const rapidjson::Value& data, SEngineIO::roomInfo& room) {
    if (!data.IsObject()) return;
    // Two kinds of guard are at work: the integers are written when they read as integers, while
    // texts and flags are written whenever the member is present, whatever its type.
    if (hasMember(data, "_id")) room.roomId = stringMember(data, "_id");
    if (const auto state = intMember(data, "gs")) room.roomState = *state;
    if (hasMember(data, "autostart")) room.autostart = boolMember(data, "autostart");
    if (hasMember(data, "autopack")) room.autopack = boolMember(data, "autopack");
    if (const auto count = intMember(data, "usercount")) room.userCount = *count;
    if (const auto start = intMember(data, "gst")) room.gameStartTime = *start;
    if (const auto turn = intMember(data, "cturn")) room.currentTurn = *turn;

    const auto* property = findMember(data, "property");
    // An update without a property object ends here and leaves the seat count, owner, turn time
    // and map alone.
    if (!property || !property->IsObject()) return;
    if (const auto seats = intMember(*property, "maxUser")) room.noMaxUser = *seats;
    // prepareRejoinedMatch() takes a non-empty owner as the mark of a private room. The name is
    // not reserved, so a text "user_id" also stays in the property map.
    if (hasMember(*property, "user_id")) room.roomOwnerID = stringMember(*property, "user_id");
    if (const auto turnTime = doubleMember(*property, "turnTimer")) room.turnTime = *turnTime;
    // The map is replaced, not merged: a property missing from the new object is gone afterwards,
    // unlike the fields above.
    room.property = readProperties(*property);
}

SEngineIO::PropertyMap readProperties(const rapidjson::Value& properties) {
    SEngineIO::PropertyMap map;
    if (!properties.IsObject()) return map;
    for (const auto& member : properties.GetObject()) {
        // The view points into the JSON document, so the name is copied when it becomes a key.
        // From {"maxUser":"4","a":"x","b":5} only "a" is kept: the first is reserved and the last
        // is not text.
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        // Properties are text by contract; another type would only be misread.
        if (isReserved(name) || !member.value.IsString()) continue;
        map[std::string(name)] =
            std::string(member.value.GetString(), member.value.GetStringLength());
    }
    return map;
}

SEngineIO::userData readUserData(const rapidjson::Value& account) {
    // The values are matched to the record's fields by position, so this order must follow the
    // declaration of userData.
    return {stringMember(account, "uname"), stringMember(account, "_id"),
            stringMember(account, "ip"), portText(account, "port"),
            stringMember(account, "pushid")};
}

SEngineIO::notificationData readNotificationData(const rapidjson::Value& notification) {
    std::string msg;
    // "msg" sits one level down, and findMember() returns a null pointer without "property", which
    // must not be dereferenced; the message then stays empty.
    if (const auto* property = findMember(notification, "property"))
        msg = stringMember(*property, "msg");
    return {std::move(msg), stringMember(notification, "senderId"),
            stringMember(notification, "nid"), stringMember(notification, "receiverId")};
}

SEngineIO::lastMoveData readLastMoveData(const rapidjson::Value& move,
                                         const SEngineIO::userInfo& mover) {
    // The move object supplies just the text; who moved comes from the caller, which must pass the
    // matching seat record.
    return {stringMember(move, "ms"), mover};
}

}  // namespace online
