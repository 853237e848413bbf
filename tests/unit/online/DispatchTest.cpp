/*
 * Passes server events to the online client one at a time and checks which callback slot runs,
 * with what values, and what state stays behind. A test fills slots on io, hands a JSON envelope
 * to receive, then compares what the slots recorded and what getters such as seatList and
 * getUserID return. The expectations follow receive directly, so an answer must have reached its
 * slot before that call returns. Room tests load kSnapshot first, because sender names, seats and
 * the kept room id all come from the room loaded last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineTestSupport.h"

namespace {

using Room = SEngineIO::roomInfo;
using Seats = SEngineIO::Seats;
using User = SEngineIO::userInfo;

// Recorder for the routing tests. The slots it installs capture this fixture, so none of them may
// run after it is gone.
class online_Dispatch : public OnlineTest {
  protected:
    // Installs every slot that an incoming event can reach, each writing its name down.
    void listenToAll() {
        // The inner lambda takes any argument list and ignores it, so one recorder fits slots of
        // quite different signatures. Only the name pointer is kept, which is enough because the
        // callers pass string literals.
        auto note = [this](const char* name) {
            return [this, name](auto&&...) { calls.push_back(name); };
        };
        io->onSignupDone = note("onSignupDone");
        io->onJoinRoomDone = note("onJoinRoomDone");
        io->onSubscribeRoomDone = note("onSubscribeRoomDone");
        io->onUnSubscribeRoomDone = note("onUnSubscribeRoomDone");
        io->onGetCurrentRoomInfoDone = note("onGetCurrentRoomInfoDone");
        io->onJoinRoomWithRoomIDDone = note("onJoinRoomWithRoomIDDone");
        io->onCreateRoomDone = note("onCreateRoomDone");
        io->onUserJoinRoomDone = note("onUserJoinRoomDone");
        io->onUserLeftRoomDone = note("onUserLeftRoomDone");
        io->onSendChatDone = note("onSendChatDone");
        io->onSendMsgDone = note("onSendMsgDone");
        io->onSendOperDone = note("onSendOperDone");
        io->onSendPrivateChatDone = note("onSendPrivateChatDone");
        io->onSendPrivateMsgDone = note("onSendPrivateMsgDone");
        io->onSendPrivateOperDone = note("onSendPrivateOperDone");
        io->onChatRecive = note("onChatRecive");
        io->onMsgRecive = note("onMsgRecive");
        io->onOperRecive = note("onOperRecive");
        io->onPrivateChatRecive = note("onPrivateChatRecive");
        io->onPrivateMsgRecive = note("onPrivateMsgRecive");
        io->onPrivateOperRecive = note("onPrivateOperRecive");
        io->onGetRoomPropertyDone = note("onGetRoomPropertyDone");
        io->onChangeRoomPropertyDone = note("onChangeRoomPropertyDone");
        io->onSendMove = note("onSendMove");
        io->onUserPack = note("onUserPack");
        io->onUpdateUserInfoEvent = note("onUpdateUserInfoEvent");
        io->onGetLastMoveDone = note("onGetLastMoveDone");
        io->onStopGame = note("onStopGame");
        io->onGetUserInfo = note("onGetUserInfo");
        io->onGetFriendInfo = note("onGetFriendInfo");
        io->onGetUserRoomInfo = note("onGetUserRoomInfo");
        io->onCountryCode = note("onCountryCode");
        io->onSignoutDone = note("onSignoutDone");
        io->onLoginAlert = note("onLoginAlert");
        io->onSendNotificationToFriend = note("onSendNotificationToFriend");
        io->onGetNotification = note("onGetNotification");
        io->onOnlineFriendNotification = note("onOnlineFriendNotification");
        io->onDeleteNotification = note("onDeleteNotification");
        io->onGameStart = note("onGameStart");
        io->onSwitchRoom = note("onSwitchRoom");
        io->onStartGame = note("onStartGame");
    }
    // Slot names in the order they were called, so a second or wrong call shows up as well as a
    // lacking one.
    std::vector<std::string> calls;
};

// Comparing the whole list with a single name checks two things at once: the expected slot ran
// exactly once, and no other installed slot ran with it.
TEST_F(online_Dispatch, EachCodeReachesItsSlot) {
    listenToAll();
    // For the SEND codes the slot depends on "type" as well as on the code: SENDMSGD with PRIVATE
    // goes to onSendPrivateMsgDone, while SENDMSG with NORMAL goes to onMsgRecive. The final D
    // separates the answer to one's own sending from a message that comes in.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"en":"SIGNUP","data":{"_id":"u1"}})", "onSignupDone"},
        {R"({"en":"CC","data":{"country_code":"in"}})", "onCountryCode"},
        {R"({"en":"CR","data":{}})", "onCreateRoomDone"},
        {R"({"en":"LOGIN_ALERT","data":{}})", "onLoginAlert"},
        {R"({"en":"SIGNOUT","data":{}})", "onSignoutDone"},
        {R"({"en":"JR","data":{}})", "onJoinRoomDone"},
        {R"({"en":"JRB","data":{}})", "onJoinRoomWithRoomIDDone"},
        {R"({"en":"CRI","data":{}})", "onGetCurrentRoomInfoDone"},
        {R"({"en":"SENDCHATD","data":{"msg":"m","type":"NORMAL"}})", "onSendChatDone"},
        {R"({"en":"SENDMSGD","data":{"msg":"m","type":"PRIVATE"}})", "onSendPrivateMsgDone"},
        {R"({"en":"SENDOPERD","data":{"msg":"m","type":"NORMAL"}})", "onSendOperDone"},
        {R"({"en":"SENDCHAT","data":{"msg":"m","type":"PRIVATE"}})", "onPrivateChatRecive"},
        {R"({"en":"SENDMSG","data":{"msg":"m","type":"NORMAL"}})", "onMsgRecive"},
        {R"({"en":"SENDOPER","data":{"msg":"m","type":"PRIVATE"}})", "onPrivateOperRecive"},
        {R"({"en":"GRP","data":{}})", "onGetRoomPropertyDone"},
        {R"({"en":"CRP","data":{"oldProperty":{},"changedProperty":{}}})",
         "onChangeRoomPropertyDone"},
        {R"({"en":"STARTGAME","msg":"go"})", "onStartGame"},
        {R"({"en":"GS","data":{}})", "onGameStart"},
        {R"({"en":"STOPGAME","data":{}})", "onStopGame"},
        {R"({"en":"GUI","data":{}})", "onGetUserInfo"},
        {R"({"en":"GFI","data":[]})", "onGetFriendInfo"},
        {R"({"en":"GRUI","data":{}})", "onGetUserRoomInfo"},
        {R"({"en":"SNTF","data":{}})", "onSendNotificationToFriend"},
        {R"({"en":"GN","data":[]})", "onGetNotification"},
        {R"({"en":"DN","data":{}})", "onDeleteNotification"},
        {R"({"en":"OFN"})", "onOnlineFriendNotification"},
        {R"({"en":"SWITCH","msg":"x"})", "onSwitchRoom"},
        {R"({"en":"UUI","msg":"x"})", "onUpdateUserInfoEvent"},
    };
    for (const auto& [envelope, slot] : cases) {
        // Without this the names from earlier rows would pile up and the one-element comparison
        // would fail from the second row on.
        calls.clear();
        receive(envelope);
        EXPECT_EQ(calls, std::vector<std::string>{slot}) << envelope;
    }
}

TEST_F(online_Dispatch, WhatDoesNotDecodeOrNamesNoKnownCodeIsDropped) {
    listenToAll();
    // The inputs get further into decoding step by step: no text, no Base64, a different key, no
    // JSON, broken JSON, a root that is not an object, then a code that is absent, not a string or
    // unknown. Codes are case-sensitive: "gn" is dropped here, while "GN" with the same data
    // reaches its slot in the test above.
    const std::string inputs[] = {
        "",
        "garbage that is not base64",
        protocol::sealEnvelope(R"({"en":"GN","data":[]})", "another16bytekey"),
        seal("not json at all"),
        seal(R"({"en":"GN","data":[])"),
        seal(R"(["GN"])"),
        seal(R"("GN")"),
        seal(R"({"data":[]})"),
        seal(R"({"en":5,"data":[]})"),
        seal(R"({"en":"NOPE","data":[]})"),
        seal(R"({"en":"gn","data":[]})"),
        seal(R"({"en":"SM","data":{}})"),
        // Nesting this deep would exhaust the stack of a recursive parser.
        seal(R"({"en":"GN","data":)" + std::string(200000, '[') + std::string(200000, ']') + "}"),
    };
    // These go to onResponse directly because some of them must arrive unsealed or sealed with
    // another key.
    for (const auto& input : inputs) io->onResponse(input);
    EXPECT_TRUE(calls.empty());
    // A dropped input must leave the sign-in state alone too, not just stay silent towards the
    // listeners.
    EXPECT_EQ(io->isUserConnected(), 0);
    EXPECT_EQ(io->getUserID(), "");
}

TEST_F(online_Dispatch, ListenerMayEmptyItsOwnSlotWhileItRuns) {
    // As a scene does when it hands over from inside an answer.
    const std::string owned(100, 'x');
    std::string seen;
    // owned is captured by value and so lives inside the closure that the slot stores. It is 100
    // characters long, too long for the small in-object buffer of the common std::string
    // implementations, so its text sits on the heap and is freed with the closure.
    io->onStopGame = [this, owned, &seen](int) {
        // Clearing the slot destroys the closure it holds. Reading owned afterwards is valid only
        // if the dispatcher runs a copy of the listener; calling the slot in place would read
        // freed memory.
        io->onStopGame = nullptr;
        seen = owned;
    };
    receive(R"({"en":"STOPGAME","data":{}})");
    EXPECT_EQ(seen, owned);
    // The slot must still be empty after dispatch, so the dispatcher may not put the listener
    // back.
    EXPECT_FALSE(io->onStopGame);
}

TEST_F(online_Dispatch, ErrorFlagIsTheBooleanErrOrZero) {
    std::vector<int> flags;
    io->onStopGame = [&](int err) { flags.push_back(err); };
    // Each fragment brings its own trailing comma and is spliced in before "data", so the empty
    // one stands for an envelope with no err at all. Only the JSON value true counts as 1; the
    // string "true" and the number 1 both give 0.
    for (const char* err :
         {"", R"("err":true,)", R"("err":false,)", R"("err":"true",)", R"("err":1,)"})
        receive(std::string(R"({"en":"STOPGAME",)") + err + R"("data":{}})");
    EXPECT_EQ(flags, (std::vector<int>{0, 1, 0, 0, 0}));
}

// The state is 2 after a good signup and 0 after a failed one, whether or not somebody listens.
TEST_F(online_Dispatch, SignupAnswerMovesTheStateWithOrWithoutAListener) {
    receive(R"({"en":"SIGNUP","data":{"_id":"me-1"}})");
    EXPECT_EQ(io->isUserConnected(), 2);
    EXPECT_EQ(io->getUserID(), "me-1");

    // A failed signup without a listener drops the connection state but leaves the earlier id,
    // me-1, in place.
    receive(R"({"en":"SIGNUP","err":true,"data":{"_id":"me-2"}})");
    EXPECT_EQ(io->isUserConnected(), 0);
    EXPECT_EQ(io->getUserID(), "me-1");

    // Starts at a value that no answer gives, so a listener that never ran cannot pass for one
    // that saw an error flag.
    int seenErr = -1;
    std::string seenBan;
    io->onSignupDone = [&](int err, const SEngineIO::Document& document) {
        seenErr = err;
        seenBan = document["data"]["ban"].GetString();
    };
    // This failed answer differs from the one before in having a listener and a "ban" field, and
    // here the new id is taken over although the state still goes to 0.
    receive(R"({"en":"SIGNUP","err":true,"data":{"_id":"me-3","ban":"yes"}})");
    EXPECT_EQ(io->isUserConnected(), 0);
    EXPECT_EQ(io->getUserID(), "me-3");
    EXPECT_EQ(seenErr, 1);
    EXPECT_EQ(seenBan, "yes");
}

// A room with four seats, of which the second and fourth are taken. The id "ann" appears twice on
// purpose, as Ann in a seat and as Ann2 in the joined list, so that a lookup shows which record is
// preferred; "cy" is only in the joined list. The adjacent literals join into one JSON text.
constexpr const char* kSnapshot =
    R"({"en":"JR","data":{"_id":"room-7","gs":0,"usercount":2,"cturn":1,)"
    R"("property":{"maxUser":4,"turnTimer":30000,"t":"500","m":"0"},)"
    R"("u1":{"lock":0},"u2":{"lock":1,"un":"Ann","id":"ann","isScrb":true,"isJoin":true,)"
    R"("ip":"1.1.1.1","port":9000},"u3":{"lock":0},"u4":{"lock":1,"un":"Bo","id":"bo"},)"
    R"("join":[{"un":"Cy","id":"cy","isJoin":true},{"un":"Ann2","id":"ann"}]}})";

TEST_F(online_Dispatch, RoomSnapshotReachesTheListenerAsCopies) {
    Room seenRoom;
    Seats seenSeats;
    // Room and seats arrive by value, so a listener may change or keep them without touching the
    // client's own lists.
    io->onJoinRoomDone = [&](int err, Room room, Seats seats) {
        EXPECT_EQ(err, 0);
        seenRoom = room;
        seenSeats = seats;
        // Changes only the listener's copy, after seenSeats was taken. The client's own list is
        // checked below and must still say Ann.
        seats[1].userName = "changed by the listener";
    };
    receive(kSnapshot);
    EXPECT_EQ(seenRoom.roomId, "room-7");
    EXPECT_EQ(seenRoom.noMaxUser, 4);
    // maxUser and turnTimer are sent inside "property" but do not end up in the map; only the
    // remaining entries, t and m, stay there.
    EXPECT_EQ(seenRoom.property, (SEngineIO::PropertyMap{{"m", "0"}, {"t", "500"}}));
    // Stops the test here on a wrong size, since the lines below index up to seat 3.
    ASSERT_EQ(seenSeats.size(), 4u);
    // Seat numbers count from 1 while the list counts from 0, so u1 is at index 0 with seatNo 1.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(seenSeats[i].seatNo, i + 1);
    EXPECT_FALSE(seenSeats[0].lock);
    EXPECT_EQ(seenSeats[0].userID, "");
    EXPECT_TRUE(seenSeats[1].lock);
    EXPECT_EQ(seenSeats[1].userName, "Ann");
    // The port is sent as the number 9000 and kept as text.
    EXPECT_EQ(seenSeats[1].uPort, "9000");
    EXPECT_EQ(seenSeats[3].userID, "bo");
    EXPECT_EQ(io->seatList()[1].userName, "Ann");

    const Seats joined = io->joinList();
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0].userID, "cy");
    // "cy" sits in none of the four seats and still carries seatNo 4, so a seatNo alone does not
    // prove that a user is seated.
    EXPECT_EQ(joined[0].seatNo, 4);

    // The seat record wins over the joined-list record of the same id.
    EXPECT_EQ(io->getLocalUserInfo("ann").userName, "Ann");
    EXPECT_EQ(io->getLocalUserInfo("cy").seatNo, 4);
    // An unknown id gives a blank record with just the id filled in, so callers get a usable value
    // instead of an error. Its seatNo is 0, which no seat in the list above has.
    const User stranger = io->getLocalUserInfo("who");
    EXPECT_EQ(stranger.userID, "who");
    EXPECT_EQ(stranger.seatNo, 0);
    EXPECT_FALSE(stranger.isJoin);

    // Turns a seat number into a list index: number 3 is found at index 2. A number that is
    // absent, or an empty list, gives -1, which must be checked before indexing.
    EXPECT_EQ(SEngineIO::getIndexAtVector(io->seatList(), 3), 2);
    EXPECT_EQ(SEngineIO::getIndexAtVector(io->seatList(), 9), -1);
    EXPECT_EQ(SEngineIO::getIndexAtVector({}, 1), -1);
}

// u3 has no "lock" and is left out, so the four announced seats become a list of three.
TEST_F(online_Dispatch, SnapshotSkipsSeatsWithoutLockAndBoundsTheSeatCount) {
    receive(R"({"en":"CRI","data":{"property":{"maxUser":4},"u1":{"lock":0},"u2":{"lock":0},)"
            R"("u3":{"un":"x"},"u4":{"lock":1,"id":"d"}}})");
    const Seats seats = io->seatList();
    ASSERT_EQ(seats.size(), 3u);
    EXPECT_EQ(seats[2].userID, "d");
    // The number follows the place in the list and not the key: u4 is the third seat kept, so it
    // gets seatNo 3.
    EXPECT_EQ(seats[2].seatNo, 3);

    // A seat count no room has must not make the client loop for it.
    receive(R"({"en":"CRI","data":{"property":{"maxUser":2147483647},"u1":{"lock":1,"id":"a"}}})");
    ASSERT_EQ(io->seatList().size(), 1u);
    // The announced count is stored as sent, the largest 32-bit signed value, although the list
    // holds just u1. Code that loops over seats must therefore go by the list size and not by
    // noMaxUser.
    EXPECT_EQ(io->currentRoom().noMaxUser, 2147483647);
}

// After a failed answer the room id survives, but the seat count falls from 4 to 0 and the seat
// list is empty. The id "other" in the failed answer is not taken over.
TEST_F(online_Dispatch, FailedSnapshotEmptiesTheSeatsAndKeepsTheRoom) {
    receive(kSnapshot);
    int calls = 0;
    io->onCreateRoomDone = [&](int err, Room room, Seats seats, const SEngineIO::Document& d) {
        ++calls;
        EXPECT_EQ(err, 1);
        EXPECT_EQ(room.roomId, "room-7");
        EXPECT_EQ(room.noMaxUser, 0);
        EXPECT_TRUE(seats.empty());
        // The listener also gets the parsed envelope itself, so it can read fields that the room
        // record does not hold.
        EXPECT_STREQ(d["en"].GetString(), "CR");
    };
    receive(R"({"en":"CR","err":true,"data":{"_id":"other"}})");
    // The checks above sit inside the listener and would be skipped silently if it never ran; the
    // counter rules that out.
    EXPECT_EQ(calls, 1);
}

TEST_F(online_Dispatch, MessagesNameTheirSenderFromTheRoom) {
    receive(kSnapshot);
    std::vector<std::pair<std::string, std::string>> got;
    // One recorder serves both slots, since messages and opers hand over the same three arguments.
    auto record = [&](int, User sender, std::string msg) {
        got.emplace_back(sender.userName + "/" + sender.userID, msg);
    };
    io->onMsgRecive = record;
    io->onOperRecive = record;
    // The sender is looked up by senderId in the loaded room: "bo" sits in u4, which gives
    // "Bo/bo". The "zz" of the next event is unknown, so its name stays empty and "/zz" is
    // recorded.
    receive(R"({"en":"SENDMSG","data":{"msg":"hi","type":"NORMAL","senderId":"bo"}})");
    receive(R"({"en":"SENDOPER","data":{"msg":"op","oper":"x","type":"NORMAL","senderId":"zz"}})");
    // Without "type", or with an unknown one, nobody hears it.
    receive(R"({"en":"SENDMSG","data":{"msg":"lost","senderId":"bo"}})");
    receive(R"({"en":"SENDMSG","data":{"msg":"lost","type":"ALL","senderId":"bo"}})");
    EXPECT_EQ(got,
              (std::vector<std::pair<std::string, std::string>>{{"Bo/bo", "hi"}, {"/zz", "op"}}));
}

TEST_F(online_Dispatch, ListsAndValuesReachTheirSlots) {
    // Starts with a stale entry so that the size check below proves the list was replaced, not
    // left alone or added to.
    std::vector<SEngineIO::notificationData> notes{{"stale", "", "", ""}};
    io->onGetNotification = [&](int, std::vector<SEngineIO::notificationData> list) {
        notes = list;
    };
    receive(R"({"en":"GN","data":[{"property":{"msg":"a"},"nid":"1"},{"nid":"2"}]})");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].msg, "a");
    EXPECT_EQ(notes[1].nid, "2");
    // "data" is an object here where a list belongs. The slot still runs, with an empty list; if
    // it were skipped, notes would keep the two entries from before.
    receive(R"({"en":"GN","data":{"nid":"3"}})");
    EXPECT_TRUE(notes.empty());

    std::vector<std::string> friends{"stale"};
    io->onGetFriendInfo = [&](int, std::vector<std::string> ids) { friends = ids; };
    // The middle entry has no "_id" and is left out, so three entries give two ids.
    receive(R"({"en":"GFI","data":[{"_id":"f1"},{"un":"no id"},{"_id":"f2"}]})");
    EXPECT_EQ(friends, (std::vector<std::string>{"f1", "f2"}));

    std::string online;
    io->onOnlineFriendNotification = [&](int, std::string name, std::string id, int flag) {
        online = name + "," + id + "," + std::to_string(flag);
    };
    // Without "data" the listener still runs, with empty texts and -1, which keeps "not told"
    // apart from an on_off of 0 or 1.
    receive(R"({"en":"OFN"})");
    EXPECT_EQ(online, ",,-1");
    receive(R"({"en":"OFN","data":{"un":"Ed","id":"e1","on_off":1}})");
    EXPECT_EQ(online, "Ed,e1,1");

    std::vector<double> starts;
    io->onGameStart = [&](int, double seconds) { starts.push_back(seconds); };
    // A start time that is not given counts as 0.0 seconds, so the game start is still reported.
    receive(R"({"en":"GS","data":{}})");
    receive(R"({"en":"GS","data":{"timeToStart":2.5}})");
    EXPECT_EQ(starts, (std::vector<double>{0.0, 2.5}));

    std::string message;
    io->onSwitchRoom = [&](int, std::string msg) { message = msg; };
    // The text is read from "msg" beside "en", not from inside "data".
    receive(R"({"en":"SWITCH","msg":"moved"})");
    EXPECT_EQ(message, "moved");
}

TEST_F(online_Dispatch, DisconnectWithoutAConnectionReportsOne) {
    std::vector<int> reports;
    io->onDisconnectUser = [&](int code) { reports.push_back(code); };
    io->disConnectUser();
    // Code 1 means there was no connection to close; the end-to-end test gets 0 when there was
    // one.
    EXPECT_EQ(reports, std::vector<int>{1});
    EXPECT_EQ(io->isUserConnected(), 0);
    io->onDisconnectUser = nullptr;
    io->disConnectUser();  // an empty slot is simply skipped
}

}  // namespace
