#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "E2eSupport.h"
#include "HttpFetch.h"

namespace server::e2e {
namespace {

using ::testing::HasSubstr;

// Polls `done` every 20 ms for at most `limit`; for outcomes that no event announces (a file,
// an HTTP answer).
bool eventually(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A small tmpfs of its own at `at` (the server's data folder), where this process may mount
// one; and a filler file that takes whatever room is left.
class SmallDisk {
  public:
    explicit SmallDisk(std::filesystem::path at) : at_(std::move(at)) {
        std::filesystem::create_directories(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=8m") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    void fill() {
        const int fd = ::open((at_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        const std::string chunk(4096, 'x');
        while (::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        ::close(fd);
    }
    void release() { std::filesystem::remove(at_ / "filler"); }

  private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

std::string startRequest(const std::string& roomId) {
    return R"({"isUser":"true","roomId":")" + roomId + R"(","sf":"0"})";
}

class StoreFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
        ASSERT_TRUE(server.start()) << server.log();
    }
    void TearDown() override {
        clients.clear();
        if (server.running()) server.stop();
        if (HasFailure()) std::cerr << "--- server log ---\n" << server.log();
    }

    WireClient& signedUp(const std::string& device) {
        clients.push_back(std::make_unique<WireClient>(server.port(), kCipherKey));
        auto answer = clients.back()->signUp(device, "D", kAccessKey, "1.0");
        EXPECT_TRUE(answer && !answer->err) << device;
        return *clients.back();
    }

    // Two players whose match is under way.
    std::string runningMatch(WireClient& a, WireClient& b) {
        const std::string roomId = tableForTwo(a, b, "100", 300);
        a.request("STARTGAME", startRequest(roomId));
        EXPECT_TRUE(a.waitFor("GS"));
        EXPECT_TRUE(firstTurnsOver(a));
        return roomId;
    }

    // Fills the disk, then signs up new devices until the store gives way (the WAL may still
    // have room for a few changes): it answers 503 "store failing" from then on.
    void fillUntilTheStoreFails() {
        disk.fill();
        int tries = 0;
        for (; tries < 200 && httpGet(server.port(), "/healthz").status == 200; ++tries) {
            WireClient probe(server.port(), kCipherKey);
            probe.signUp("probe-" + std::to_string(probes++), "P", kAccessKey, "1.0");
        }
        const HttpReply health = httpGet(server.port(), "/healthz");
        ASSERT_EQ(health.status, 503) << "after " << tries << " sign-ups";
        EXPECT_EQ(health.body, "store failing\n");
    }

    ServerProcess server{kFastPlay};
    SmallDisk disk{server.folder() / "data"};
    std::vector<std::unique_ptr<WireClient>> clients;
    int probes = 0;
};

// With the database on a full disk, a payout is kept and tried again until the disk has room:
// the winner keeps the win; /healthz says the store fails meanwhile and every failure counts.
TEST_F(StoreFailure, AFullDiskDelaysAPayoutButDoesNotLoseIt) {
    WireClient& a = signedUp("full-a");
    WireClient& b = signedUp("full-b");
    const std::string roomId = runningMatch(a, b);
    const std::int64_t afterFee = readAccount(server.databasePath(), a.userId)->coins;
    const auto before = metricsOf(server.port());

    fillUntilTheStoreFails();
    b.request("RU", WireClient::Fields{{"roomId", roomId}});
    ASSERT_TRUE(a.waitFor("RU"));
    ASSERT_TRUE(
        eventually([&] { return metricsOf(server.port())["quadrazo_ledger_changes_waiting"] == 2; },
                   std::chrono::seconds(30)));
    const auto failing = metricsOf(server.port());
    EXPECT_EQ(failing.at("quadrazo_store_failing"), 1);
    EXPECT_GT(failing.at("quadrazo_ledger_failures_total"),
              before.at("quadrazo_ledger_failures_total"));
    EXPECT_GE(failing.at("quadrazo_store_write_failures_total"),
              failing.at("quadrazo_ledger_failures_total"));
    EXPECT_THAT(server.log(), HasSubstr("payout not stored; kept to be tried again"));

    disk.release();
    ASSERT_TRUE(
        eventually([&] { return readAccount(server.databasePath(), a.userId)->totalWin == 1; },
                   std::chrono::seconds(60)))
        << "the payout was never stored";
    EXPECT_EQ(readAccount(server.databasePath(), a.userId)->coins, afterFee + 200);
    ASSERT_TRUE(eventually([&] { return httpGet(server.port(), "/healthz").status == 200; },
                           std::chrono::seconds(30)));
    EXPECT_EQ(metricsOf(server.port())["quadrazo_ledger_changes_waiting"], 0);
    EXPECT_EQ(server.stop(), 0);
    CoinCensus census = readCensus(server.databasePath());
    EXPECT_EQ(census.openPots, 0);
    EXPECT_TRUE(census.ledgerMatchesAccounts);
    EXPECT_EQ(census.accounts + census.kept, census.issued);
}

// A payout that still cannot be written when the server is told to stop is reported in the
// log, whole, rather than dropped in silence.
TEST_F(StoreFailure, APayoutStillNotWrittenAtTheStopIsReported) {
    WireClient& a = signedUp("stop-a");
    WireClient& b = signedUp("stop-b");
    const std::string roomId = runningMatch(a, b);
    fillUntilTheStoreFails();
    b.request("RU", WireClient::Fields{{"roomId", roomId}});
    ASSERT_TRUE(a.waitFor("RU"));
    ASSERT_TRUE(
        eventually([&] { return metricsOf(server.port())["quadrazo_ledger_changes_waiting"] == 2; },
                   std::chrono::seconds(30)));
    EXPECT_EQ(server.stop(), 0);
    EXPECT_THAT(server.log(), HasSubstr("payout not stored at the stop: pot "));
    EXPECT_THAT(server.log(), HasSubstr(a.userId + " wins 200"));
}

// A database damaged in the middle used to start and serve; now the start refuses it and says
// which file and why.
TEST(DamagedDatabase, IsRefusedAtTheStartWithTheFileNamed) {
    ServerProcess server(kFastPlay);
    ASSERT_TRUE(server.start()) << server.log();
    for (int i = 0; i < 40; ++i) {
        WireClient client(server.port(), kCipherKey);
        ASSERT_TRUE(client.signUp("damage-" + std::to_string(i), "D", kAccessKey, "1.0"));
    }
    ASSERT_EQ(server.stop(), 0);
    {
        std::fstream file(server.databasePath(), std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file);
        file.seekp(4096);  // the second page: past the header, inside the tables
        const std::string garbage(4096, '\xA5');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
        ASSERT_TRUE(file);
    }
    EXPECT_FALSE(server.start()) << "a damaged database must not be served";
    ProgramRun run = runServerProgram("--config " + server.configPath());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_THAT(run.output, HasSubstr("the database " + server.databasePath() + " is damaged"));
    int lines = 0;
    for (std::size_t at = run.output.find("is damaged"); at != std::string::npos;
         at = run.output.find("is damaged", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1) << run.output;
}

}  // namespace
}  // namespace server::e2e
