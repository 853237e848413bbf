#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "FakeSocketIoServer.h"
#include "OnlineTestSupport.h"
#include "RealIoSettle.h"
#include "engine/core/Director.h"
#include "engine/net/SocketIO.h"
#include "protocol/Envelope.h"
#include "protocol/SocketIoPacket.h"
#include "tests/support/EventWait.h"

// An online test whose client talks to a fake Socket.IO server on a free local port.
class FakeServerOnlineTest : public OnlineTest {
  protected:
    explicit FakeServerOnlineTest(quadrazo::test::FakeSocketIoServer::Options options = {})
        : server(std::move(options)) {}

    void SetUp() override {
        OnlineTest::SetUp();
        auto& config = GameController::getInstance()->clientConfig;
        config.serverHost = "127.0.0.1";
        config.serverPort = server.port();
        engine::Director::instance().setBeforeStep([this] { settle(); });
    }
    void TearDown() override {
        engine::Director::instance().setBeforeStep({});
        OnlineTest::TearDown();
    }

    // The client's connection and what it sent have reached their outcome (every step waits
    // for it first).
    void settle() {
        auto& director = engine::Director::instance();
        if (settling_) {
            settling_ = quadrazo::test::settleRealIo(director, [&] {
                return server.eventsOnCurrentConnection() >=
                       director.socketIO().eventsWrittenOnLiveConnections();
            });
        }
    }

    // Steps the director until `done`; the deadline only guards against a hang.
    bool stepUntil(const std::function<bool()>& done) {
        using namespace std::chrono_literals;
        auto& director = engine::Director::instance();
        const auto deadline = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            director.advance(director.frameInterval());
            director.socketIO().waitForActivity(10ms);
        }
        return true;
    }

    // The envelopes the client sent as "req", opened with the test key.
    std::vector<std::string> requests() {
        settle();
        std::vector<std::string> out;
        for (const auto& frame : server.received()) {
            const auto event = protocol::decodeEvent(frame, 1 << 20);
            if (!event || event->name != "req" || !event->textArgument) continue;
            out.push_back(protocol::openEnvelope(*event->textArgument, kTestKey).value_or("?"));
        }
        return out;
    }

    quadrazo::test::FakeSocketIoServer server;

  private:
    bool settling_ = true;  // off once a wait ran out, so one hang fails the test only once
};
