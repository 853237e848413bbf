// A game whose packets stop on the way, as in a lift or a tunnel: the server finds out only by
// its heartbeat. The game runs in a network namespace of its own, joined to the server's by a
// veth pair; its packets are dropped there for a while and then let through again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "RejoinE2e.h"

namespace {

using namespace std::chrono_literals;
using namespace rejoin::e2e;
using game::e2e::readWhole;
using game::e2e::runningMatch;
using game::e2e::sharedPart;

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Replaces the one occurrence of `from` in a file; false when it is not there once.
bool rewrite(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = readWhole(file);
    const std::size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return false;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::trunc) << text;
    return true;
}

class e2e_rejoinNetwork : public RejoinTest {
  protected:
    e2e_rejoinNetwork() : RejoinTest(60'000, 30'000) {
        // Names and a /30 of this test process's own, so that runs side by side never meet.
        const int pid = static_cast<int>(::getpid());
        namespaceName_ = "qz-rejoin-" + std::to_string(pid);
        hostLink_ = "qzr" + std::to_string(pid) + "h";
        gameLink_ = "qzr" + std::to_string(pid) + "g";
        const std::string net = "10.213." + std::to_string((pid >> 6) & 255) + ".";
        hostAddress_ = net + std::to_string(((pid & 63) << 2) + 1);
        gameAddress_ = net + std::to_string(((pid & 63) << 2) + 2);
    }

    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
        if (!run("ip netns add " + namespaceName_))
            GTEST_SKIP() << "'ip netns add' is not permitted here (or iproute2 is missing)";
        madeNamespace_ = true;
        if (!inNamespace("true"))
            GTEST_SKIP() << "'nsenter --net=" << namespacePath() << "' cannot enter the namespace";
        ASSERT_TRUE(run("ip link add " + hostLink_ + " type veth peer name " + gameLink_));
        madeLink_ = true;
        ASSERT_TRUE(run("ip link set " + gameLink_ + " netns " + namespaceName_));
        ASSERT_TRUE(run("ip addr add " + hostAddress_ + "/30 dev " + hostLink_));
        ASSERT_TRUE(run("ip link set " + hostLink_ + " up"));
        ASSERT_TRUE(inNamespace("ip addr add " + gameAddress_ + "/30 dev " + gameLink_));
        ASSERT_TRUE(inNamespace("ip link set " + gameLink_ + " up"));
        ASSERT_TRUE(inNamespace("ip link set lo up"));
        if (!inNamespace("iptables -L -n"))
            GTEST_SKIP() << "iptables cannot filter inside the namespace";
        // The server listens on the veth's host end, and pings each second: a silent peer is
        // found out within two seconds.
        ASSERT_TRUE(rewrite(server.configPath(), R"("address": "127.0.0.1")",
                            R"("address": ")" + hostAddress_ +
                                R"(", "ping_interval_ms": 1000, "ping_timeout_ms": 1000)"));
        RejoinTest::SetUp();
    }

    void TearDown() override {
        RejoinTest::TearDown();
        if (madeNamespace_) run("ip netns del " + namespaceName_);  // takes its rules along
        if (madeLink_) run("ip link del " + hostLink_);  // gone with the namespace's end, if not
    }

    std::string namespacePath() const { return "/run/netns/" + namespaceName_; }

    // nsenter joins the network alone; 'ip netns exec' also remounts / in a mount namespace of
    // its own, which fails where / is no mount point (a chroot).
    bool inNamespace(const std::string& command) {
        return run("nsenter --net=" + namespacePath() + " " + command);
    }

    // A game that talks to the server's veth address.
    GameProcess& gameOnTheLink(const std::string& name) {
        GameProcess& player = game(name);
        EXPECT_TRUE(rewrite(player.path("client.conf"), "server_host = 127.0.0.1",
                            "server_host = " + hostAddress_));
        return player;
    }

    // Starts the game from inside the namespace: a child takes the network namespace of the
    // thread that forks it.
    bool startInNamespace(GameProcess& player, const std::string& script) {
        const int own = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        const int target = ::open(namespacePath().c_str(), O_RDONLY | O_CLOEXEC);
        bool started = false;
        if (own >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0) {
            started = player.start(script);
            if (::setns(own, CLONE_NEWNET) != 0) started = false;
        }
        if (own >= 0) ::close(own);
        if (target >= 0) ::close(target);
        return started;
    }

    bool dropPackets(bool dropped) {
        if (!dropped) return inNamespace("iptables -F");
        return inNamespace("iptables -A INPUT -j DROP") &&
               inNamespace("iptables -A OUTPUT -j DROP");
    }

    std::string namespaceName_, hostLink_, gameLink_, hostAddress_, gameAddress_;
    bool madeNamespace_ = false, madeLink_ = false;
};

TEST_F(e2e_rejoinNetwork, PacketsLostForSecondsAreFoundOutByTheHeartbeatAndTheSeatComesBack) {
    GameProcess& stayer = gameOnTheLink("stayer");
    GameProcess& dropper = gameOnTheLink("dropper");
    ASSERT_TRUE(stayer.start(runningMatch() + playToTheEnd(stayer)));
    ASSERT_TRUE(startInNamespace(dropper, runningMatch() + "record-match " +
                                              dropper.path("running.txt") +
                                              "\n"
                                              "await-visible reconnecting 120\n"
                                              "record-match " +
                                              dropper.path("noticed.txt") +
                                              "\n"
                                              "await-hidden reconnecting 120\n"
                                              "expect-scene 5\n" +
                                              playToTheEnd(dropper)));
    ASSERT_FALSE(awaitFile(dropper, "running.txt").empty()) << dropper.output();
    const std::string dropperId = awaitSetting(dropper, "userID");
    ASSERT_FALSE(dropperId.empty());

    ASSERT_TRUE(dropPackets(true));
    // Nothing closed the socket: each side learns of it from the silence alone.
    EXPECT_TRUE(serverLogged(dropperId + " is away")) << server.log();
    EXPECT_FALSE(awaitFile(dropper, "noticed.txt").empty()) << dropper.output();
    ASSERT_TRUE(dropPackets(false));
    EXPECT_TRUE(serverLogged(dropperId + " is back")) << server.log();

    leaveOnceAllRecorded({&stayer, &dropper}, "result.txt", 1700s);
    expectEnded(stayer, 120s);
    expectEnded(dropper, 120s);
    const MatchRecord one = resultOf(stayer);
    const MatchRecord two = resultOf(dropper);
    ASSERT_FALSE(one.record.empty());
    EXPECT_EQ(sharedPart(one.record), sharedPart(two.record));
    EXPECT_NE(one.local, two.local);
    const bool stayerWon = one.winner == one.local;
    expectPaidOut(awaitSetting(stayerWon ? stayer : dropper, "userID"),
                  awaitSetting(stayerWon ? dropper : stayer, "userID"));
}

}  // namespace
