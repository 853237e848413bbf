#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "engine/storage/SettingsStore.h"

namespace {

using engine::SettingsStore;
using quadrazo::test::TempFolder;

class services_SettingsStore : public ::testing::Test {
  protected:
    TempFolder folder;
    std::string databasePath = folder.pathOf("settings.sqlite");
};

TEST_F(services_SettingsStore, ValuesSurviveARestart) {
    {
        SettingsStore store(databasePath);
        ASSERT_TRUE(store.isOpen());
        store.setString("uName", "first");
        store.setString("gameCounter", "1");
        store.setString("uName", "second");
        EXPECT_EQ(store.getString("uName", ""), "second");
    }
    SettingsStore reopened(databasePath);
    ASSERT_TRUE(reopened.isOpen());
    EXPECT_EQ(reopened.getString("uName", ""), "second");
    EXPECT_EQ(reopened.getString("gameCounter", "0"), "1");
    EXPECT_EQ(reopened.getString("neverSet", "fallback"), "fallback");
}

TEST_F(services_SettingsStore, AwkwardKeysAndValuesRoundTrip) {
    struct Case {
        std::string key;
        std::string value;
    };
    const std::string longValue = [] {
        std::string text;
        for (int i = 0; text.size() < 1'000'000; ++i) text += std::to_string(i) + ",";
        return text;
    }();
    const Case cases[] = {
        {"quote's \"key\"", "it's a \"value\""},
        {"x'); DROP TABLE settings; --", "'; DELETE FROM settings; --"},
        {"unicode", "Ünïcödé ✓ 日本語 🎲 مرحبا"},
        {"emptyValue", ""},
        {"", "empty key"},
        {"long", longValue},
        {"percent%d%s", "100%s%n"},
    };
    {
        SettingsStore store(databasePath);
        for (const auto& c : cases) store.setString(c.key, c.value);
        for (const auto& c : cases) EXPECT_EQ(store.getString(c.key, "missing"), c.value) << c.key;
    }
    SettingsStore reopened(databasePath);
    for (const auto& c : cases) EXPECT_EQ(reopened.getString(c.key, "missing"), c.value) << c.key;
}

// Reads one acknowledgement; false on end of pipe or when the deadline passes.
bool readAcknowledgement(int fd, int& index, std::chrono::steady_clock::time_point deadline) {
    char* out = reinterpret_cast<char*>(&index);
    size_t got = 0;
    while (got < sizeof index) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        ssize_t n = read(fd, out + got, sizeof index - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

TEST_F(services_SettingsStore, SigkillInABurstLosesNoAcknowledgedSet) {
    constexpr int kAcknowledgementsBeforeKill = 300;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        SettingsStore store(databasePath);
        if (!store.isOpen()) _exit(2);
        for (int i = 0; i < 1'000'000; ++i) {
            store.setString("key" + std::to_string(i), "value" + std::to_string(i));
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(3);
        }
        _exit(0);
    }
    close(pipeFds[1]);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int lastAcknowledged = -1;
    int index = 0;
    while (lastAcknowledged + 1 < kAcknowledgementsBeforeKill &&
           readAcknowledgement(pipeFds[0], index, deadline)) {
        ASSERT_EQ(index, lastAcknowledged + 1);
        lastAcknowledged = index;
    }
    kill(child, SIGKILL);
    // Acknowledgements already in the pipe were sent after their set returned: they count.
    while (readAcknowledgement(pipeFds[0], index, deadline)) lastAcknowledged = index;
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended on its own before it was killed";
    ASSERT_GE(lastAcknowledged + 1, kAcknowledgementsBeforeKill);

    SettingsStore reopened(databasePath);
    ASSERT_TRUE(reopened.isOpen());
    for (int i = 0; i <= lastAcknowledged; ++i) {
        ASSERT_EQ(reopened.getString("key" + std::to_string(i), "lost"),
                  "value" + std::to_string(i))
            << "acknowledged set " << i << " of " << lastAcknowledged << " is lost";
    }
}

TEST_F(services_SettingsStore, UnusableDatabaseFallsBackToMemory) {
    const std::string garbage = "this is not a database, only text that happens to be here\n";
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        // A regular file where a folder should be: unwritable even for root.
        {"folder is a file", folder.write("plain-file", "x") + "/settings.sqlite"},
        {"corrupt file", folder.write("corrupt.sqlite", garbage)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore store(c.path);
        EXPECT_FALSE(store.isOpen());
        EXPECT_EQ(store.getString("uName", "default"), "default");
        store.setString("uName", "kept in memory");
        EXPECT_EQ(store.getString("uName", "default"), "kept in memory");
    }
    // The broken file is left as it was, not replaced.
    std::ifstream in(cases[1].path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    EXPECT_EQ(contents.str(), garbage);
}

}  // namespace
