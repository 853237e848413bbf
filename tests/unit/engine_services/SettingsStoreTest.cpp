/*
 * Checks that SettingsStore keeps its values in an SQLite file through restarts, killed writers
 * and damaged files. The usual pattern is to write through one store, let it go out of scope, and
 * read through a second one on the same path, so that the answers come from disk. Two tests fork a
 * child that writes and dies by SIGKILL, after which the parent reopens the file. The damage tests
 * plant something unusable at the path and expect it to be moved aside, reported once and replaced
 * by a working store.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {

using engine::SettingsStore;
using quadrazo::test::TempFolder;

class services_SettingsStore : public ::testing::Test {
  protected:
    TempFolder folder;
    // Built from folder, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string databasePath = folder.pathOf("settings.sqlite");
};

TEST_F(services_SettingsStore, ValuesSurviveARestart) {
    {
        SettingsStore store(databasePath);
        ASSERT_TRUE(store.isOpen());
        store.setString("uName", "first");
        store.setString("gameCounter", "1");
        // Setting a key again replaces its value; the first one must not come back after
        // reopening.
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
    // A run of counted numbers, "0,1,2,...", just over a million bytes long. Unlike one repeated
    // character, it shows a lost, doubled or swapped piece.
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
        // All values are written before any is read, so a key or value that harmed another row,
        // such as the ones holding SQL, would show up in the second loop.
        for (const auto& c : cases) store.setString(c.key, c.value);
        for (const auto& c : cases) EXPECT_EQ(store.getString(c.key, "missing"), c.value) << c.key;
    }
    SettingsStore reopened(databasePath);
    for (const auto& c : cases) EXPECT_EQ(reopened.getString(c.key, "missing"), c.value) << c.key;
}

// Reads one acknowledgement; false on end of pipe or when the deadline passes.
bool readAcknowledgement(int fd, int& index, std::chrono::steady_clock::time_point deadline) {
    char* out = reinterpret_cast<char*>(&index);
    // A pipe may hand over fewer bytes than asked for, so the bytes are gathered until the whole
    // int is there.
    size_t got = 0;
    while (got < sizeof index) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is cut to whole milliseconds, so anything under 1 ms already counts as
        // expired.
        if (left.count() <= 0) return false;
        pollfd waiting{fd, POLLIN, 0};
        // A timeout or an interrupted call goes round again, and the check above decides whether
        // time is up.
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        ssize_t n = read(fd, out + got, sizeof index - got);
        // Zero means that every write end of the pipe is closed, which is how the reader learns
        // that the writer is gone.
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

TEST_F(services_SettingsStore, SigkillInABurstLosesNoAcknowledgedSet) {
    constexpr int kAcknowledgementsBeforeKill = 300;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // No store is open at this point, because an SQLite connection must not be carried across a
    // fork. The child opens its own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        SettingsStore store(databasePath);
        // The child leaves with _exit so that it does not run the parent's test teardown or flush
        // its copied output buffers.
        if (!store.isOpen()) _exit(2);
        for (int i = 0; i < 1'000'000; ++i) {
            store.setString("key" + std::to_string(i), "value" + std::to_string(i));
            // Sent only after setString has returned. This order is the promise under test: an
            // index in the pipe means that the value must survive.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(3);
        }
        _exit(0);
    }
    // The parent must close its own copy of the write end, or the pipe would never report its end
    // and the drain after the kill would run until the deadline.
    close(pipeFds[1]);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int lastAcknowledged = -1;
    int index = 0;
    // Indexes start at 0, so the loop ends once index 299 has been read, which is 300
    // acknowledgements.
    while (lastAcknowledged + 1 < kAcknowledgementsBeforeKill &&
           readAcknowledgement(pipeFds[0], index, deadline)) {
        ASSERT_EQ(index, lastAcknowledged + 1);
        lastAcknowledged = index;
    }
    // SIGKILL cannot be caught, so the child's store gets no chance to close or flush anything.
    kill(child, SIGKILL);
    // Acknowledgements already in the pipe were sent after their set returned: they count.
    while (readAcknowledgement(pipeFds[0], index, deadline)) lastAcknowledged = index;
    close(pipeFds[0]);
    int status = 0;
    // Waiting until the child is gone also means that its file locks are released before the
    // database is opened again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended on its own before it was killed";
    ASSERT_GE(lastAcknowledged + 1, kAcknowledgementsBeforeKill);

    SettingsStore reopened(databasePath);
    ASSERT_TRUE(reopened.isOpen());
    // Stops at the last acknowledged index. The set that was under way at the kill may or may not
    // be in the file, and either is fine.
    for (int i = 0; i <= lastAcknowledged; ++i) {
        ASSERT_EQ(reopened.getString("key" + std::to_string(i), "lost"),
                  "value" + std::to_string(i))
            << "acknowledged set " << i << " of " << lastAcknowledged << " is lost";
    }
}

TEST_F(services_SettingsStore, UnusableFolderFallsBackToMemory) {
    // A regular file where the folder should be: unwritable even for root, and nothing of the
    // player's to move aside.
    const std::string path = folder.write("plain-file", "x") + "/settings.sqlite";
    // Here isOpen() is false, yet get and set still work for the life of the object.
    SettingsStore store(path);
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(store.movedAsidePath().empty());
    EXPECT_EQ(store.getString("uName", "default"), "default");
    store.setString("uName", "kept in memory");
    EXPECT_EQ(store.getString("uName", "default"), "kept in memory");
}

std::string contentsOf(const std::string& path) {
    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// A real database file of this store, `rows` values in it.
std::string storeFileWith(const std::string& path, int rows) {
    {
        // The inner scope closes the store before its file is read back.
        SettingsStore store(path);
        for (int i = 0; i < rows; ++i)
            store.setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    return contentsOf(path);
}

// Returns void because the fatal ASSERT macros need that; a failure leaves this helper, not the
// calling test. SQLite creates the file if it is missing.
void runSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Collects warnings and errors for as long as it lives. The sink is global and holds a pointer to
// this object, and the destructor clears it instead of restoring an earlier one, so two captures
// must not overlap.
class LogCapture {
  public:
    LogCapture() {
        engine::log::setSink([this](engine::log::Level level, std::string_view line) {
            if (level >= engine::log::Level::Warning) lines.emplace_back(line);
        });
    }
    ~LogCapture() { engine::log::setSink(nullptr); }
    std::vector<std::string> lines;
};

TEST_F(services_SettingsStore, ADamagedDatabaseIsMovedAsideAndAFreshOneStarted) {
    struct Case {
        const char* what;
        std::function<void()> damage;  // leaves something bad at databasePath
    };
    const Case cases[] = {
        {"garbage", [&] { folder.write("settings.sqlite", "not a database, only some text\n"); }},
        {"binary noise",
         [&] {
             std::string noise;
             // Repeatable noise: 251 is prime and does not divide 7919, so the values run through
             // 0 to 250 in a mixed order, starting 0, 138, 25.
             for (int i = 0; i < 8192; ++i) noise.push_back(static_cast<char>((i * 7919) % 251));
             folder.write("settings.sqlite", noise);
         }},
        {"truncated",
         [&] {
             const std::string whole = storeFileWith(databasePath, 400);
             // A leftover write-ahead log could supply pages that the cut is meant to lose, so the
             // side files are removed first.
             std::filesystem::remove(databasePath + "-wal");
             std::filesystem::remove(databasePath + "-shm");
             // The first third keeps the database header, so the file still looks like SQLite and
             // only the missing pages give it away.
             folder.write("settings.sqlite", whole.substr(0, whole.size() / 3));
         }},
        {"wrong schema",
         [&] { runSql(databasePath, "CREATE TABLE settings (id INTEGER, payload BLOB)"); }},
        {"key without a unique constraint",
         [&] { runSql(databasePath, "CREATE TABLE settings (key TEXT, value TEXT)"); }},
        {"a folder in its place",
         [&] {
             std::filesystem::create_directories(databasePath);
             folder.write("settings.sqlite/inside.txt", "keep me");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, so copies moved aside by an earlier case cannot
        // be mistaken for this one's.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        c.damage();
        const bool wasFolder = std::filesystem::is_directory(databasePath);
        // Taken before the store opens, since opening moves the file. A folder has no contents to
        // read, so its inner file is checked instead.
        const std::string before = wasFolder ? "" : contentsOf(databasePath);

        std::string aside;
        {
            LogCapture log;
            SettingsStore store(databasePath);
            ASSERT_TRUE(store.isOpen());
            aside = store.movedAsidePath();
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            ASSERT_EQ(aside.rfind(databasePath + ".damaged-", 0), 0u) << aside;
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(databasePath), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find(aside), std::string::npos) << log.lines[0];
            // The truncated case did write "key0" to the old file, so getting the default back
            // shows that nothing was carried over.
            EXPECT_EQ(store.getString("key0", "fresh"), "fresh");
            store.setString("uName", "remembered");
        }
        // The player's old file is kept as it was, for whoever wants to look at it.
        if (wasFolder) {
            EXPECT_EQ(contentsOf(aside + "/inside.txt"), "keep me");
        } else {
            // Compared as a plain condition so that a failure does not print the binary contents.
            EXPECT_TRUE(contentsOf(aside) == before)
                << "the moved file differs from the damaged one";
        }
        // The next run opens the new store without moving anything again.
        LogCapture log;
        SettingsStore reopened(databasePath);
        EXPECT_TRUE(reopened.isOpen());
        EXPECT_TRUE(reopened.movedAsidePath().empty());
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(reopened.getString("uName", ""), "remembered");
    }
}

TEST_F(services_SettingsStore, TwoDamagedStoresInOneSecondKeepBothCopies) {
    folder.write("settings.sqlite", "first damaged file");
    // The temporary store is destroyed at the end of this statement, so its file is closed before
    // it is removed below.
    const std::string first = SettingsStore(databasePath).movedAsidePath();
    std::filesystem::remove(databasePath);
    folder.write("settings.sqlite", "second damaged file");
    const std::string second = SettingsStore(databasePath).movedAsidePath();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The two moves follow each other closely, so the name must differ by more than a coarse time,
    // or the second copy would replace the first.
    EXPECT_NE(first, second);
    EXPECT_EQ(contentsOf(first), "first damaged file");
    EXPECT_EQ(contentsOf(second), "second damaged file");
}

TEST_F(services_SettingsStore, ValuesSetTogetherSurviveOrVanishTogether) {
    {
        SettingsStore store(databasePath);
        store.setStrings({{"a", "old"}, {"b", "old"}});
    }
    // A writer killed right after its first commit: one commit holds both values, so both are
    // new; with a commit each, "a" would be new and "b" still old.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore store(databasePath);
        if (!store.isOpen()) _exit(2);
        // Installed after the store is open, so the kill comes from the commit made by setStrings
        // and not from one made while opening.
        store.setCommitObserver([] { raise(SIGKILL); });
        store.setStrings({{"a", "new"}, {"b", "new"}});
        // Reached only if no commit was observed; the signal check in the parent then fails the
        // test.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
    SettingsStore reopened(databasePath);
    EXPECT_EQ(reopened.getString("a", ""), "new");
    EXPECT_EQ(reopened.getString("b", ""), "new");
    // The file must also accept new writes after the crash, not just be readable.
    reopened.setStrings({{"a", "third"}, {"b", "third"}});
    EXPECT_EQ(reopened.getString("b", ""), "third");
}

}  // namespace
