#include "EndingCases.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "TestClients.h"

namespace quadrazo::test {
namespace {

constexpr const char* kUnknownSession = R"({"code":1,"message":"Session ID unknown"})";

// A polling session joined to "/", its CONNECT answer taken.
std::string joinedPolling(unsigned short port) {
    const std::string sid = pollingHandshake(port);
    if (sid.empty()) return {};
    if (httpRequest(port, "POST", pollingTarget(sid), "40").body != "ok") return {};
    const auto connected = httpRequest(port, "GET", pollingTarget(sid));
    if (connected.body.rfind("40{", 0) != 0) return {};
    return sid;
}

void expectUnknown(unsigned short port, const std::string& sid) {
    const auto answer = httpRequest(port, "GET", pollingTarget(sid));
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.body, kUnknownSession);
}

}  // namespace

void expectHeartbeatTimeoutForgetsTheSession(const PollingPeer& peer) {
    const std::string sid = joinedPolling(peer.port);
    ASSERT_FALSE(sid.empty());
    // No GET takes the ping, so no pong comes back.
    ASSERT_TRUE(peer.disconnected(1));
    expectUnknown(peer.port, sid);  // not the ping and close packets of the old session
}

void expectClosePacketReleasesTheWaitingGet(const PollingPeer& peer) {
    // The waiting GET may reach the server after the close packet; then it is simply refused.
    // Try until one was waiting, and check every outcome on the way.
    bool heldGetReleased = false;
    std::size_t sessions = 0;
    for (int attempt = 0; attempt < 40 && !heldGetReleased; ++attempt) {
        const std::string sid = joinedPolling(peer.port);
        ASSERT_FALSE(sid.empty());
        ++sessions;
        auto held = std::async(std::launch::async,
                               [&] { return httpRequest(peer.port, "GET", pollingTarget(sid)); });
        // Nothing tells when the GET has reached the server: each try gives it a longer start.
        held.wait_for(std::chrono::milliseconds(5 * attempt));
        EXPECT_EQ(httpRequest(peer.port, "POST", pollingTarget(sid), "1").body, "ok");
        const HttpResult answer = held.get();
        if (answer.status == 200) {
            EXPECT_EQ(answer.body, "6");  // a noop, no close packet
            heldGetReleased = true;
        } else {
            EXPECT_EQ(answer.status, 400);
            EXPECT_EQ(answer.body, kUnknownSession);
        }
        expectUnknown(peer.port, sid);
        EXPECT_TRUE(peer.disconnected(sessions));
    }
    EXPECT_TRUE(heldGetReleased) << "no GET was ever waiting when the close packet came";
}

void expectGetBeforeTheProbeIsReleasedWithANoop(const PollingPeer& peer) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::string sid = joinedPolling(peer.port);
        ASSERT_FALSE(sid.empty());
        auto held = std::async(std::launch::async, [&] {
            return httpRequest(peer.port, "GET", pollingTarget(sid), {}, std::chrono::seconds(10));
        });
        WsClient ws;
        ASSERT_TRUE(ws.connect(peer.port, "/socket.io/?EIO=4&transport=websocket&sid=" + sid));
        ASSERT_TRUE(ws.send("2probe"));
        EXPECT_EQ(ws.read(), "3probe");
        const HttpResult answer = held.get();
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, "6");
        ASSERT_TRUE(ws.send("5"));
        ASSERT_TRUE(ws.send("41"));  // leaves over the upgraded transport
        EXPECT_TRUE(peer.disconnected(std::size_t(attempt) + 1));
    }
}

}  // namespace quadrazo::test
