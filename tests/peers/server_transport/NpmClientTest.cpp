// The official npm socket.io-client against our transport: default options (polling, then the
// upgrade) and WebSocket only, through heartbeats to the server's close.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "EchoServer.h"

extern char** environ;

namespace quadrazo::test {
namespace {

using Kind = SinkRecord::Kind;

// The exit code stays -1 as well when no process could be started, so a caller that asserts 0
// fails in that case too.
struct NodeRun {
    int exitCode = -1;  // -1: did not finish in time
    std::string output;
};

// Starts the script; `whileRunning` is called until it exits or the limit passes.
NodeRun runNodeClient(unsigned short port, const std::string& scenario,
                      const std::function<void()>& whileRunning = {},
                      std::chrono::seconds limit = std::chrono::seconds(90)) {
    const std::string script = QUADRAZO_SOURCE_DIR "/tests/peers/server_transport/npm-client.js";
    const std::string peers = QUADRAZO_BINARY_DIR "/peers";
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    // mkstemp replaces the X characters in place, so this has to be a writable array; the same
    // name is used later to read and to remove the file.
    char outputTemplate[] = "/tmp/quadrazo-npm-client-XXXXXX";
    const int outputFd = mkstemp(outputTemplate);
    if (outputFd < 0) return {};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams share one open file and its offset, so neither overwrites the other. With a
    // file instead of a pipe, the child cannot block on a full pipe while the loop below is only
    // polling.
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    std::vector<std::string> args = {"node", script, peers, url, scenario};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "node", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outputFd);

    NodeRun run;
    if (spawned == 0) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            // WNOHANG makes this a poll: the result is 0 while the child runs, and its pid once it
            // has ended, which also reaps it.
            if (waitpid(child, &status, WNOHANG) == child) {
                // A child ended by a signal has no exit status; 128 stands in for it, so it cannot
                // be mistaken for success.
                run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
                break;
            }
            // Past the limit the child is killed and then reaped with a blocking wait. The exit
            // code stays -1, and whatever was printed until then is still returned.
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                break;
            }
            // Called on the test's own thread, about every 20 ms, so the callback can change the
            // caller's locals without a lock.
            if (whileRunning) whileRunning();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::ifstream file(outputTemplate);
    std::stringstream text;
    text << file.rdbuf();
    run.output = text.str();
    unlink(outputTemplate);
    return run;
}

// The arguments keep the order of the records, so comparing the result with a list checks order
// and number as well as content.
std::vector<std::string> eventArguments(const std::vector<SinkRecord>& records) {
    std::vector<std::string> arguments;
    for (const auto& record : records)
        if (record.kind == Kind::Event) arguments.push_back(record.argument);
    return arguments;
}

server::TransportSettings peerSettings() {
    auto settings = EchoServer::fastSettings();
    // With a ping due every 200 ms, a connection that lasts one second already goes through about
    // five, while the 10 second timeout leaves a slow client plenty of room.
    settings.pingInterval = std::chrono::milliseconds(200);
    settings.pingTimeout = std::chrono::milliseconds(10000);
    return settings;
}

TEST(TransportWithNpmClient, DefaultOptionsPollThenUpgrade) {
    EchoServer server(peerSettings());
    const auto run = runNodeClient(server.port(), "upgrade");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The closing bracket is part of the searched text, so a further transport in the list would
    // fail the check.
    EXPECT_NE(run.output.find("\"transports\":[\"polling\",\"websocket\"]"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\"echoes\":[\"first\",\"after upgrade\"]"), std::string::npos)
        << run.output;
    // The client's exit does not mean that the server has recorded the disconnect yet, so the
    // records are read only after that entry has come in.
    ASSERT_TRUE(server.sink().waitFor(
        [](const auto& r) { return !r.empty() && r.back().kind == Kind::Disconnected; }));
    // The server sees three events, though the client's list of echoes above holds only two:
    // "close-me" is not among them.
    EXPECT_EQ(eventArguments(server.sink().records()),
              (std::vector<std::string>{"first", "after upgrade", "close-me"}));
    EXPECT_TRUE(server.sink().ordered());
}

TEST(TransportWithNpmClient, WebSocketOnly) {
    EchoServer server(peerSettings());
    const auto run = runNodeClient(server.port(), "websocket");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The array must hold "websocket" alone, so a client that began with polling fails here.
    EXPECT_NE(run.output.find("\"transports\":[\"websocket\"]"), std::string::npos) << run.output;
    ASSERT_TRUE(server.sink().waitFor(
        [](const auto& r) { return !r.empty() && r.back().kind == Kind::Disconnected; }));
    EXPECT_EQ(eventArguments(server.sink().records()),
              (std::vector<std::string>{"first", "after upgrade", "close-me"}));
}

TEST(TransportWithNpmClient, SeesTheServerShutDown) {
    EchoServer server(peerSettings());
    bool closing = false;
    const auto run = runNodeClient(server.port(), "shutdown", [&] {
        // The "ready" record is still there on later polls; the flag limits closeAll to a single
        // call.
        if (closing) return;
        if (eventArguments(server.sink().records()) == std::vector<std::string>{"ready"}) {
            server.transport().closeAll("shutting down");
            closing = true;
        }
    });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Guards against a script that exits with 0 although the server never got as far as closing.
    EXPECT_TRUE(closing);
    EXPECT_TRUE(server.waitUntilEmpty());
}

}  // namespace
}  // namespace quadrazo::test
