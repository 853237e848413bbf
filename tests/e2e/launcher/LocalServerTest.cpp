/*
 * Runs the launcher's play, server, status and stop commands and compares what they say with the
 * processes that really exist. Each test has a LauncherTree of its own, whose destructor ends what
 * is left running. Status is expected to exit with 0 for a running server and 3 for none, while
 * stop exits with 0 in both cases.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "LauncherTree.h"

namespace {

using launcher::e2e::Finished;
using launcher::e2e::LauncherTree;

class LauncherServer : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tree.ready()); }

    void expectStatus(int exitCode, const std::string& says) {
        const Finished status = tree.run({"server", "status"});
        EXPECT_EQ(status.exitCode, exitCode) << status.output;
        EXPECT_NE(status.output.find(says), std::string::npos) << status.output;
    }

    LauncherTree tree;
};

// The game replaces the launcher (exec) and never reaps a child: the server it started must not
// be that child, or once stopped it lingers as a zombie that looks alive.
TEST_F(LauncherServer, PlayBuildsOnlyWhatItNeedsAndItsServerStopsAtOnceWhileTheGameRuns) {
    const pid_t game = tree.start({"play", "--headless"});
    ASSERT_TRUE(tree.waitForGame()) << tree.output(game);
    const pid_t server = tree.waitForServer();
    ASSERT_GT(server, 0) << tree.output(game);
    // Since exec keeps the pid, game is both the launcher's pid and the game's.
    EXPECT_NE(launcher::e2e::parentOf(server), game);

    const std::string said = tree.output(game);
    EXPECT_NE(said.find("quadrazo: building the game, its content and the local server"),
              std::string::npos)
        << said;
    // One call must name both targets; the count is asserted first because the next line reads
    // element 0.
    ASSERT_EQ(tree.cmakeCalls().size(), 1u);
    EXPECT_NE(tree.cmakeCalls()[0].find("--target quadrazo quadrazo-server"), std::string::npos)
        << tree.cmakeCalls()[0];

    expectStatus(0, "local server running (pid " + std::to_string(server) + "), log: ");
    const Finished stop = tree.run({"server", "stop"});
    EXPECT_EQ(stop.exitCode, 0) << stop.output;
    EXPECT_NE(stop.output.find("quadrazo: local server stopped"), std::string::npos) << stop.output;
    // There is no wait here, so stop may return only after the server has ended. isAlive also
    // takes a zombie for ended, which is why the parent is checked separately above.
    EXPECT_FALSE(launcher::e2e::isAlive(server));
    expectStatus(3, "local server not running");
    EXPECT_TRUE(launcher::e2e::isAlive(game)) << "the game plays on";
}

TEST_F(LauncherServer, AForegroundServerIsSeenByStatusAndStop) {
    const pid_t foreground = tree.start({"server"});
    const pid_t server = tree.waitForServer();
    // In the foreground the server must run under the launcher's own pid, which also lets
    // waitFor() below collect its exit code.
    ASSERT_EQ(server, foreground) << tree.output(foreground);
    // The match must sit at the very end of the line, so no further target may follow. The phrase
    // has 24 characters: in a line of 40 it has to start at 16.
    EXPECT_EQ(tree.cmakeCalls().back().find("--target quadrazo-server"),
              tree.cmakeCalls().back().size() - std::string("--target quadrazo-server").size());
    expectStatus(0, "local server running (pid " + std::to_string(server) + ") in the foreground");

    const Finished second = tree.run({"server"});
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_NE(second.output.find("a local server already runs (pid " + std::to_string(server)),
              std::string::npos)
        << second.output;

    const Finished stop = tree.run({"server", "stop"});
    EXPECT_EQ(stop.exitCode, 0) << stop.output;
    // A server killed outright by a signal would give 128 or more here, so 0 shows that it exited
    // by itself.
    EXPECT_EQ(tree.waitFor(foreground), 0) << tree.output(foreground);
    expectStatus(3, "local server not running");
}

TEST_F(LauncherServer, APidFileNamingAnotherProcessIsNoServer) {
    std::filesystem::create_directories(tree.pidFile().parent_path());
    // The cases are a live process that is not the server, text that is no number, and a blank
    // line.
    for (const std::string& recorded :
         {std::to_string(::getpid()), std::string("junk"), std::string("")}) {
        std::ofstream(tree.pidFile()) << recorded << "\n";
        expectStatus(3, "local server not running");
        const Finished stop = tree.run({"server", "stop"});
        EXPECT_EQ(stop.exitCode, 0) << stop.output;
        EXPECT_NE(stop.output.find("no local server is running"), std::string::npos) << stop.output;
    }
    // Signal 0 only asks whether the process exists. The recorded pid was this test's own, so a
    // stop that trusted the file would have signalled the test itself.
    EXPECT_EQ(::kill(::getpid(), 0), 0) << "nothing was signalled";
}

}  // namespace
