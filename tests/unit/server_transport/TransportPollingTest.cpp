// The Engine.IO long-polling transport end to end: a real Transport on a free port, driven by
// plain HTTP requests.
#include <gtest/gtest.h>

#include <future>

#include "EchoServer.h"
#include "TestClients.h"
#include "protocol/EngineIoPacket.h"

namespace quadrazo::test {
namespace {

using Kind = SinkRecord::Kind;

TEST(TransportPolling, OpenPacketCarriesTheSettings) {
    auto settings = EchoServer::fastSettings();
    // Unusual values that differ from one another, so a default or two swapped fields in the open
    // packet would be noticed.
    settings.pingInterval = std::chrono::milliseconds(1234);
    settings.pingTimeout = std::chrono::milliseconds(5678);
    settings.maxPayloadBytes = 9999;
    EchoServer server(settings);
    const auto open = httpRequest(server.port(), "GET", "/socket.io/?EIO=4&transport=polling");
    ASSERT_EQ(open.status, 200);
    // The first character is the packet type and the rest is JSON, which is why the decoder below
    // gets the body without it.
    ASSERT_EQ(open.body.substr(0, 1), "0");
    const auto decoded = protocol::decodeEngineIoOpen(std::string_view(open.body).substr(1));
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->sid.empty());
    // A session that starts with polling is offered the WebSocket; one that starts on a WebSocket
    // is offered nothing.
    EXPECT_EQ(decoded->upgrades, std::vector<std::string>{"websocket"});
    EXPECT_EQ(decoded->pingIntervalMs, 1234u);
    EXPECT_EQ(decoded->pingTimeoutMs, 5678u);
    EXPECT_EQ(decoded->maxPayload, 9999u);
}

TEST(TransportPolling, JoinsEchoesAndKeepsOrder) {
    EchoServer server;
    const std::string sid = pollingHandshake(server.port());
    ASSERT_FALSE(sid.empty());
    const std::string target = pollingTarget(sid);

    EXPECT_EQ(httpRequest(server.port(), "POST", target, "40").body, "ok");
    // rfind with position 0 can match only at the start, so this is a prefix test. The sid after
    // the prefix changes from run to run and is not compared.
    EXPECT_EQ(httpRequest(server.port(), "GET", target).body.rfind("40{\"sid\":", 0), 0u);

    // Two events in one body, separated by the record separator, arrive in order.
    const auto posted = httpRequest(server.port(), "POST", target,
                                    "42[\"req\",\"one\"]\x1e"
                                    "42[\"req\",\"two\"]");
    EXPECT_EQ(posted.body, "ok");
    std::string got;
    // The echoes may not be ready at the first GET, so polling goes on until the second one is
    // seen. An answer that is just a ping is left out of the collected text.
    while (got.find("two") == std::string::npos) {
        const auto answer = httpRequest(server.port(), "GET", target);
        ASSERT_EQ(answer.status, 200);
        if (answer.body != "2") got += answer.body;
    }
    // The separator between the echoes is part of the expected text, so both have to arrive in the
    // same answer.
    EXPECT_EQ(got,
              "42[\"res\",\"one\"]\x1e"
              "42[\"res\",\"two\"]");

    const auto records = server.sink().records();
    // One record for the join and one for each event. The ASSERT also protects the indexing below.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, Kind::Connected);
    EXPECT_EQ(records[1].argument, "one");
    EXPECT_EQ(records[2].argument, "two");

    // The client leaves: DISCONNECT, and the game is told once.
    EXPECT_EQ(httpRequest(server.port(), "POST", target, "41").body, "ok");
    // back() needs a record to look at; the three checked above are already there.
    EXPECT_TRUE(
        server.sink().waitFor([](const auto& r) { return r.back().kind == Kind::Disconnected; }));
    EXPECT_TRUE(server.sink().ordered());
}

TEST(TransportPolling, PendingGetIsAnsweredWhenAPacketArrives) {
    EchoServer server;
    const std::string sid = pollingHandshake(server.port());
    const std::string target = pollingTarget(sid);
    httpRequest(server.port(), "POST", target, "40");
    httpRequest(server.port(), "GET", target);  // the CONNECT answer

    // Runs on its own thread because a GET with nothing to fetch blocks. A status other than 200
    // ends the loop, so a lost session fails the check below and does not spin forever.
    auto held = std::async(std::launch::async, [&] {
        // Pings may come first; collect until the echo.
        std::string body;
        while (body.find("res") == std::string::npos) {
            const auto answer = httpRequest(server.port(), "GET", target);
            if (answer.status != 200) return answer.body;
            body += answer.body;
        }
        return body;
    });
    // The POST may overtake the GET. The echo then waits in the queue for it, so the test passes
    // in either order.
    httpRequest(server.port(), "POST", target, "42[\"req\",\"late\"]");
    EXPECT_NE(held.get().find("42[\"res\",\"late\"]"), std::string::npos);
}

TEST(TransportPolling, RequestsThatAreRefused) {
    EchoServer server;
    const std::string sid = pollingHandshake(server.port());
    struct Case {
        const char* method;
        std::string target;
        int status;
        const char* body;
    };
    // Each request is wrong in one respect, so the code and message in the answer tell which check
    // refused it. The PUT carries the sid of a live session, which leaves only its method to
    // object to.
    const Case cases[] = {
        {"GET", "/socket.io/?EIO=3&transport=polling", 400,
         R"({"code":5,"message":"Unsupported protocol version"})"},
        {"GET", "/socket.io/?transport=polling", 400,
         R"({"code":5,"message":"Unsupported protocol version"})"},
        {"GET", "/socket.io/?EIO=4&transport=carrier-pigeon", 400,
         R"({"code":0,"message":"Transport unknown"})"},
        {"GET", "/socket.io/?EIO=4", 400, R"({"code":0,"message":"Transport unknown"})"},
        {"GET", "/socket.io/?EIO=4&transport=polling&sid=nosuchsession", 400,
         R"({"code":1,"message":"Session ID unknown"})"},
        {"POST", "/socket.io/?EIO=4&transport=polling", 400,
         R"({"code":2,"message":"Bad handshake method"})"},
        {"PUT", pollingTarget(sid), 400, R"({"code":2,"message":"Bad handshake method"})"},
        {"GET", "/socket.io/?EIO=4&transport=websocket", 400,
         R"({"code":3,"message":"Bad request"})"},
        {"GET", "/elsewhere", 404, "not found"},
    };
    // Bodies are compared whole, so a change to the wording or the field order of an error answer
    // fails here.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        const auto answer = httpRequest(server.port(), c.method, c.target);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
    }
    // The refusals did not harm the session that was open.
    EXPECT_EQ(httpRequest(server.port(), "POST", pollingTarget(sid), "40").body, "ok");
}

// A route returns nullopt for a target it does not handle, and the server goes on to its 404
// answer. The method is put into the body so that the test can see it was passed through.
class FixedRoute : public server::HttpRoutes {
  public:
    std::optional<server::HttpAnswer> answer(const server::HttpAsk& ask) override {
        if (ask.target != "/healthz") return std::nullopt;
        return server::HttpAnswer{200, "text/plain", std::string(ask.method) + " ok"};
    }
};

TEST(TransportPolling, OtherPathsGoToTheRoutes) {
    // The server is given only a pointer, so the route is declared first and is destroyed after
    // the server.
    FixedRoute route;
    EchoServer server(EchoServer::fastSettings(), {&route});
    EXPECT_EQ(httpRequest(server.port(), "GET", "/healthz").body, "GET ok");
    EXPECT_EQ(httpRequest(server.port(), "GET", "/missing").status, 404);
}

}  // namespace
}  // namespace quadrazo::test
