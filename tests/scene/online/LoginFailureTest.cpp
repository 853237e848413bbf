// Every way the start menu's login can fail ends on the connection notice, with the loading
// overlay gone and a line saying what happened.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "FakeSocketIoServer.h"
#include "FrontendTestBed.h"
#include "LocalHttpServer.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/net/SocketIO.h"
#include "engine/render/SdlRenderer.h"
#include "frontend/MenuLoginMode.h"
#include "online/SEngineIO.h"

using quadrazo::test::FakeSocketIoServer;

namespace {

// One way for the login to fail, with the line of detail the notice must show for it.
struct LoginFailure {
    const char* what;
    std::string openPacket;  // empty: the usual one
    // What the server does once the sign-up request arrived (nothing when the open packet
    // alone ends the connection).
    void (*afterSignup)(FakeSocketIoServer&);
    const char* detail;
};

// GoogleTest finds this by the argument's type and uses it in its messages; otherwise it would
// print the struct's raw bytes.
void PrintTo(const LoginFailure& c, std::ostream* out) { *out << c.what; }

void closeSocket(FakeSocketIoServer& server) { server.closeConnection(); }
// A well-formed Socket.IO event whose text is 2u << 20 bytes long, that is 2 MiB, so its size is
// the only thing wrong with it.
void sendHugeFrame(FakeSocketIoServer& server) {
    server.send("42[\"res\",\"" + std::string(2u << 20, 'x') + "\"]");
}

class LoginFailureTest : public ::testing::TestWithParam<LoginFailure> {
  protected:
    // SEngineIO is a single shared object that outlives each test, so it is reset on both sides:
    // no connection or account passes from one test to the next.
    void SetUp() override { SEngineIO::getInstance()->resetForTesting(); }
    void TearDown() override { SEngineIO::getInstance()->resetForTesting(); }

    // The start menu, its worldwide button tapped, against this server.
    void tapWorldwide(FakeSocketIoServer& server) {
        ClientConfig& config = bed.controller.clientConfig;
        config.cipherKey = "k3yForTest5only0";
        config.serverHost = "127.0.0.1";
        config.serverPort = server.port();
        // The internet check gets its own working page, so the login passes it and goes on to the
        // game server, where the failure is to happen.
        web.routeStatic("/healthz", "ok", "text/plain");
        config.internetCheckUrl = web.url("/healthz");
        bed.launch();
        ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1 && bed.state() == 3; }));
        bed.advance(0.6);
        ASSERT_TRUE(bed.tap("PlayAsGuest"));
        ASSERT_TRUE(MenuLoginMode::menuLoginObject->loadingShown());
    }

    // Lets the client's socket work for up to 2 ms a round and then searches the received frames
    // for an event named "req". It gives false when the pump's time runs out.
    bool signupArrived(const FakeSocketIoServer& server) {
        return bed.pumpUntil([&] {
            bed.director.socketIO().waitForActivity(std::chrono::milliseconds(2));
            for (const std::string& frame : server.received())
                if (frame.rfind("42[\"req\"", 0) == 0) return true;
            return false;
        });
    }

    // Checks the notice and then the way back from it: the overlay is gone, nothing is pending, OK
    // returns to state 3, and a second tap starts a new login.
    void expectNotice(const std::string& detail) {
        ASSERT_TRUE(bed.pumpUntil([&] { return bed.state() == 10; }));
        MenuLoginMode* menu = MenuLoginMode::menuLoginObject;
        EXPECT_FALSE(menu->loadingShown()) << "nothing drawn over the notice";
        EXPECT_FALSE(bed.visible("Loading-text.png"));
        EXPECT_TRUE(bed.visible("IssueOk"));
        EXPECT_EQ(bed.automation.labelText("issueMessage"), "server connection issue.");
        EXPECT_EQ(bed.automation.labelText("issueDetail"), detail);
        EXPECT_EQ(menu->pending(), "");
        ASSERT_TRUE(bed.tap("IssueOk"));
        EXPECT_EQ(bed.state(), 3);
        EXPECT_TRUE(bed.visible("PlayAsGuest"));
        ASSERT_TRUE(bed.tap("PlayAsGuest")) << "the buttons answer again";
        EXPECT_TRUE(menu->loadingShown());
    }

    FrontendTestBed bed;
    quadrazo::test::LocalHttpServer web;
};
using online_LoginFailure = LoginFailureTest;

TEST_P(online_LoginFailure, EndsOnTheConnectionNoticeThatSaysWhatHappened) {
    const LoginFailure& c = GetParam();
    FakeSocketIoServer::Options options;
    // The server does not echo the sign-up back, so what the client sees next is the failure that
    // the case brings about.
    options.echoRequests = false;
    options.openPacket = c.openPacket;
    FakeSocketIoServer server(options);
    // A fatal failure inside a helper ends only the helper; this macro ends the test as well.
    ASSERT_NO_FATAL_FAILURE(tapWorldwide(server));
    // Without a function the open packet itself ends the connection, and no sign-up can be waited
    // for.
    if (c.afterSignup != nullptr) {
        ASSERT_TRUE(signupArrived(server));
        c.afterSignup(server);
    }
    // The picture must show the notice, so the wait comes before it; expectNotice then finds the
    // state already reached.
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.state() == 10; }));
    // Each notice as the player sees it.
    auto renderer = engine::SdlRenderer::createOffscreen(720, 1280);
    ASSERT_NE(renderer, nullptr);
    bed.director.setRenderer(std::move(renderer));
    EXPECT_TRUE(bed.shot(std::string("login_failure_") + c.what + ".png"));
    expectNotice(c.detail);
    bed.director.reset();
    bed.director.setRenderer(nullptr);
}

// The first two cases use the usual open packet and fail after the sign-up. In junkPing the
// interval is text and the timeout negative, so the packet cannot be read. In zeroPing both are
// readable numbers, but 0 leaves the server no time to answer.
INSTANTIATE_TEST_SUITE_P(
    Kinds, online_LoginFailure,
    ::testing::Values(
        LoginFailure{"closed", "", closeSocket, "The game server closed the connection."},
        LoginFailure{"tooLarge", "", sendHugeFrame,
                     "The game server sent a message too large to read."},
        LoginFailure{"junkPing", R"(0{"sid":"s","pingInterval":"soon","pingTimeout":-5})", nullptr,
                     "The game server's answer could not be read."},
        LoginFailure{"zeroPing", R"(0{"sid":"s","pingInterval":0,"pingTimeout":0})", nullptr,
                     "The game server stopped answering."}),
    [](const auto& info) { return std::string(info.param.what); });

// Runs once, outside the table of cases, so it must not call GetParam. The login stops at the
// internet check, before any sign-up, yet it has to end on the same notice.
TEST_F(online_LoginFailure, NoServerBehindTheDefaultCheckIsTheNoticeNotAToast) {
    FakeSocketIoServer server;
    ClientConfig& config = bed.controller.clientConfig;
    config.serverPort = server.port();
    // The check asks the game server's own health page, which nothing serves here.
    config.internetCheckUrl = "http://127.0.0.1:" + std::to_string(server.port()) + "/healthz";
    bed.launch();
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1 && bed.state() == 3; }));
    bed.advance(0.6);
    ASSERT_TRUE(bed.tap("PlayAsFB"));
    ASSERT_NO_FATAL_FAILURE(expectNotice("The game server cannot be reached."));
    EXPECT_TRUE(bed.host.toasts.empty());
    EXPECT_FALSE(bed.controller.isInternetOn);
}

TEST_F(online_LoginFailure, AServerThatNeverAnswersLeavesTheOverlaysHomeButton) {
    FakeSocketIoServer::Options options;
    // The client connects but its Socket.IO namespace is not accepted, so the login neither
    // succeeds nor fails.
    options.acceptNamespace = false;
    FakeSocketIoServer server(options);
    ASSERT_NO_FATAL_FAILURE(tapWorldwide(server));
    ASSERT_TRUE(bed.pumpUntil([&] { return server.clientConnected(); }));
    // Ten seconds bring no notice, and the overlay still stands; its home button is the way back
    // to state 3.
    bed.advance(10);
    EXPECT_TRUE(MenuLoginMode::menuLoginObject->loadingShown());
    ASSERT_TRUE(bed.visible("Home_Button1.png"));
    ASSERT_TRUE(bed.tap("Home_Button1.png"));
    bed.advance(0.6);
    EXPECT_EQ(bed.state(), 3);
}

}  // namespace
