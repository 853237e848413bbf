// How sessions end at the edges, as the reference Engine.IO server behaves: a polling client
// that stopped answering or said goodbye is forgotten at once, and a WebSocket handshake has its
// own time limit, whatever the close grace. The polling cases run against the npm server too
// (tests/peers/server_transport).
#include <gtest/gtest.h>

#include "EchoServer.h"
#include "EndingCases.h"
#include "TestClients.h"

namespace quadrazo::test {
namespace {

// A long grace, so that packets lingering for it would show.
server::TransportSettings lingeringSettings() {
    auto settings = EchoServer::fastSettings();
    settings.pingTimeout = std::chrono::milliseconds(300);
    settings.closeGrace = std::chrono::milliseconds(60000);
    return settings;
}

PollingPeer peerOf(EchoServer& server) {
    return {server.port(), [&server](std::size_t count) {
                return server.sink().waitFor([count](const std::vector<SinkRecord>& records) {
                    std::size_t gone = 0;
                    for (const SinkRecord& r : records)
                        gone += r.kind == SinkRecord::Kind::Disconnected ? 1 : 0;
                    return gone >= count;
                });
            }};
}

TEST(TransportEnding, AfterAHeartbeatTimeoutTheNextGetIsRefusedAtOnce) {
    EchoServer server(lingeringSettings());
    expectHeartbeatTimeoutForgetsTheSession(peerOf(server));
    EXPECT_TRUE(server.waitUntilEmpty());
}

TEST(TransportEnding, AClosePacketReleasesTheWaitingGetWithANoopAndForgetsTheSession) {
    auto settings = lingeringSettings();
    settings.pingInterval = std::chrono::milliseconds(60000);  // no ping to answer the GET
    EchoServer server(settings);
    expectClosePacketReleasesTheWaitingGet(peerOf(server));
    EXPECT_TRUE(server.waitUntilEmpty());
    EXPECT_TRUE(server.sink().ordered());
}

TEST(TransportEnding, AGetSentJustBeforeTheProbeComesBackWithANoop) {
    auto settings = lingeringSettings();
    settings.pingInterval = std::chrono::milliseconds(60000);  // no ping to answer the GET
    EchoServer server(settings);
    expectGetBeforeTheProbeIsReleasedWithANoop(peerOf(server));
    EXPECT_TRUE(server.waitUntilEmpty());
    EXPECT_TRUE(server.sink().ordered());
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
