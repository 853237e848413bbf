// How sessions end at the edges, as the reference Engine.IO server behaves: a polling client
// that stopped answering or said goodbye is forgotten at once, and a WebSocket handshake has its
// own time limit, whatever the close grace.
#include <gtest/gtest.h>

#include <future>

#include "EchoServer.h"
#include "TestClients.h"

namespace quadrazo::test {
namespace {

using Kind = SinkRecord::Kind;

constexpr const char* kUnknownSession = R"({"code":1,"message":"Session ID unknown"})";

// A polling session joined to "/", its CONNECT answer taken.
std::string joinedPolling(EchoServer& server) {
    const std::string sid = pollingHandshake(server.port());
    if (sid.empty()) return {};
    if (httpRequest(server.port(), "POST", pollingTarget(sid), "40").body != "ok") return {};
    const auto connected = httpRequest(server.port(), "GET", pollingTarget(sid));
    if (connected.body.rfind("40{", 0) != 0) return {};
    return sid;
}

bool disconnectedOnce(EchoServer& server) {
    return server.sink().waitFor([](const auto& records) {
        return !records.empty() && records.back().kind == Kind::Disconnected;
    });
}

// A long grace, so that packets lingering for it would show.
server::TransportSettings lingeringSettings() {
    auto settings = EchoServer::fastSettings();
    settings.pingTimeout = std::chrono::milliseconds(300);
    settings.closeGrace = std::chrono::milliseconds(60000);
    return settings;
}

TEST(TransportEnding, AfterAHeartbeatTimeoutTheNextGetIsRefusedAtOnce) {
    EchoServer server(lingeringSettings());
    const std::string sid = joinedPolling(server);
    ASSERT_FALSE(sid.empty());
    // No GET takes the ping, so no pong comes back.
    ASSERT_TRUE(disconnectedOnce(server));
    const auto next = httpRequest(server.port(), "GET", pollingTarget(sid));
    EXPECT_EQ(next.status, 400);
    EXPECT_EQ(next.body, kUnknownSession);  // not the ping and close packets of the old session
    EXPECT_TRUE(server.waitUntilEmpty());
}

TEST(TransportEnding, AClosePacketReleasesTheWaitingGetWithANoopAndForgetsTheSession) {
    auto settings = lingeringSettings();
    settings.pingInterval = std::chrono::milliseconds(60000);  // no ping to answer the GET
    EchoServer server(settings);
    // The waiting GET may reach the server after the close packet; then it is simply refused.
    // Try until one was waiting, and check every outcome on the way.
    bool heldGetReleased = false;
    for (int attempt = 0; attempt < 50 && !heldGetReleased; ++attempt) {
        const std::string sid = joinedPolling(server);
        ASSERT_FALSE(sid.empty());
        auto held = std::async(std::launch::async, [&] {
            return httpRequest(server.port(), "GET", pollingTarget(sid));
        });
        EXPECT_EQ(httpRequest(server.port(), "POST", pollingTarget(sid), "1").body, "ok");
        const HttpResult answer = held.get();
        if (answer.status == 200) {
            EXPECT_EQ(answer.body, "6");  // a noop, no close packet of ours
            heldGetReleased = true;
        } else {
            EXPECT_EQ(answer.status, 400);
            EXPECT_EQ(answer.body, kUnknownSession);
        }
        const auto after = httpRequest(server.port(), "GET", pollingTarget(sid));
        EXPECT_EQ(after.status, 400);
        EXPECT_EQ(after.body, kUnknownSession);
        EXPECT_TRUE(server.waitUntilEmpty());
    }
    EXPECT_TRUE(heldGetReleased) << "no GET was ever waiting when the close packet came";
    EXPECT_TRUE(server.sink().ordered());
}

TEST(TransportEnding, AClosePacketWithNoGetWaitingForgetsTheSession) {
    EchoServer server(lingeringSettings());
    const std::string sid = joinedPolling(server);
    ASSERT_FALSE(sid.empty());
    EXPECT_EQ(httpRequest(server.port(), "POST", pollingTarget(sid), "1").body, "ok");
    EXPECT_TRUE(disconnectedOnce(server));
    EXPECT_EQ(httpRequest(server.port(), "GET", pollingTarget(sid)).body, kUnknownSession);
}

TEST(TransportEnding, WebSocketHandshakesDoNotDependOnTheCloseGrace) {
    auto settings = EchoServer::fastSettings();
    settings.closeGrace = std::chrono::milliseconds(0);
    EchoServer server(settings);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        WsClient client;
        ASSERT_TRUE(client.connect(server.port(), "/socket.io/?EIO=4&transport=websocket"));
        const auto open = client.read();
        ASSERT_TRUE(open);
        EXPECT_EQ(open->substr(0, 1), "0");
    }
}

}  // namespace
}  // namespace quadrazo::test
