#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/DesktopDeviceId.h"

namespace {

// Another copy of the game: a child process that claims its id, reports it through a pipe and
// holds its slot until the parent closes the release pipe.
struct Copy {
    pid_t pid = -1;
    int idPipe = -1;
    int releasePipe = -1;
};

Copy startCopy(const std::string& folder) {
    int ids[2];
    int release[2];
    if (::pipe(ids) != 0 || ::pipe(release) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ids[0]);
        ::close(release[1]);
        const std::string id =
            platform::desktopDeviceId(platform::kSharedDesktopDeviceId, folder) + " " +
            platform::desktopSettingsFileName(platform::kSharedDesktopDeviceId, folder);
        (void)!::write(ids[1], id.data(), id.size());
        ::close(ids[1]);
        char ignored;
        (void)!::read(release[0], &ignored, 1);  // until the parent lets go
        std::_Exit(0);
    }
    ::close(ids[1]);
    ::close(release[0]);
    return {pid, ids[0], release[1]};
}

// What a copy reported: its device id and its settings file.
struct Claimed {
    std::string id;
    std::string settingsFile;
};

Claimed claimOf(Copy& copy) {
    std::string text;
    char buffer[64];
    ssize_t n;
    while ((n = ::read(copy.idPipe, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    ::close(copy.idPipe);
    const std::size_t space = text.find(' ');
    if (space == std::string::npos) return {text, ""};
    return {text.substr(0, space), text.substr(space + 1)};
}

std::string idOf(Copy& copy) { return claimOf(copy).id; }

void endCopy(Copy& copy) {
    ::close(copy.releasePipe);
    int status = 0;
    ::waitpid(copy.pid, &status, 0);
}

class DesktopDeviceId : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = (std::filesystem::temp_directory_path() /
                  ("quadrazo-device-id-" + std::to_string(::getpid())))
                     .string();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

TEST_F(DesktopDeviceId, AConfiguredIdOfItsOwnIsKept) {
    EXPECT_EQ(platform::desktopDeviceId("0123456789abcdef", folder), "0123456789abcdef");
    EXPECT_EQ(platform::desktopDeviceId(platform::kSharedDesktopDeviceId, ""),
              platform::kSharedDesktopDeviceId);
    EXPECT_EQ(platform::desktopSettingsFileName("0123456789abcdef", folder), "settings.sqlite");
}

// Each copy at once is its own player: the second keeps its name and figures apart.
TEST_F(DesktopDeviceId, ASecondCopyAtOnceHasSettingsOfItsOwn) {
    Copy first = startCopy(folder);
    const Claimed one = claimOf(first);
    Copy second = startCopy(folder);
    const Claimed two = claimOf(second);
    EXPECT_EQ(one.settingsFile, "settings.sqlite");
    EXPECT_EQ(two.settingsFile, "settings-2.sqlite");
    endCopy(second);
    endCopy(first);
}

// Two windows at once are two devices; each comes back as the same device at its next start.
TEST_F(DesktopDeviceId, CopiesRunningAtOnceAreDistinctDevicesAndStayThemselves) {
    Copy first = startCopy(folder);
    const std::string firstId = idOf(first);
    Copy second = startCopy(folder);
    const std::string secondId = idOf(second);
    EXPECT_EQ(firstId.size(), 16u);
    EXPECT_EQ(secondId.size(), 16u);
    EXPECT_NE(firstId, secondId);
    // A later copy inherited the earlier one's release pipe: end the later first.
    endCopy(second);
    endCopy(first);

    Copy again = startCopy(folder);
    EXPECT_EQ(idOf(again), firstId);
    Copy againSecond = startCopy(folder);
    EXPECT_EQ(idOf(againSecond), secondId);
    endCopy(againSecond);
    endCopy(again);
}

}  // namespace
