#pragma once

#include <rapidjson/document.h>

#include "online/SEngineIO.h"

// The records read from the server's JSON. Anything that is not an object, and any member that
// is missing or of another type, reads as the record's empty value.
namespace online {

// "un", "id", "isScrb", "isJoin", "lock" (integer 1 means occupied), "ip", "port" (integer,
// kept as decimal text) and "sno"; for a computer player ("bot" 1) also "pic" and "lvl".
SEngineIO::userInfo readUserInfo(const rapidjson::Value& user);

// Overwrites only the fields the room object carries ("_id", "gs", "autostart", "autopack",
// "usercount", "gst", "cturn", "property"); a "property" object also replaces the property map.
void readRoomInfo(const rapidjson::Value& data, SEngineIO::roomInfo& room);

// The text members of a property object, without the reserved names the room keeps apart.
SEngineIO::PropertyMap readProperties(const rapidjson::Value& properties);

// "uname", "_id", "ip", "port", "pushid" of an account.
SEngineIO::userData readUserData(const rapidjson::Value& account);

// "property"/"msg", "senderId", "nid", "receiverId".
SEngineIO::notificationData readNotificationData(const rapidjson::Value& notification);

// "ms", with the seat record of whoever made the move.
SEngineIO::lastMoveData readLastMoveData(const rapidjson::Value& move,
                                         const SEngineIO::userInfo& mover);

}  // namespace online
