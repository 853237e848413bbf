/*
 * Drives SocketIOClient against a FakeSocketIoServer and checks the order of callbacks on one side
 * and the raw frames received on the other. Network traffic runs on an I/O thread, but callbacks
 * are delivered only while the Director takes a step, so tests step it in a loop until a condition
 * holds. A Recorder turns each callback into a short log entry, and tests compare the whole log to
 * catch extra or missing calls. It also notes any callback made on the wrong thread or outside a
 * step, which the fixture checks after each test.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeSocketIoServer.h"
#include "engine/core/Director.h"
#include "engine/net/SocketIO.h"
#include "protocol/SocketIoPacket.h"
#include "tests/support/EventWait.h"
#include "tests/support/RefusingPort.h"

namespace {

using quadrazo::test::RefusingPort;

using namespace std::chrono_literals;
using engine::Director;
using engine::SocketIO;
using engine::SocketIOClient;
using engine::SocketIODelegate;
using engine::SocketIOSettings;
using quadrazo::test::FakeSocketIoServer;

// Writes down every callback in order, and whether any ran outside the director's step on
// the main thread.
class Recorder : public SocketIODelegate {
  public:
    void onClose(SocketIOClient&) override {
        check();
        log.push_back("close");
        // Runs last because the hook may destroy the client; nothing after it touches the client.
        if (onCloseHook) onCloseHook();
    }
    void onError(SocketIOClient&, const std::string& message) override {
        check();
        log.push_back("error");
        lastError = message;
    }
    // Events with an argument are logged as "res:early" and those without one as plain "res".
    void listen(SocketIOClient& client, const std::string& name) {
        client.on(name, [this, name](const std::string& argument) {
            check();
            log.push_back(argument.empty() ? name : name + ":" + argument);
        });
    }
    // Matches whole entries, so counting "res" does not include "res:early".
    long count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }

    std::vector<std::string> log;
    std::string lastError;
    // Once set it stays set, so a single stray callback anywhere in a test is enough to fail it in
    // TearDown.
    bool ranOutsideStep = false;
    std::function<void()> onCloseHook;

  private:
    void check() {
        if (std::this_thread::get_id() != mainThread_ || !Director::instance().isStepping())
            ranOutsideStep = true;
    }
    // Set when the recorder is built, which the fixture does on the thread that runs the test.
    std::thread::id mainThread_ = std::this_thread::get_id();
};

class socketio_Client : public ::testing::Test {
  protected:
    void SetUp() override {
        // The director is shared by the whole process, so it and the socket settings are put back
        // to their starting state; otherwise a short timeout or frame limit from one test would
        // leak into the next.
        director.reset();
        socketIO.setSettings({});
    }
    void TearDown() override { EXPECT_FALSE(recorder.ranOutsideStep); }

    // Steps the director until `done`; the deadline only guards against a hang.
    bool stepUntil(const std::function<bool()>& done,
                   std::chrono::seconds maxWait = quadrazo::test::kEventWaitLimit) {
        const auto deadline = std::chrono::steady_clock::now() + maxWait;
        // The condition is tested before the first step, so one that already holds returns without
        // delivering anything more.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            director.advance(director.frameInterval());
            // Sleeps briefly for I/O instead of spinning; what arrives is delivered by the next
            // step.
            socketIO.waitForActivity(10ms);
        }
        return true;
    }
    // A few more steps, for checking that nothing else arrives.
    void settle() {
        // Ten rounds of up to 5 ms each give late or duplicate callbacks a chance to reach the
        // log.
        for (int i = 0; i < 10; ++i) {
            director.advance(director.frameInterval());
            socketIO.waitForActivity(5ms);
        }
    }

    std::unique_ptr<SocketIOClient> connect(const std::string& url) {
        auto client = socketIO.connect(url, recorder, "client.pem");
        // Listeners can be added after connecting because events are held for the next director
        // step, and none is taken in between.
        for (const char* name : {"connect", "disconnect", "res"}) recorder.listen(*client, name);
        return client;
    }
    std::unique_ptr<SocketIOClient> connected(FakeSocketIoServer& server) {
        auto client = connect(server.url());
        // Waits for exactly one "connect" in the log, so a test that connects more than once must
        // clear the log first.
        EXPECT_TRUE(stepUntil([&] { return recorder.count("connect") == 1; }));
        return client;
    }
    bool serverReceived(FakeSocketIoServer& server, const std::string& frame) {
        // Kept in a local so that both iterators come from the same list while the server goes on
        // receiving.
        auto frames = server.received();
        return std::find(frames.begin(), frames.end(), frame) != frames.end();
    }

    Director& director = Director::instance();
    SocketIO& socketIO = director.socketIO();
    // A member of the fixture, so it outlives the clients that tests hold as locals and that
    // report to it.
    Recorder recorder;
};

TEST_F(socketio_Client, ConnectsOnTheSocketIoPathAndReportsConnect) {
    FakeSocketIoServer server;
    auto client = connected(server);
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(client->url(), server.url());
    EXPECT_EQ(server.requestTarget(), "/socket.io/?EIO=4&transport=websocket");
    ASSERT_FALSE(server.received().empty());
    // "4" marks an Engine.IO message and "0" a Socket.IO CONNECT, so this is the client asking for
    // the default namespace.
    EXPECT_EQ(server.received().front(), "40");
    EXPECT_EQ(recorder.log, std::vector<std::string>{"connect"});
}

TEST_F(socketio_Client, EmitsAndReceivesTextArguments) {
    FakeSocketIoServer server;
    auto client = connect(server.url());
    // Emitted before the connection is up: waits behind the namespace CONNECT.
    client->emit("req", "early");
    const std::string arguments[] = {
        "plain",
        "say \"hi\"",
        "back\\slash \\\" \\u0041",
        "Grüße € 😀 ルド",
        "line\nbreak\ttab\x01",
        "{\"en\":\"SIGNUP\",\"data\":[1,2]}",
        "",
    };
    // The server echoes "req" back as "res". Waiting for this echo first shows that the early emit
    // was queued, not lost.
    ASSERT_TRUE(stepUntil([&] { return recorder.count("res:early") == 1; }));
    EXPECT_EQ(server.received().at(0), "40");
    for (const std::string& argument : arguments) client->emit("req", argument);
    // The empty argument is the last in the list and is logged as plain "res", so once it is back
    // all the earlier echoes must be in too.
    ASSERT_TRUE(stepUntil([&] { return recorder.count("res") == 1; }));  // the empty one

    std::vector<std::string> expected = {"connect", "res:early"};
    for (const std::string& argument : arguments)
        expected.push_back(argument.empty() ? "res" : "res:" + argument);
    EXPECT_EQ(recorder.log, expected);
    for (const std::string& argument : arguments)
        EXPECT_TRUE(serverReceived(server, protocol::encodeEvent("req", argument))) << argument;
}

TEST_F(socketio_Client, AnswersEveryPingWithAPong) {
    FakeSocketIoServer server;
    auto client = connected(server);
    // "2" is the Engine.IO ping and "3" the pong; three pings must bring three pongs, not one for
    // the lot.
    for (int i = 0; i < 3; ++i) server.send("2");
    ASSERT_TRUE(stepUntil([&] {
        auto frames = server.received();
        return std::count(frames.begin(), frames.end(), "3") == 3;
    }));
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(recorder.count("close") + recorder.count("error"), 0);
}

TEST_F(socketio_Client, ClosesWhenTheServerGoesSilent) {
    // The client allows the interval plus the timeout, here 50 + 50 = 100 ms, without a ping. This
    // test sends none, so the client itself must end the connection.
    FakeSocketIoServer server({.pingIntervalMs = 50, .pingTimeoutMs = 50});
    auto client = connected(server);
    ASSERT_TRUE(stepUntil([&] { return recorder.count("close") == 1; }));
    EXPECT_FALSE(client->isConnected());
    EXPECT_TRUE(stepUntil([&] { return server.connectionEnded(); }));
    // Gives a second close, or an error after the close, time to show up.
    settle();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"connect", "close"}));
}

TEST_F(socketio_Client, EventsWithoutPingsDoNotKeepTheServerAlive) {
    FakeSocketIoServer server({.pingIntervalMs = 100, .pingTimeoutMs = 100});
    auto client = connected(server);
    // Events every 20 ms, but no ping: the close comes after the 200 ms limit all the same.
    const auto deadline = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
    while (recorder.count("close") == 0 && std::chrono::steady_clock::now() < deadline) {
        server.send(protocol::encodeEvent("res", "busy"));
        const auto next = std::chrono::steady_clock::now() + 20ms;
        // Used as a 20 ms pause that keeps stepping the director, so a close can be delivered in
        // the meantime.
        stepUntil([&] { return std::chrono::steady_clock::now() >= next; });
    }
    EXPECT_EQ(recorder.count("close"), 1);
    EXPECT_FALSE(client->isConnected());
}

TEST_F(socketio_Client, KeepsAServerThatPingsInTime) {
    FakeSocketIoServer server({.pingIntervalMs = 200, .pingTimeoutMs = 200});
    auto client = connected(server);
    // Pings every 50 ms, well inside the 400 ms limit, for about two limits.
    for (int i = 0; i < 16; ++i) {
        server.send("2");
        // Waits for the pong to this very ping before pausing, so the pings are answered one at a
        // time.
        ASSERT_TRUE(stepUntil([&] {
            auto frames = server.received();
            return std::count(frames.begin(), frames.end(), "3") == i + 1;
        }));
        auto next = std::chrono::steady_clock::now() + 50ms;
        ASSERT_TRUE(stepUntil([&] { return std::chrono::steady_clock::now() >= next; }));
    }
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(recorder.count("close"), 0);
}

TEST_F(socketio_Client, ReportsOneErrorWhenItCannotConnect) {
    RefusingPort refusing;
    // Neither server accepts the namespace by itself. This one is told below to send a refusal,
    // while the other stays silent so that only the connect timeout can end the attempt.
    FakeSocketIoServer refusingNamespace({.acceptNamespace = false});
    FakeSocketIoServer mute({.acceptNamespace = false});
    struct Case {
        const char* what;
        std::string url;
        // Null for the cases that fail without any help from the server.
        std::function<void()> serverSide;
    };
    const Case cases[] = {
        {"refused port", "ws://127.0.0.1:" + std::to_string(refusing.port()), nullptr},
        {"wss", "wss://127.0.0.1:443", nullptr},
        {"not a websocket address", "http://127.0.0.1:80", nullptr},
        {"namespace refused", refusingNamespace.url(),
         [&] { refusingNamespace.send("44{\"message\":\"not allowed\"}"); }},
        {"no namespace answer in time", mute.url(), nullptr},
    };
    // Set before the loop so that the silent server fails within 300 ms.
    socketIO.setSettings({.connectTimeout = 300ms});
    for (const Case& c : cases) {
        // The checks below expect exactly one entry per case, so the previous error must go.
        recorder.log.clear();
        auto client = connect(c.url);
        if (c.serverSide) {
            // The refusal is sent only once the client's CONNECT has arrived, so that it answers a
            // real request.
            ASSERT_TRUE(stepUntil([&] { return serverReceived(refusingNamespace, "40"); }));
            c.serverSide();
        }
        ASSERT_TRUE(stepUntil([&] { return recorder.count("error") == 1; })) << c.what;
        settle();
        // A failed attempt reports an error alone, with no "connect" before it and no "close"
        // after it.
        EXPECT_EQ(recorder.log, std::vector<std::string>{"error"}) << c.what;
        EXPECT_FALSE(recorder.lastError.empty()) << c.what;
        EXPECT_FALSE(client->isConnected()) << c.what;
    }
}

TEST_F(socketio_Client, DisconnectSendsTheDisconnectPacketAndClosesOnce) {
    FakeSocketIoServer server;
    auto client = connected(server);
    client->emit("req", "before");
    // Called with no step in between, so "before" may still be queued; it must go out ahead of the
    // disconnect packet.
    client->disconnect();
    client->emit("req", "after");  // dropped
    client->disconnect();          // no second close
    ASSERT_TRUE(stepUntil([&] { return recorder.count("close") == 1; }));
    ASSERT_TRUE(stepUntil([&] { return server.connectionEnded(); }));
    settle();
    auto frames = server.received();
    // "41" is the Socket.IO DISCONNECT. It comes last and only once, and "after" is missing.
    EXPECT_EQ(frames,
              (std::vector<std::string>{"40", protocol::encodeEvent("req", "before"), "41"}));
    // The server's echo of "before" may race the close; nothing else may show up.
    std::erase(recorder.log, "res:before");
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"connect", "close"}));
}

// A lost network, as a test hook makes it: the socket goes with no word to the server, and the
// game hears the close as for any lost connection.
TEST_F(socketio_Client, DropClosesTheSocketWithoutADisconnectAndClosesOnce) {
    FakeSocketIoServer server;
    auto client = connected(server);
    client->emit("req", "before");
    // Waits for the CONNECT and the event to arrive before dropping, so that the list of frames
    // below is certain.
    ASSERT_TRUE(stepUntil([&] { return server.received().size() == 2; }));
    client->drop();
    client->emit("req", "after");  // dropped
    client->drop();                // no second close
    ASSERT_TRUE(stepUntil([&] { return recorder.count("close") == 1; }));
    ASSERT_TRUE(stepUntil([&] { return server.connectionEnded(); }));
    settle();
    // Unlike disconnect(), no "41" is sent.
    EXPECT_EQ(server.received(),
              (std::vector<std::string>{"40", protocol::encodeEvent("req", "before")}));
    EXPECT_FALSE(client->isConnected());
    std::erase(recorder.log, "res:before");
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"connect", "close"}));
}

TEST_F(socketio_Client, ServerDisconnectIsReportedThenClosed) {
    FakeSocketIoServer server;
    auto client = connected(server);
    // The game drops its handle when it hears the close; that must be safe in the callback.
    recorder.onCloseHook = [&] { client.reset(); };
    server.send("41");
    ASSERT_TRUE(stepUntil([&] { return recorder.count("close") == 1; }));
    // The hook has destroyed the client from inside its own close callback, and the steps that
    // follow must cope with that.
    EXPECT_EQ(client, nullptr);
    settle();
    // A disconnect sent by the server shows up first as a "disconnect" event and then as the
    // close.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"connect", "disconnect", "close"}));
}

TEST_F(socketio_Client, ServerClosingTheSocketIsReportedOnce) {
    for (const char* how : {"websocket close", "engine.io close"}) {
        // Each round gets a new server, since the previous one has ended its connection.
        FakeSocketIoServer server;
        recorder.log.clear();
        auto client = connected(server);
        if (std::string(how) == "websocket close") {
            server.closeConnection();
        } else {
            // "1" is the Engine.IO close packet: the session ends by message here, not by a
            // WebSocket close.
            server.send("1");
        }
        ASSERT_TRUE(stepUntil([&] { return recorder.count("close") == 1; })) << how;
        settle();
        EXPECT_EQ(recorder.log, (std::vector<std::string>{"connect", "close"})) << how;
    }
}

TEST_F(socketio_Client, DropsMalformedFrames) {
    FakeSocketIoServer server;
    auto client = connected(server);
    // Each of these must be ignored without ending the connection. The second open packet carries
    // a 1 ms interval and a 1 ms timeout, so if it were accepted the client would soon close for
    // lack of pings.
    const char* malformed[] = {
        "",
        "7",
        "x42[\"res\",\"no\"]",
        "bAAAA",
        "0{\"sid\":\"again\",\"pingInterval\":1,\"pingTimeout\":1}",  // a second open
        "4",
        "42",
        "42[",
        "42[\"res\",\"unterminated]",
        "42[1,\"res\"]",
        "42{\"res\":1}",
        "42[\"res\",\"a\"]trailing",
        "42/other,[\"res\",\"wrong namespace\"]",
        "45-[\"res\",\"binary\"]",
        "49",
    };
    for (const char* frame : malformed) server.send(frame);
    // A valid event whose argument is not text is still delivered, but with an empty argument,
    // hence the plain "res" in the log.
    server.send("42[\"res\",{\"not\":\"text\"}]");
    server.send(protocol::encodeEvent("res", "still here"));
    // Frames arrive in order, so once this last one is heard all the malformed ones have been
    // dealt with.
    ASSERT_TRUE(stepUntil([&] { return recorder.count("res:still here") == 1; }));
    settle();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"connect", "res", "res:still here"}));
    EXPECT_TRUE(client->isConnected());
}

TEST_F(socketio_Client, AFrameOverTheLimitClosesTheConnection) {
    // Set before connecting. With the event wrapping, the 200-character argument makes a frame of
    // about 212 bytes, which fits in 256, while the 300-character one does not.
    socketIO.setSettings({.maxFrameBytes = 256});
    FakeSocketIoServer server;
    auto client = connected(server);
    server.send(protocol::encodeEvent("res", std::string(200, 'a')));
    server.send(protocol::encodeEvent("res", std::string(300, 'b')));
    // Sent after the oversized frame, so it must not be heard even though it is small enough.
    server.send(protocol::encodeEvent("res", "never"));
    ASSERT_TRUE(stepUntil([&] { return recorder.count("close") == 1; }));
    settle();
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"connect", "res:" + std::string(200, 'a'), "close"}));
}

TEST_F(socketio_Client, CallbacksWaitForTheDirectorsStep) {
    FakeSocketIoServer server;
    auto client = connected(server);
    client->emit("req", "later");
    // The echo arrives on the I/O thread; without a step nobody hears of it.
    socketIO.waitForActivity(5s);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"connect"});
    // A single step is enough to deliver what was waiting.
    director.advance(director.frameInterval());
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"connect", "res:later"}));
}

TEST_F(socketio_Client, DestroyingTheClientEndsItWithoutCallbacks) {
    FakeSocketIoServer server;
    auto client = connected(server);
    client->emit("req", "unheard");
    ASSERT_TRUE(
        stepUntil([&] { return serverReceived(server, protocol::encodeEvent("req", "unheard")); }));
    server.send("41");
    // The client goes right after the server sent its disconnect, so neither "disconnect" nor
    // "close" may reach the recorder, even if the packet has already come in.
    client.reset();
    // The client is no longer counted as soon as it is destroyed, without a step, although the
    // socket may take longer to close.
    EXPECT_EQ(socketIO.clientCount(), 0u);
    ASSERT_TRUE(stepUntil([&] { return server.connectionEnded(); }));
    settle();
    std::erase(recorder.log, "res:unheard");  // may have been stepped in before the reset
    EXPECT_EQ(recorder.log, std::vector<std::string>{"connect"});
}

}  // namespace
