// The WebSocket transport, the upgrade from polling, the heartbeat and the server's own closes.
#include <gtest/gtest.h>

#include <future>

#include "EchoServer.h"
#include "TestClients.h"
#include "protocol/EngineIoPacket.h"
#include "server/log/Log.h"

namespace quadrazo::test {
namespace {

using Kind = SinkRecord::Kind;

// True for count or more Disconnected records; with the default it asks whether anyone has left at
// all.
bool disconnected(const std::vector<SinkRecord>& records, std::size_t count = 1) {
    std::size_t seen = 0;
    for (const auto& r : records) seen += r.kind == Kind::Disconnected;
    return seen >= count;
}

TEST(TransportWebSocket, DirectSessionJoinsAndEchoes) {
    EchoServer server;
    WsClient client;
    ASSERT_TRUE(client.connect(server.port(), "/socket.io/?EIO=4&transport=websocket"));
    // On a WebSocket the open packet comes as the first frame without being asked for. It has to
    // be read before anything else, or it would be taken for a later answer.
    const auto open = client.read();
    // The optional is tested before it is used, since a read can come back empty.
    ASSERT_TRUE(open && open->rfind("0", 0) == 0);
    const auto decoded = protocol::decodeEngineIoOpen(std::string_view(*open).substr(1));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->upgrades.empty());  // nothing to upgrade to

    ASSERT_TRUE(client.send("40"));
    EXPECT_EQ(client.readSkippingPings()->rfind("40{\"sid\":", 0), 0u);
    ASSERT_TRUE(client.send("42[\"req\",\"hello\"]"));
    EXPECT_EQ(client.readSkippingPings(), "42[\"res\",\"hello\"]");
    // An event whose argument is not text reaches the game with an empty argument.
    ASSERT_TRUE(client.send("42[\"req\",{\"a\":1}]"));
    // The three records are the join, the "hello" event and the event with the object. Waiting for
    // them is needed because this event is checked in the sink and not through its echo, and it
    // keeps index 2 in range.
    ASSERT_TRUE(server.sink().waitFor([](const auto& r) { return r.size() >= 3; }));
    EXPECT_EQ(server.sink().records()[2].argument, "");
}

// Refusing a namespace is not a protocol error: the answer names the namespace asked for, and the
// connection stays open for another CONNECT.
TEST(TransportWebSocket, UnknownNamespaceGetsConnectError) {
    EchoServer server;
    WsClient client;
    ASSERT_TRUE(client.connect(server.port(), "/socket.io/?EIO=4&transport=websocket"));
    client.read();
    ASSERT_TRUE(client.send("40/admin,"));
    EXPECT_EQ(client.readSkippingPings(), "44/admin,{\"message\":\"Invalid namespace\"}");
    // Still usable for "/".
    ASSERT_TRUE(client.send("40"));
    EXPECT_EQ(client.readSkippingPings()->rfind("40{", 0), 0u);
}

TEST(TransportWebSocket, UpgradeFromPolling) {
    EchoServer server;
    const std::string sid = pollingHandshake(server.port());
    const std::string target = pollingTarget(sid);
    httpRequest(server.port(), "POST", target, "40");
    EXPECT_EQ(httpRequest(server.port(), "GET", target).body.rfind("40{", 0), 0u);

    // The client keeps a GET open while it probes the WebSocket; the noop releases it.
    auto held = std::async(std::launch::async, [&] {
        // Answers with only a ping are passed over by asking again. The loop ends on the noop,
        // packet type 6, or on any status but 200, which would mean that the session is gone.
        std::string last;
        for (;;) {
            const auto answer = httpRequest(server.port(), "GET", target);
            if (answer.status != 200 || answer.body.find('6') != std::string::npos)
                return answer.body;
        }
    });
    WsClient ws;
    ASSERT_TRUE(ws.connect(server.port(), "/socket.io/?EIO=4&transport=websocket&sid=" + sid));
    // The upgrade goes in fixed steps: the probe, its answer, the release of the waiting GET, and
    // then packet 5, which completes the move to the WebSocket.
    ASSERT_TRUE(ws.send("2probe"));
    EXPECT_EQ(ws.read(), "3probe");
    // Waiting here makes sure no GET is still open when the upgrade is completed.
    EXPECT_NE(held.get().find('6'), std::string::npos);
    ASSERT_TRUE(ws.send("5"));

    ASSERT_TRUE(ws.send("42[\"req\",\"over websocket\"]"));
    EXPECT_EQ(ws.readSkippingPings(), "42[\"res\",\"over websocket\"]");
    // Once the session has moved, its sid no longer works for polling.
    EXPECT_EQ(httpRequest(server.port(), "GET", target).status, 400);
    // A second socket cannot take the session over again.
    WsClient intruder;
    // The WebSocket handshake itself succeeds; the refusal follows as a close. The echo afterwards
    // shows that the first socket kept the session.
    ASSERT_TRUE(
        intruder.connect(server.port(), "/socket.io/?EIO=4&transport=websocket&sid=" + sid));
    EXPECT_TRUE(intruder.waitForClose());
    ASSERT_TRUE(ws.send("42[\"req\",\"still here\"]"));
    EXPECT_EQ(ws.readSkippingPings(), "42[\"res\",\"still here\"]");

    // One session throughout, for the game.
    const auto records = server.sink().records();
    // The join and the two echoed events, with no record for the polling side ending or for the
    // second socket. The same connection id on the first and last shows that the upgrade kept the
    // identity.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].connection, records[2].connection);
}

TEST(TransportWebSocket, HeartbeatKeepsAnsweringClientAndDropsASilentOne) {
    auto settings = EchoServer::fastSettings();
    settings.pingInterval = std::chrono::milliseconds(100);
    settings.pingTimeout = std::chrono::milliseconds(1000);
    EchoServer server(settings);

    WsClient answering;
    ASSERT_TRUE(answering.joinDirect(server.port()));
    for (int ping = 0; ping < 5; ++ping) {
        // Uses read() and not readSkippingPings(), because the ping is the very thing to be seen
        // here; the "3" is the pong that answers it.
        ASSERT_EQ(answering.read(), "2");
        ASSERT_TRUE(answering.send("3"));
    }
    // Five intervals later the one that answers is still served.
    ASSERT_TRUE(answering.send("42[\"req\",\"alive\"]"));
    EXPECT_EQ(answering.readSkippingPings(), "42[\"res\",\"alive\"]");
    EXPECT_TRUE(server.sink().records().back().kind == Kind::Event);

    WsClient silent;
    ASSERT_TRUE(silent.joinDirect(server.port()));
    // The ping is read but no pong follows, so the close has to come from the timeout of 1000 ms.
    EXPECT_EQ(silent.read(), "2");
    EXPECT_TRUE(silent.waitForClose());
    EXPECT_TRUE(server.sink().waitFor([](const auto& r) { return disconnected(r); }));
    EXPECT_TRUE(server.sink().ordered());
}

TEST(TransportWebSocket, SessionWithoutNamespaceConnectIsClosed) {
    auto settings = EchoServer::fastSettings();
    // Short, so that the test need not wait long for a client that opens the transport and never
    // sends its "40".
    settings.connectTimeout = std::chrono::milliseconds(200);
    EchoServer server(settings);
    WsClient client;
    ASSERT_TRUE(client.connect(server.port(), "/socket.io/?EIO=4&transport=websocket"));
    client.read();
    EXPECT_TRUE(client.waitForClose());
    // The sink is looked at only after the session is gone; an earlier look could find it empty
    // simply because nothing had happened yet.
    EXPECT_TRUE(server.waitUntilEmpty());
    EXPECT_TRUE(server.sink().records().empty());  // the game never saw it
}

TEST(TransportWebSocket, OutboxSendsManyAndCloses) {
    EchoServer server;
    WsClient a, b, c;
    ASSERT_TRUE(a.joinDirect(server.port()));
    ASSERT_TRUE(b.joinDirect(server.port()));
    ASSERT_TRUE(c.joinDirect(server.port()));
    ASSERT_TRUE(a.send("42[\"req\",\"broadcast:to all\"]"));
    for (WsClient* client : {&a, &b, &c})
        EXPECT_EQ(client->readSkippingPings(), "42[\"res\",\"to all\"]");

    // Closed by the game: the Socket.IO DISCONNECT comes first, then the close.
    ASSERT_TRUE(b.send("42[\"req\",\"close-me\"]"));
    EXPECT_EQ(b.readSkippingPings(), "41");
    EXPECT_TRUE(b.waitForClose());
    // The second broadcast must not start before this record exists, or the closed client could
    // still be among the receivers.
    EXPECT_TRUE(server.sink().waitFor([](const auto& r) { return disconnected(r); }));
    // A connection that is gone is skipped.
    ASSERT_TRUE(a.send("42[\"req\",\"broadcast:the rest\"]"));
    EXPECT_EQ(a.readSkippingPings(), "42[\"res\",\"the rest\"]");
    EXPECT_EQ(c.readSkippingPings(), "42[\"res\",\"the rest\"]");
}

TEST(TransportWebSocket, CloseAllTellsEveryClient) {
    EchoServer server;
    WsClient ws;
    ASSERT_TRUE(ws.joinDirect(server.port()));
    const std::string sid = pollingHandshake(server.port());
    httpRequest(server.port(), "POST", pollingTarget(sid), "40");
    httpRequest(server.port(), "GET", pollingTarget(sid));
    // Both joins have to be recorded before closeAll, so that two sessions are there to be told.
    ASSERT_TRUE(server.sink().waitFor([](const auto& r) { return r.size() == 2; }));

    // The polling client has its GET waiting, as such clients always do.
    auto held = std::async(std::launch::async, [&] {
        std::string polled;
        // Gathers answers until the text ends with a separator and the close packet. The size is
        // tested first because size() - 2 would wrap around on a shorter text. The literal is
        // split since "\x1e1" would be read as one hex escape.
        for (int round = 0; round < 100; ++round) {
            const auto answer = httpRequest(server.port(), "GET", pollingTarget(sid));
            if (answer.status != 200) break;
            polled += answer.body;
            if (polled.size() >= 2 && polled.substr(polled.size() - 2) ==
                                          "\x1e"
                                          "1")
                break;
        }
        return polled;
    });
    server.transport().closeAll("shutting down");
    EXPECT_EQ(ws.readSkippingPings(), "41");
    EXPECT_TRUE(ws.waitForClose());
    const std::string polled = held.get();
    // DISCONNECT and close have to stand next to each other in this order, with only the separator
    // between them.
    EXPECT_NE(polled.find("41\x1e"
                          "1"),
              std::string::npos)
        << polled;
    EXPECT_TRUE(server.waitUntilEmpty());
    // Two records, one for the WebSocket client and one for the polling client.
    EXPECT_TRUE(disconnected(server.sink().records(), 2));
    EXPECT_TRUE(server.sink().ordered());
    // No new sessions once closing.
    EXPECT_NE(httpRequest(server.port(), "GET", "/socket.io/?EIO=4&transport=polling").status, 200);
}

}  // namespace
}  // namespace quadrazo::test
