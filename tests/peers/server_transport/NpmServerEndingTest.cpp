// The ending cases of our transport (tests/unit/server_transport/TransportEndingTest.cpp) against
// the official npm Socket.IO server: both must behave the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EndingCases.h"
#include "NodeProcess.h"

namespace quadrazo::test {
namespace {

// The longest wait for the server to start and, separately, for its reports of closed sessions.
constexpr std::chrono::seconds kWait{20};

// Runs one npm server per test. The fixture owns the process, so it lasts until the test is over.
class NpmServerEnding : public ::testing::Test {
  protected:
    PollingPeer start(int pingIntervalMs, int pingTimeoutMs) {
        const std::string config = R"({"modules":")" + peerModules() +
                                   R"(","key":"Ab3dEf6hIj9lMn2p","pingInterval":)" +
                                   std::to_string(pingIntervalMs) +
                                   ",\"pingTimeout\":" + std::to_string(pingTimeoutMs) + "}";
        server_ = std::make_unique<NodeProcess>(peerScript("socketio-server.js"),
                                                std::vector<std::string>{config});
        const auto ready = server_->waitForLine("READY ", kWait);
        // The tests read port 0 in this empty peer as a failed start.
        if (!ready) return {};
        NodeProcess* server = server_.get();
        // "READY " is six characters, so "READY 41234" gives port 41234. The lambda keeps a plain
        // pointer and must not be called after the fixture is gone.
        return {static_cast<unsigned short>(std::stoi(ready->substr(6))),
                [server](std::size_t count) {
                    const auto deadline = std::chrono::steady_clock::now() + kWait;
                    while (server->count("DISCONNECTED ") < count) {
                        if (std::chrono::steady_clock::now() > deadline) return false;
                        // Waits for lines after those already read. One that slips in between the
                        // count and this call is missed here but counted on the next pass, which
                        // is why the wait is cut into 200 ms slices.
                        server->waitForLine("DISCONNECTED ", std::chrono::milliseconds(200),
                                            server->lines().size());
                    }
                    return true;
                }};
    }

  private:
    std::unique_ptr<NodeProcess> server_;
};

TEST_F(NpmServerEnding, AfterAHeartbeatTimeoutTheNextGetIsRefusedAtOnce) {
    // Short intervals let an unanswered ping time out after about 600 ms.
    const PollingPeer peer = start(300, 300);
    ASSERT_NE(peer.port, 0) << "the npm server did not start";
    expectHeartbeatTimeoutForgetsTheSession(peer);
}

TEST_F(NpmServerEnding, AClosePacketReleasesTheWaitingGetWithANoopAndForgetsTheSession) {
    // With a ping interval of 60 s, longer than kWait, no ping releases the waiting GET first.
    const PollingPeer peer = start(60000, 300);
    ASSERT_NE(peer.port, 0) << "the npm server did not start";
    expectClosePacketReleasesTheWaitingGet(peer);
}

TEST_F(NpmServerEnding, AGetSentJustBeforeTheProbeComesBackWithANoop) {
    const PollingPeer peer = start(60000, 300);
    ASSERT_NE(peer.port, 0) << "the npm server did not start";
    expectGetBeforeTheProbeIsReleasedWithANoop(peer);
}

}  // namespace
}  // namespace quadrazo::test
