/*
 * Runs the real game binary on scripts and checks its exit code. Each launch is a separate
 * process, while the fixture keeps one temporary data folder for all launches of a test, so what
 * one launch stores is there for the next.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The game as a player starts it: the real binary, its own process per launch, one data
// folder, a script on the virtual clock.
class frontendLaunchScript : public ::testing::Test {
  protected:
    frontendLaunchScript() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quadrazo-launch-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern then holds the real path. On
        // failure dataFolder_ stays empty.
        if (mkdtemp(pattern.data()) != nullptr) dataFolder_ = pattern;
    }
    ~frontendLaunchScript() override {
        // The error_code form of remove_all reports failure without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder_, ignored);
    }

    // The game's exit code for one launch with the script.
    int launch(const std::string& script) {
        const std::string path =
            std::string(QUADRAZO_SOURCE_DIR) + "/tests/scene/frontend/scripts/" + script;
        std::vector<std::string> args{QUADRAZO_GAME_BINARY, "--headless", "--data",
                                      dataFolder_,          "--script",   path};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change or go away before the
        // spawn. The list has to end with a null pointer.
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
        int status = 0;
        if (waitpid(child, &status, 0) != child) return -1;
        // A game ended by a signal gives -1, which no exit code from 0 to 255 can equal, so a
        // crash does not pass for success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string dataFolder_;
};

TEST_F(frontendLaunchScript, RoadThroughTheMenusIntoAMatchAgainstTheComputer) {
    EXPECT_EQ(launch("road_PlayWithAI.txt"), 0);
}

TEST_F(frontendLaunchScript, RoadThroughTheMenusIntoAPassAndPlayMatch) {
    EXPECT_EQ(launch("road_PlayLocally.txt"), 0);
}

TEST_F(frontendLaunchScript, FifthLaunchOnOneDataFolderShowsTheRatePrompt) {
    // Launches 1 to 4 must run first and on the same folder, as the fifth script depends on what
    // they left there.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(launch("rate_prompt_absent.txt"), 0) << "launch " << i;
    EXPECT_EQ(launch("rate_prompt_shown.txt"), 0) << "launch 5";
}

}  // namespace
