// Bad input from clients: each is closed or refused, logged, and the next client is served.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <future>
#include <mutex>

#include "EchoServer.h"
#include "TestClients.h"
#include "server/log/Log.h"

namespace quadrazo::test {
namespace {

using Kind = SinkRecord::Kind;

// Keeps the server's log lines for the test to read.
class CapturedLog {
  public:
    // The callback keeps a raw pointer to this object, so the capture must stay in place for its
    // whole life. A line arrives as a view and is copied into a string before the callback
    // returns. The lock lets the server log from its own thread while has() is reading.
    CapturedLog() {
        server::setLogOutput([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    // Installing an empty output drops the callback that points here; without this, a later log
    // line would write into a destroyed vector.
    ~CapturedLog() { server::setLogOutput({}); }
    // Matches any part of a line, so a case needs to give only the telling words and not the full
    // log text.
    bool has(std::string_view text) const {
        std::lock_guard lock(mutex_);
        for (const auto& line : lines_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// True once at least count Disconnected records exist, not exactly count. That suits waitFor,
// where more records may have come in by the time it looks. With two such records, a count of 2
// gives true and 3 gives false.
bool disconnectedCount(const std::vector<SinkRecord>& records, std::size_t count) {
    std::size_t seen = 0;
    for (const auto& r : records) seen += r.kind == Kind::Disconnected;
    return seen >= count;
}

// Shows the server still works by joining with a fresh client and getting one echo. A failed
// ASSERT here leaves only this helper, and the calling test goes on. The client disconnects on
// return, which adds a Disconnected record that callers counting them must allow for.
void expectServed(EchoServer& server) {
    WsClient next;
    ASSERT_TRUE(next.joinDirect(server.port()));
    ASSERT_TRUE(next.send("42[\"req\",\"next\"]"));
    EXPECT_EQ(next.readSkippingPings(), "42[\"res\",\"next\"]");
}

// All cases share one server, so a case that damaged it would show up in the cases after it.
TEST(TransportAbuse, BadWebSocketFramesCloseTheConnection) {
    struct Case {
        const char* what;
        std::vector<std::string> frames;
        bool binary = false;
        const char* logged;
    };
    const std::string big(5000, 'x');  // over the 4096-byte frame limit
    std::vector<std::string> flood;
    // 200 copies of one short valid event: their number is what is wrong here, not their form or
    // size.
    for (int i = 0; i < 200; ++i) flood.push_back("42[\"req\",\"flood\"]");
    const Case cases[] = {
        {"oversized frame", {"42[\"req\",\"" + big + "\"]"}, false, "frame too large"},
        {"garbage", {"hello"}, false, "invalid packet"},
        {"empty frame", {""}, false, "invalid packet"},
        {"binary frame", {"\x04\x01\x02"}, true, "binary frame"},
        {"broken Socket.IO packet", {"4zzz"}, false, "invalid packet"},
        {"binary Socket.IO type",
         {"45-[\"req\",{\"_placeholder\":true}]"},
         false,
         "invalid packet"},
        {"event that is no array", {"42{\"req\":1}"}, false, "invalid packet"},
        {"open packet from a client", {"0"}, false, "invalid packet"},
        {"unterminated JSON", {"42[\"req\",\"abc"}, false, "invalid packet"},
        {"flood of events", flood, false, "too many packets"},
    };
    EchoServer server;
    // Running total for the one shared sink, never reset. Each case adds two, one for the bad
    // client and one for the client of expectServed, so the ten cases end at 20.
    std::size_t dropped = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so a matching line cannot be left over from an earlier one.
        CapturedLog log;
        WsClient client;
        ASSERT_TRUE(client.joinDirect(server.port()));
        // The server may close in the middle of the frames, as with the flood, so a failed send
        // ends the loop and is no test failure.
        for (const auto& frame : c.frames)
            if (!(c.binary ? client.sendBinary(frame) : client.send(frame))) break;
        EXPECT_TRUE(client.waitForClose());
        ++dropped;
        EXPECT_TRUE(
            server.sink().waitFor([&](const auto& r) { return disconnectedCount(r, dropped); }));
        EXPECT_TRUE(log.has(c.logged));
        expectServed(server);
        ++dropped;  // the next client leaves too, when its WsClient goes
        // Waits for the second client's record before the next case starts. If it came late, it
        // could be taken for the next bad client's and satisfy that wait too early.
        ASSERT_TRUE(
            server.sink().waitFor([&](const auto& r) { return disconnectedCount(r, dropped); }));
    }
    EXPECT_TRUE(server.sink().ordered());
    // The flood was cut off: far fewer events reached the game than were sent.
    std::size_t floodEvents = 0;
    // Adds one for each event whose argument is the flood text; the "next" events of expectServed
    // do not count.
    for (const auto& r : server.sink().records()) floodEvents += r.argument == "flood";
    EXPECT_LT(floodEvents, 100u);
}

TEST(TransportAbuse, BadPollingRequestsEndTheSession) {
    EchoServer server;
    const std::string tooBig(20000, 'x');  // over the 16384-byte payload limit
    // The separator goes in front of every packet but the first, so no empty packet arises. That
    // makes 100 packets of 13 bytes and 99 separators, 1399 bytes in all, well under the payload
    // limit, so only the packet rate can end this session.
    std::string manyPackets;
    for (int i = 0; i < 100; ++i)
        manyPackets += (i ? "\x1e" : "") + std::string("42[\"req\",\"x\"]");
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // The literal is split after the separators because a hex escape takes in all hex digits that
    // follow: written in one piece, the 42 would become part of the escape.
    const Case cases[] = {
        {"body over the payload limit", "42[\"req\",\"" + tooBig + "\"]", 413},
        {"empty packet between separators",
         "42[\"req\",\"a\"]\x1e\x1e"
         "42[\"req\",\"b\"]",
         400},
        {"garbage packet", "zzz", 200},  // accepted as HTTP, the session is closed all the same
        {"packets over the rate", manyPackets, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case ends its session, so each one starts with a new handshake and its own
        // CONNECT.
        const std::string sid = pollingHandshake(server.port());
        const std::string target = pollingTarget(sid);
        ASSERT_EQ(httpRequest(server.port(), "POST", target, "40").body, "ok");
        const auto answer = httpRequest(server.port(), "POST", target, c.body);
        EXPECT_EQ(answer.status, c.status);
        // Whatever is left for a GET ends with the close packet; then the sid is unknown.
        std::string rest;
        // Collects what is still queued, such as the CONNECT answer, until the sid is refused. The
        // bound of 20 rounds keeps a session that wrongly stays open from hanging the test.
        for (int round = 0; round < 20; ++round) {
            const auto polled = httpRequest(server.port(), "GET", target);
            if (polled.status != 200) break;
            rest += polled.body;
        }
        EXPECT_TRUE(!rest.empty() && rest.back() == '1') << rest;
        // The 400 shows that the sid is gone; the loop over the records at the end shows that no
        // such late event reached the game either.
        EXPECT_EQ(httpRequest(server.port(), "POST", target, "42[\"req\",\"late\"]").status, 400);
        expectServed(server);
    }
    for (const auto& r : server.sink().records()) EXPECT_NE(r.argument, "late");
}

TEST(TransportAbuse, TwoGetsAtOnceEndTheSession) {
    auto settings = EchoServer::fastSettings();
    settings.pingInterval = std::chrono::seconds(10);  // no ping may release the first GET
    EchoServer server(settings);
    const std::string sid = pollingHandshake(server.port());
    const std::string target = pollingTarget(sid);
    httpRequest(server.port(), "POST", target, "40");
    // Fetches the CONNECT answer, so that nothing is queued and the next GET has to wait.
    httpRequest(server.port(), "GET", target);
    auto get = [&] { return httpRequest(server.port(), "GET", target); };
    // Each request blocks its caller, so both need a thread of their own to be open at the same
    // time.
    auto first = std::async(std::launch::async, get);
    auto second = std::async(std::launch::async, get);
    const auto a = first.get(), b = second.get();
    // One of them was refused; the other got the close packet.
    EXPECT_EQ((a.status == 400) + (b.status == 400), 1);
    // Either GET may reach the server first, so this picks the body of whichever was not refused.
    EXPECT_EQ(a.status == 400 ? b.body : a.body, "1");
    EXPECT_TRUE(server.sink().waitFor([](const auto& r) { return disconnectedCount(r, 1); }));
}

TEST(TransportAbuse, BrokenHttpIsDroppedWithoutHarm) {
    EchoServer server;
    namespace asio = boost::asio;
    // Writes the bytes exactly as given, which an HTTP client would not do. Errors in write and
    // read land in ec and do not throw, since the server may close at any moment; the answer is
    // then short or empty. The read returns on the first data or on the close, so the server has
    // reacted before the next bytes go out.
    const auto sendRaw = [&](const std::string& bytes) {
        asio::io_context io;
        asio::ip::tcp::socket socket(io);
        socket.connect({asio::ip::make_address("127.0.0.1"), server.port()});
        boost::system::error_code ec;
        asio::write(socket, asio::buffer(bytes), ec);
        std::string answer(4096, '\0');
        const std::size_t n = socket.read_some(asio::buffer(answer), ec);
        return answer.substr(0, n);
    };
    sendRaw("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 not http at all\r\n\r\n");
    sendRaw("GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(20000, 'a') + "\r\n\r\n");
    // Announces 99999999999 bytes, more than 32 bits can hold, and sends none of them, so the
    // server has to react to the header alone.
    sendRaw(
        "POST /socket.io/?EIO=4&transport=polling HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n");
    expectServed(server);
}

TEST(TransportAbuse, ConnectionsOverTheLimitAreRefused) {
    auto settings = EchoServer::fastSettings();
    settings.maxConnections = 2;
    EchoServer server(settings);
    CapturedLog log;
    // Both stay in scope to the end of the test and so hold the two allowed connections while the
    // third tries.
    WsClient first, second;
    ASSERT_TRUE(first.joinDirect(server.port()));
    ASSERT_TRUE(second.joinDirect(server.port()));
    WsClient third;
    EXPECT_FALSE(third.joinDirect(server.port()));
    EXPECT_TRUE(log.has("too many connections"));
    EXPECT_GE(server.transport().stats().refused, 1u);
}

TEST(TransportAbuse, SessionsOverTheLimitAreRefused) {
    auto settings = EchoServer::fastSettings();
    settings.maxConnections = 2;
    EchoServer server(settings);
    // Polling sessions hold no connection between requests, so they count on their own.
    EXPECT_FALSE(pollingHandshake(server.port()).empty());
    EXPECT_FALSE(pollingHandshake(server.port()).empty());
    // The two sessions above are still open though no request is running, so this handshake is the
    // one over the limit.
    const auto third = httpRequest(server.port(), "GET", "/socket.io/?EIO=4&transport=polling");
    EXPECT_EQ(third.status, 503);
    // Without a sid this would open a new session as well, so the same limit applies to it.
    WsClient ws;
    EXPECT_FALSE(ws.connect(server.port(), "/socket.io/?EIO=4&transport=websocket"));
}

TEST(TransportAbuse, SlowWebSocketConsumerIsClosed) {
    auto settings = EchoServer::fastSettings();
    settings.writeQueueLimit = 16;
    settings.pingTimeout = std::chrono::milliseconds(20000);  // only the queue may end it
    EchoServer server(settings);
    CapturedLog log;
    WsClient slow;  // joins, then never reads again
    ASSERT_TRUE(slow.joinDirect(server.port()));
    ASSERT_TRUE(server.sink().waitFor([](const auto& r) { return r.size() == 1; }));
    const server::ConnectionId id = server.sink().joined().front();
    // One shared 64 KiB buffer serves all sends. 800 of them come to 50 MiB, meant to fill the
    // socket buffers on both sides, after which the server's own queue has to grow.
    const auto chunk = std::make_shared<const std::string>(64 * 1024, 'z');
    // Stops as soon as the disconnect is recorded, so usually far fewer chunks are sent than the
    // bound allows.
    for (int i = 0; i < 800 && !disconnectedCount(server.sink().records(), 1); ++i)
        server.transport().outbox().send(id, chunk);
    EXPECT_TRUE(server.sink().waitFor([](const auto& r) { return disconnectedCount(r, 1); }));
    EXPECT_TRUE(log.has("too slow"));
    expectServed(server);
}

TEST(TransportAbuse, SlowPollingConsumerIsClosed) {
    auto settings = EchoServer::fastSettings();
    settings.writeQueueLimit = 8;
    EchoServer server(settings);
    const std::string sid = pollingHandshake(server.port());
    httpRequest(server.port(), "POST", pollingTarget(sid), "40");
    ASSERT_TRUE(server.sink().waitFor([](const auto& r) { return r.size() == 1; }));
    const server::ConnectionId id = server.sink().joined().front();
    // No GET is ever made, so nothing leaves the queue: 20 messages against a limit of 8.
    for (int i = 0; i < 20; ++i)
        server.transport().outbox().send(id, std::make_shared<const std::string>("never fetched"));
    EXPECT_TRUE(server.sink().waitFor([](const auto& r) { return disconnectedCount(r, 1); }));
}

}  // namespace
}  // namespace quadrazo::test
