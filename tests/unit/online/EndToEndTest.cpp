/*
 * Runs the real SEngineIO client against a fake Socket.IO server on a local port, from sign-up to
 * the loss of the connection. Nothing arrives by itself: the director has to be stepped, so tests
 * send or emit something and then step until its effect shows. What the client sent is read back
 * from the server as opened envelopes. The fake server also echoes requests, so a client may be
 * signed up by its own echo before a test's answer arrives. The last test has no server and checks
 * a refused connection.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FakeServerOnlineTest.h"
#include "FakeSocketIoServer.h"
#include "OnlineTestSupport.h"
#include "engine/net/SocketIO.h"
#include "platform/Extras.h"
#include "protocol/SocketIoPacket.h"
#include "tests/support/EventWait.h"

namespace {

using namespace std::chrono_literals;
using quadrazo::test::FakeSocketIoServer;

class online_EndToEnd : public FakeServerOnlineTest {
  protected:
    // Travels through the real socket, so the client has not handled it when this returns. Callers
    // step until they see the effect.
    void answer(const std::string& envelope) {
        server.send(protocol::encodeEvent("res", seal(envelope)));
    }
};

TEST_F(online_EndToEnd, GuestSignsUpAndAnswersReachTheirSlotsInsideAStep) {
    std::vector<std::string> signups;
    io->onSignupDone = [&](int err, const SEngineIO::Document& document) {
        // Callbacks have to run within a director step. One called straight from connectAsGuest or
        // from a network thread would fail here.
        EXPECT_TRUE(engine::Director::instance().isStepping());
        signups.push_back(std::to_string(err));
    };
    io->connectAsGuest("Guest 12", "guest@quadrazo.invalid");
    // The state is 1 once connecting has begun, 2 after the sign-up is answered and 0 when the
    // connection is gone.
    EXPECT_EQ(io->isUserConnected(), 1);
    // Not signed up yet: dropped, never queued.
    io->emit("GUI", R"({"uid":"early"})");

    ASSERT_TRUE(stepUntil([&] { return !requests().empty(); }));
    // requests() returns a new vector each time, so the text is copied; a reference to its front
    // would dangle after this line.
    const std::string signup = requests().front();
    rapidjson::Document sent;
    sent.Parse(signup.c_str());
    ASSERT_TRUE(sent.IsObject()) << signup;
    EXPECT_STREQ(sent["en"].GetString(), "SIGNUP");
    const auto& data = sent["data"];
    EXPECT_STREQ(data["ut"].GetString(), "GUEST");
    EXPECT_STREQ(data["fbid"].GetString(), "-");
    EXPECT_STREQ(data["uname"].GetString(), "Guest 12");
    EXPECT_STREQ(data["ak"].GetString(), "acc3ss00");
    EXPECT_STREQ(data["det"].GetString(), "ANDROID");
    // The device id travels encrypted, so it is decrypted before it is compared with the one the
    // client reads from its extras.
    EXPECT_EQ(io->decryptServerString(data["dids"].GetString()),
              GameController::getInstance()->getExtras()->getUniqueID());
    // Keys go out sorted and compact.
    EXPECT_EQ(signup.find(" "), signup.find("Guest 12") + 5);
    EXPECT_LT(signup.find("\"ak\""), signup.find("\"det\""));
    EXPECT_LT(signup.find("\"uname\""), signup.find("\"ut\""));

    answer(R"({"en":"SIGNUP","data":{"_id":"guest-77"}})");
    // Waits for the id and not for state 2, since the echoed sign-up can bring state 2 before this
    // answer is in.
    ASSERT_TRUE(stepUntil([&] { return io->getUserID() == "guest-77"; }));
    EXPECT_EQ(io->isUserConnected(), 2);

    std::vector<SEngineIO::notificationData> notes;
    io->onGetNotification = [&](int err, std::vector<SEngineIO::notificationData> list) {
        EXPECT_TRUE(engine::Director::instance().isStepping());
        EXPECT_EQ(err, 0);
        // The fake server's echo of the request is an empty box and may come either side.
        if (!list.empty()) notes = list;
    };
    io->emit("GN", "{}");
    answer(R"({"en":"GN","data":[{"property":{"msg":"play?"},"senderId":"s","nid":"n7"}]})");
    ASSERT_TRUE(stepUntil([&] { return !notes.empty(); }));
    EXPECT_EQ(notes[0].nid, "n7");
    EXPECT_EQ(notes[0].msg, "play?");

    // Exactly the sign-up and GN. Had the early GUI event been queued, it would have come as a
    // request of its own.
    ASSERT_TRUE(stepUntil([&] { return requests().size() == 2; }));
    EXPECT_EQ(requests()[1], R"({"en":"GN","data":{}})");
    for (const auto& request : requests()) EXPECT_EQ(request.find("early"), std::string::npos);
}

TEST_F(online_EndToEnd, AGuestKeepsTheSecretItIsIssuedAndPresentsItFromThenOn) {
    // Reads the newest request whatever its event is, so call it only when a sign-up was the last
    // thing sent. RapidJSON's Parse copies the strings, so the document outlives the temporary
    // request text.
    auto lastSignUp = [&] {
        rapidjson::Document sent;
        sent.Parse(requests().back().c_str());
        return sent;
    };
    io->connectAsGuest("G", "g@x");
    ASSERT_TRUE(stepUntil([&] { return !requests().empty(); }));
    EXPECT_FALSE(lastSignUp()["data"].HasMember("gsec")) << "none before one is issued";
    answer(R"({"en":"SIGNUP","data":{"_id":"guest-9","gsec":"0123456789abcdef0123456789abcdef"}})");
    // (The fake server's echo of the request may sign the client up first.)
    ASSERT_TRUE(stepUntil([&] {
        return GameController::getInstance()->getStringForKey("guestSecret", "") ==
               "0123456789abcdef0123456789abcdef";
    })) << "kept in the settings store";

    // The next sign-up (as each new connection sends it).
    const std::size_t before = requests().size();
    io->createGuestUser("G", "g@x");
    // The count has to grow first, or lastSignUp would read the old sign-up, which has no gsec.
    ASSERT_TRUE(stepUntil([&] { return requests().size() > before; }));
    const rapidjson::Document again = lastSignUp();
    // Asserted before the lookup, because RapidJSON's operator[] may not be used for a member that
    // is absent.
    ASSERT_TRUE(again["data"].HasMember("gsec"));
    EXPECT_STREQ(again["data"]["gsec"].GetString(), "0123456789abcdef0123456789abcdef");
    // A refused sign-up's data keeps nothing; a Facebook sign-up presents nothing.
    receive(R"({"en":"SIGNUP","err":true,"data":{"gsec":"ffffffffffffffffffffffffffffffff"}})");
    EXPECT_EQ(GameController::getInstance()->getStringForKey("guestSecret", ""),
              "0123456789abcdef0123456789abcdef");
}

TEST_F(online_EndToEnd, FacebookSignUpCarriesTheFacebookIdentity) {
    io->connectAsFB("Fay", "fb1@facebook.com", "token-xyz", "fb1");
    ASSERT_TRUE(stepUntil([&] { return !requests().empty(); }));
    rapidjson::Document sent;
    sent.Parse(requests().front().c_str());
    ASSERT_TRUE(sent.IsObject());
    EXPECT_STREQ(sent["data"]["ut"].GetString(), "FACEBOOK");
    EXPECT_STREQ(sent["data"]["fbid"].GetString(), "fb1");
    EXPECT_STREQ(sent["data"]["oft"].GetString(), "token-xyz");
    EXPECT_FALSE(sent["data"].HasMember("gsec"));
}

TEST_F(online_EndToEnd, SignedUpGuestDoesNotConnectAgain) {
    io->connectAsGuest("G", "g@x");
    // The fake server echoes each request back, which signs the client up.
    ASSERT_TRUE(stepUntil([&] { return io->isUserConnected() == 2; }));
    io->connectAsGuest("G", "g@x");
    EXPECT_EQ(io->isUserConnected(), 2);
    // A second connectAsGuest that opened its own connection would make this 2.
    EXPECT_EQ(engine::Director::instance().socketIO().clientCount(), 1u);
}

TEST_F(online_EndToEnd, DisconnectReportsFirstThenTheCloseReachesInternetOff) {
    std::vector<std::string> log;
    // Both callbacks write to one log, so the comparison below checks their order as well as their
    // codes.
    io->onDisconnectUser = [&](int code) { log.push_back("disconnect " + std::to_string(code)); };
    io->onInternetOff = [&](int code) { log.push_back("off " + std::to_string(code)); };
    io->connectAsGuest("G", "g@x");
    ASSERT_TRUE(stepUntil([&] { return io->isUserConnected() == 2; }));
    io->disConnectUser();
    // Already 0 before any step, although the close itself is still to be reported.
    EXPECT_EQ(io->isUserConnected(), 0);
    ASSERT_TRUE(stepUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"disconnect 0", "off 0"}));
    // The handle went with the close, so a second call finds none.
    io->disConnectUser();
    // Reported within the call: no step is made between it and this check.
    EXPECT_EQ(log.back(), "disconnect 1");
}

TEST_F(online_EndToEnd, ServerClosingTheConnectionReachesInternetOff) {
    int offs = 0;
    // Counts only calls with code 0. Any other code leaves the count alone, and the wait below
    // then runs out.
    io->onInternetOff = [&](int code) { offs += code == 0; };
    io->connectAsGuest("G", "g@x");
    ASSERT_TRUE(stepUntil([&] { return io->isUserConnected() == 2; }));
    server.closeConnection();
    ASSERT_TRUE(stepUntil([&] { return offs == 1; }));
    EXPECT_EQ(io->isUserConnected(), 0);
}

TEST_F(online_EndToEnd, ServerEndingTheNamespaceIsHeardOnce) {
    int offs = 0;
    io->onInternetOff = [&](int code) { offs += code == 0; };
    io->connectAsGuest("G", "g@x");
    ASSERT_TRUE(stepUntil([&] { return io->isUserConnected() == 2; }));
    // 4 is the Engine.IO message type and 1 the Socket.IO disconnect within it.
    server.send("41");  // the server's Socket.IO DISCONNECT
    ASSERT_TRUE(stepUntil([&] { return offs == 1; }));
    EXPECT_EQ(io->isUserConnected(), 0);
    // Further steps give a second report, such as one for the connection closing after the
    // namespace, time to show up. Stopping at the first would miss it.
    for (int i = 0; i < 10; ++i) engine::Director::instance().advance(0.016);
    EXPECT_EQ(offs, 1);
}

// A plain TEST without the fixture, since no server may answer. It therefore resets the director
// and the client itself and has its own stepping loop in place of stepUntil.
TEST(online_EndToEndRefused, ConnectionErrorReachesReceivedError) {
    engine::Director::instance().reset();
    auto& config = GameController::getInstance()->clientConfig;
    config.serverHost = "127.0.0.1";
    config.serverPort = 1;  // privileged and unused here: refused
    SEngineIO* io = SEngineIO::getInstance();
    io->resetForTesting();
    int errors = 0;
    io->onReceivedError = [&](int code) { errors += code == 0; };
    io->connectAsGuest("G", "g@x");
    auto& director = engine::Director::instance();
    const auto deadline = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
    while (errors == 0 && std::chrono::steady_clock::now() < deadline) {
        director.advance(director.frameInterval());
        // Waits at most 10 ms for the network, so the loop neither spins nor oversleeps its
        // deadline by much.
        director.socketIO().waitForActivity(10ms);
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(io->isUserConnected(), 0);
    // The client is a singleton and its callback refers to the local errors, so it is reset while
    // that still exists.
    io->resetForTesting();
}

}  // namespace
