/*
 * Feeds small JSON texts to the record readers and checks the structs that come out. The common
 * rule is that a member counts only when its type is right: user, notification and account records
 * start fresh, so a bad member leaves a default, while a room is updated in place and keeps its
 * earlier value. The readers take a parsed document, which parse() supplies.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "online/OnlineRecordReader.h"
#include "online/SEngineIO.h"

namespace {

using Room = SEngineIO::roomInfo;
using User = SEngineIO::userInfo;

rapidjson::Document parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    // Catches a typing slip in a fixture, which could otherwise pass for the reader's handling of
    // bad input.
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

TEST(online_Records, FreshUserRecordsArePackedAndCopiesKeepTheFlag) {
    const User empty;
    EXPECT_TRUE(empty.pack);
    EXPECT_FALSE(empty.lock || empty.isJoin || empty.isSubscribe);
    EXPECT_EQ(empty.seatNo, 0);
    // The constructor takes no pack argument, so a full record begins packed just like an empty
    // one.
    const User full("Ann", "id1", true, false, true, "10.0.0.1", "4000", 3);
    EXPECT_TRUE(full.pack);
    EXPECT_EQ(full.userName, "Ann");
    EXPECT_EQ(full.uPort, "4000");
    EXPECT_EQ(full.seatNo, 3);
    User unpacked = full;
    // Set to the opposite of the default, since a copy or move that forgot the flag would come out
    // as true.
    unpacked.pack = false;
    const User copy = unpacked;
    const User moved = std::move(unpacked);
    EXPECT_FALSE(copy.pack);
    EXPECT_FALSE(moved.pack);
    const Room room;
    // -1 marks a room whose state has not been heard yet, as distinct from a state of 0.
    EXPECT_EQ(room.roomState, -1);
    EXPECT_EQ(room.noMaxUser, 0);
}

// The expected record is built with the full constructor, or as User() where nothing in the JSON
// is usable.
struct UserCase {
    const char* json;
    User expected;
};

TEST(online_Records, ReadsUsersAndTreatsMissingOrWrongTypedMembersAsEmpty) {
    // The lock is true only for the number 1, so 2 and the text "1" both read as unlocked. A port
    // must be a number and is kept as text: 5000 becomes "5000" and -12 becomes "-12", but the
    // text "80" is dropped. A seat of 1.5 is no whole number and reads as 0. Input that is not an
    // object gives an empty record.
    const std::vector<UserCase> cases = {
        {R"({"un":"Ann","id":"a1","ip":"1.2.3.4","port":5000,"isScrb":true,"isJoin":true,)"
         R"("lock":1,"sno":2})",
         User("Ann", "a1", true, true, true, "1.2.3.4", "5000", 2)},
        {R"({})", User()},
        {R"({"lock":0})", User()},
        {R"({"lock":2,"un":"Bo"})", User("Bo", "", false, false, false, "", "", 0)},
        {R"({"lock":"1","un":7,"id":null,"port":"80","isScrb":"true","isJoin":1,"sno":1.5})",
         User()},
        {R"({"port":-12})", User("", "", false, false, false, "", "-12", 0)},
        {R"([1,2])", User()},
        {R"("text")", User()},
        {R"(null)", User()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const User user = online::readUserInfo(parse(c.json));
        EXPECT_EQ(user.userName, c.expected.userName);
        EXPECT_EQ(user.userID, c.expected.userID);
        EXPECT_EQ(user.uIP, c.expected.uIP);
        EXPECT_EQ(user.uPort, c.expected.uPort);
        EXPECT_EQ(user.isSubscribe, c.expected.isSubscribe);
        EXPECT_EQ(user.isJoin, c.expected.isJoin);
        EXPECT_EQ(user.lock, c.expected.lock);
        EXPECT_EQ(user.seatNo, c.expected.seatNo);
        // No JSON member sets this flag, so it keeps the constructor's value in each case.
        EXPECT_TRUE(user.pack);
    }
}

TEST(online_Records, RoomKeepsReservedPropertiesOutOfTheMap) {
    Room room;
    // "maxUser" and "turnTimer" move from the property object into fields of their own, and the
    // counters "scnt", "jcnt" and "cnt" are dropped. The owner comes from "user_id", which is
    // copied and not taken out.
    online::readRoomInfo(
        parse(R"({"_id":"r9","gs":1,"autostart":true,"autopack":false,"usercount":3,"gst":0,)"
              R"("cturn":2,"property":{"maxUser":4,"turnTimer":30000,"scnt":1,"jcnt":2,)"
              R"("cnt":3,"m":"1","user_id":"owner"}})"),
        room);
    EXPECT_EQ(room.roomId, "r9");
    EXPECT_EQ(room.roomState, 1);
    EXPECT_TRUE(room.autostart);
    EXPECT_EQ(room.userCount, 3);
    EXPECT_EQ(room.currentTurn, 2);
    EXPECT_EQ(room.noMaxUser, 4);
    EXPECT_DOUBLE_EQ(room.turnTime, 30000);
    EXPECT_EQ(room.roomOwnerID, "owner");
    // "user_id" is not reserved, so it stays in the map beside "m".
    const SEngineIO::PropertyMap expected = {{"m", "1"}, {"user_id", "owner"}};
    EXPECT_EQ(room.property, expected);
}

TEST(online_Records, RoomKeepsFieldsTheEventDoesNotCarryOrCarriesWronglyTyped) {
    Room room;
    // Values unlike the defaults, so that a reset to the default would be noticed.
    room.roomId = "old";
    room.gameStartTime = 77;
    room.turnTime = 500;
    room.noMaxUser = 2;
    room.property = {{"t", "100"}};
    // The fixtures go into the same room one after another, so damage done by one would also show
    // in the next. Text does not pass for a number here: "gst":"12" leaves 77 and "maxUser":"4"
    // leaves 2. The third one has a real property object, so it repeats "t" for the check below to
    // hold.
    const char* fixtures[] = {
        R"({})",
        R"({"gs":"1","gst":null,"usercount":2.5,"property":"none"})",
        R"({"gst":"12","property":{"maxUser":"4","turnTimer":null,"t":"100"}})",
        R"([])",
    };
    for (const char* json : fixtures) {
        SCOPED_TRACE(json);
        online::readRoomInfo(parse(json), room);
        EXPECT_EQ(room.roomId, "old");
        EXPECT_EQ(room.roomState, -1);
        EXPECT_EQ(room.gameStartTime, 77);
        EXPECT_DOUBLE_EQ(room.turnTime, 500);
        EXPECT_EQ(room.noMaxUser, 2);
        EXPECT_EQ(room.property.at("t"), "100");
    }
}

TEST(online_Records, NonTextPropertiesAreLeftOut) {
    // "b", "c" and "d" go because they are not text; "cnt" is text but goes because its name is
    // reserved.
    const auto map =
        online::readProperties(parse(R"({"a":"x","b":5,"c":null,"d":{"e":"f"},"cnt":"9"})"));
    EXPECT_EQ(map, (SEngineIO::PropertyMap{{"a", "x"}}));
    EXPECT_TRUE(online::readProperties(parse("[\"a\"]")).empty());
}

TEST(online_Records, ReadsNotificationsAccountsAndMoves) {
    const auto note = online::readNotificationData(
        parse(R"({"property":{"msg":"join me"},"senderId":"s1","nid":"n1","receiverId":"r1"})"));
    EXPECT_EQ(note.msg, "join me");
    EXPECT_EQ(note.senderId, "s1");
    EXPECT_EQ(note.nid, "n1");
    EXPECT_EQ(note.receiverId, "r1");
    // With a property that is no object there is nowhere to find "msg", and a numeric "nid" is not
    // turned into text, unlike a port.
    const auto bare = online::readNotificationData(parse(R"({"property":"x","nid":3})"));
    EXPECT_EQ(bare.msg, "");
    EXPECT_EQ(bare.nid, "");

    const auto account = online::readUserData(
        parse(R"({"uname":"Cy","_id":"c1","ip":"9.9.9.9","port":81,"pushid":"p"})"));
    EXPECT_EQ(account.userName, "Cy");
    EXPECT_EQ(account.userID, "c1");
    EXPECT_EQ(account.uPort, "81");
    EXPECT_EQ(account.pushID, "p");

    const User mover("Di", "d1", true, true, true, "", "", 2);
    // The JSON supplies only the move text; the player is the one the caller passes in.
    const auto move = online::readLastMoveData(parse(R"({"ms":"3:12","cturn":1})"), mover);
    EXPECT_EQ(move.moveString, "3:12");
    EXPECT_EQ(move.user.userID, "d1");
    EXPECT_EQ(online::readLastMoveData(parse(R"({"ms":[1]})"), mover).moveString, "");
}

}  // namespace
