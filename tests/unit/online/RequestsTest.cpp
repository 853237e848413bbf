/*
 * Checks which requests the client puts on the wire, in what form and in which connection state.
 * One table of calls and expected envelopes serves two tests: signed in, each call must give
 * exactly its envelope, and otherwise none may send anything. The fixture connects over a real
 * local socket, so a test first calls connect(), then signUp(), then pushes a room. States are
 * those of isUserConnected(): 0 without a sign-in, 1 while it waits for its answer, 2 once signed
 * in.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "FakeServerOnlineTest.h"
#include "FakeSocketIoServer.h"
#include "OnlineTestSupport.h"
#include "engine/net/HttpClient.h"
#include "engine/net/SocketIO.h"
#include "platform/Extras.h"
#include "protocol/SocketIoPacket.h"
#include "tests/support/EventWait.h"

namespace {

using namespace std::chrono_literals;
using quadrazo::test::FakeSocketIoServer;

FakeSocketIoServer::Options quietServer() {
    FakeSocketIoServer::Options options;
    // The tests send the answers themselves, through the socket or with receive().
    options.echoRequests = false;
    return options;
}

struct RequestCase {
    const char* what;
    std::function<void(SEngineIO&)> send;
    std::string expected;  // the envelope, empty when nothing may go out
};

// The envelopes assume that the user is "me" and that kRoom has been received, which is where
// "room-7" and the seat number 3 of the move come from. Keys stand in sorted order, and most flags
// and numbers go out as text. A join by code leaves the room id out; the id is used only when the
// code is empty.
std::vector<RequestCase> requestCases() {
    picojson::object fields;
    fields["uname"] = picojson::value(std::string("Al"));
    // Caller's fields keep their JSON type, so this goes out as the number 120 and not as text.
    fields["coins"] = picojson::value(120.0);
    return {
        {"user info", [](SEngineIO& io) { io.getUserInfo("u9"); },
         R"({"en":"GUI","data":{"uid":"u9"}})"},
        {"user info without an id", [](SEngineIO& io) { io.getUserInfo(""); }, ""},
        {"update", [fields](SEngineIO& io) { io.updateUserExtraInfo(fields); },
         R"({"en":"UUI","data":{"fields":{"coins":120,"uname":"Al"}}})"},
        {"name", [](SEngineIO& io) { io.changeUserName("Zed"); },
         R"({"en":"UUI","data":{"fields":{"uname":"Zed"}}})"},
        {"create room",
         [](SEngineIO& io) {
             // The seat count and turn time join the caller's pairs inside "property", as
             // "maxUser" and "turnTimer".
             io.createRoom(4, 30000, true, true, false, false, 0, 0, {{"m", "1"}, {"t", "500"}},
                           "AB");
         },
         R"({"en":"CR","data":{"autopack":"false","autostart":"false","gst":"0",)"
         R"("isJoinRoom":"true","isSubscribe":"true","pre_room_code":"AB","property":{"m":"1",)"
         R"("maxUser":"4","t":"500","turnTimer":"30000"},"usercount":"0"}})"},
        {"create room: a caller's pair replaces the seat count",
         [](SEngineIO& io) {
             // The turn time is rounded to 15001, and the caller's "maxUser" of 9 wins over the
             // seat count of 2. The third argument differs from the fourth here, which tells
             // "isJoinRoom" and "isSubscribe" apart.
             io.createRoom(2, 15000.6, false, true, true, true, 3, 7, {{"maxUser", "9"}}, "");
         },
         R"({"en":"CR","data":{"autopack":"true","autostart":"true","gst":"7",)"
         R"("isJoinRoom":"false","isSubscribe":"true","pre_room_code":"","property":{)"
         R"("maxUser":"9","turnTimer":"15001"},"usercount":"3"}})"},
        {"join room",
         [](SEngineIO& io) {
             // The two flags differ, so a swap of "isSubscribe" and "isJoinPlay" would show.
             io.joinRoom(2, 30000, true, false, {{"m", "0"}, {"t", "100"}});
         },
         R"({"en":"JR","data":{"isJoinPlay":"false","isSubscribe":"true","property":{"m":"0",)"
         R"("maxUser":"2","t":"100","turnTimer":"30000"}}})"},
        {"join by code", [](SEngineIO& io) { io.joinRoomWithRoomID("r1", "QZ12", false); },
         R"({"en":"JRB","data":{"isSubscribe":"false","room_code":"QZ12"}})"},
        {"join by id", [](SEngineIO& io) { io.joinRoomWithRoomID("r1", "", true); },
         R"({"en":"JRB","data":{"isSubscribe":"true","roomId":"r1"}})"},
        {"leave", [](SEngineIO& io) { io.leaveRoom(); },
         R"({"en":"RU","data":{"roomId":"room-7"}})"},
        {"property",
         [](SEngineIO& io) {
             // The room id is added by the client. It is still "room-7" after the leave above, so
             // leaving only sends a request and does not itself forget the room.
             io.changeRoomProperty({{"m", "21"}});
         },
         R"({"en":"CRP","data":{"property":{"m":"21"},"roomId":"room-7"}})"},
        {"message", [](SEngineIO& io) { io.sendMsg("say \"hi\""); },
         R"({"en":"SENDMSG","data":{"msg":"say \"hi\"","receiverId":"","roomId":"room-7",)"
         R"("type":"NORMAL"}})"},
        {"private message", [](SEngineIO& io) { io.sendPrivateMsg("bo", "psst"); },
         R"({"en":"SENDMSG","data":{"msg":"psst","receiverId":"bo","roomId":"room-7",)"
         R"("type":"PRIVATE"}})"},
        {"operation", [](SEngineIO& io) { io.sendOper("Reply", "true"); },
         R"({"en":"SENDOPER","data":{"msg":"true","oper":"Reply","receiverId":"",)"
         R"("roomId":"room-7","type":"NORMAL"}})"},
        {"start", [](SEngineIO& io) { io.startGame(1, false); },
         R"({"en":"STARTGAME","data":{"isUser":"false","roomId":"room-7","sf":"1"}})"},
        {"stop", [](SEngineIO& io) { io.stopGame(); },
         R"({"en":"STOPGAME","data":{"roomId":"room-7"}})"},
        {"move", [](SEngineIO& io) { io.sendMove(false, true, false, R"({"TP":"2"})"); },
         R"({"en":"SM","data":{"isNextTurn":"true","isTimerReset":"false","ms":"{\"TP\":\"2\"}",)"
         R"("pack":"false","roomId":"room-7","sno":"3","uid":"me"}})"},
        {"invitation", [](SEngineIO& io) { io.sendNotificationToFriend("f1", "come"); },
         R"({"en":"SNTF","data":{"frndid":"f1","property":{"msg":"come"}}})"},
        {"notifications", [](SEngineIO& io) { io.getNotification(); }, R"({"en":"GN","data":{}})"},
        {"delete notification", [](SEngineIO& io) { io.deleteNotification("n1"); },
         R"({"en":"DN","data":{"nid":"n1"}})"},
    };
}

// Seat 3 is the local user's ("me"), who has not joined yet.
constexpr const char* kRoom =
    R"({"en":"CRI","data":{"_id":"room-7","property":{"maxUser":4},"u1":{"lock":0},)"
    R"("u2":{"lock":0},"u3":{"lock":1,"id":"me","un":"Me"},"u4":{"lock":0}}})";

class online_Requests : public FakeServerOnlineTest {
  protected:
    online_Requests() : FakeServerOnlineTest(quietServer()) {}

    // Connected, the sign-up sent and not yet answered: state 1.
    void connect() {
        io->connectAsFB("Me", "me@x", "tok", "fb-me");
        // The sign-up goes out only after the socket has connected, so its arrival at the server
        // proves that both have happened.
        ASSERT_TRUE(stepUntil([&] { return requests().size() == 1; }));
    }
    void signUp() {
        // Sent through the socket and not with receive(), so it takes some steps to arrive; the
        // wait ends when the state reaches 2.
        server.send(protocol::encodeEvent("res", seal(R"({"en":"SIGNUP","data":{"_id":"me"}})")));
        ASSERT_TRUE(stepUntil([&] { return io->isUserConnected() == 2; }));
    }
};

TEST_F(online_Requests, EachRequestGoesOutAsTheServerReadsIt) {
    connect();
    signUp();
    // Must come before the requests, which take the room id and the seat from it.
    receive(kRoom);
    std::vector<std::string> expected;
    for (const RequestCase& c : requestCases()) {
        c.send(*io);
        // A call that may send nothing adds no entry, so a stray frame from it would break the
        // count below.
        if (!c.expected.empty()) expected.push_back(c.expected);
    }
    // Sign-out carries the device id sealed like an envelope.
    io->signoutUser();
    // Sealing the same id again has to give the same text as in the request, or the comparison
    // could not hold.
    const std::string sealedDevice =
        io->encryptClientString(GameController::getInstance()->getExtras()->getUniqueID());
    // JSON text as the request writer puts it: a Base64 "/" goes out escaped.
    std::string sealedJson;
    // For example, "ab/c" becomes "ab\/c".
    for (char c : sealedDevice) sealedJson += c == '/' ? std::string("\\/") : std::string(1, c);
    expected.push_back(R"({"en":"SIGNOUT","data":{"did":")" + sealedJson + R"("}})");

    // One more than expected, for the sign-up that connect() has already sent.
    ASSERT_TRUE(stepUntil([&] { return requests().size() == expected.size() + 1; }));
    std::vector<std::string> sent = requests();
    sent.erase(sent.begin());  // the sign-up
    ASSERT_EQ(sent.size(), expected.size());
    // Compared by position, so the order of sending counts as well as the text.
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], expected[i]);
}

TEST_F(online_Requests, NothingButTheSignUpGoesOutUnlessSignedUp) {
    const auto sendAll = [this] {
        for (const RequestCase& c : requestCases()) c.send(*io);
        io->signoutUser();
        io->downloadProfilePhotoOf("u1");
        io->downloadSignupProfilePhotoOf("u1");
        io->setProfilePhoto("avtar_box.png");
    };
    sendAll();  // state 0, no connection
    connect();
    // With a room present, the room requests have an id to send, so it is the missing sign-in that
    // must stop them.
    receive(kRoom);
    sendAll();  // state 1
    // A refused sign-up takes the client back to state 0 and clears its user id, but leaves the
    // connection usable for the second attempt below.
    server.send(protocol::encodeEvent("res", seal(R"({"en":"SIGNUP","err":true,"data":{}})")));
    ASSERT_TRUE(stepUntil([&] { return io->isUserConnected() == 0 && io->getUserID().empty(); }));
    sendAll();  // state 0 again, the socket still open
    // The photo calls use HTTP, which the Socket.IO server would not see, so they are checked
    // here.
    EXPECT_EQ(engine::Director::instance().http().pending(), 0u);

    // A probe signs up and sends one request: everything before it was dropped, not queued.
    signUp();
    io->getNotification();
    // Frames go out in order, so anything sent earlier would stand before the probe.
    ASSERT_TRUE(stepUntil([&] { return requests().size() == 2; }));
    const std::vector<std::string> sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].find(R"("en":"SIGNUP")"), std::string::npos);
    EXPECT_EQ(sent[1], R"({"en":"GN","data":{}})");
}

TEST_F(online_Requests, RoomRequestsWaitUntilTheUserIsInNoRoom) {
    connect();
    signUp();
    receive(kRoom);
    // Seats the local user in seat 3 as joined, which is what must hold back the create and join
    // calls below.
    receive(R"({"en":"NU","data":{"sno":3,"isScrb":true,"isJoin":true,"id":"me"}})");
    ASSERT_TRUE(io->getLocalUserInfo("me").isJoin);
    io->createRoom(4, 30000, true, true, false, false, 0, 0, {}, "");
    io->joinRoom(4, 30000, true, true, {});
    io->joinRoomWithRoomID("", "CODE", true);  // by code it may always ask
    // The sign-up and the join by code. Frames arrive in order, so a create or join that slipped
    // out would stand at index 1 instead.
    ASSERT_TRUE(stepUntil([&] { return requests().size() == 2; }));
    EXPECT_EQ(requests()[1], R"({"en":"JRB","data":{"isSubscribe":"true","room_code":"CODE"}})");
}

}  // namespace
