/*
 * Checks where a game looks for its content, judged from the path of its program. Small trees of
 * placeholder files stand in for an installation, a build or a moved program.
 * contentFolderCandidates names places to look, while contentFolders returns those that exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Command.h"
#include "engine/files/ContentLocation.h"

namespace {

namespace fs = std::filesystem;
using engine::contentFolderCandidates;
using engine::contentFolders;

class ContentFolders : public ::testing::Test {
  protected:
    // Creates the parent folders too, so a test can name a deep path directly.
    fs::path make(const std::string& relative) {
        const fs::path path = folder_.path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return path;
    }
    std::string at(const std::string& relative) const {
        return (folder_.path() / relative).string();
    }

    test::TemporaryFolder folder_{"content-folders"};
};

TEST_F(ContentFolders, AnInstalledGameReadsShareBesideItsBin) {
    const fs::path game = make("usr/bin/quadrazo");
    fs::create_directories(folder_.path() / "usr/share/quadrazo");
    EXPECT_EQ(contentFolders(game.string()), std::vector<std::string>{at("usr/share/quadrazo")});
}

TEST_F(ContentFolders, AGameInABuildTreeReadsTheTreesContentHoweverDeepItSits) {
    // The cache file marks the top of the build tree, which the search finds from one level down
    // or from three.
    make("build/CMakeCache.txt");
    fs::create_directories(folder_.path() / "build/content");
    for (const char* program : {"build/game/quadrazo", "build/tests/unit/app/app_tests"}) {
        EXPECT_EQ(contentFolders(make(program).string()),
                  std::vector<std::string>{at("build/content")})
            << program;
    }
}

TEST_F(ContentFolders, AnInstallInsideABuildTreeComesFirst) {
    make("build/CMakeCache.txt");
    fs::create_directories(folder_.path() / "build/content");
    // Both folders exist here, so the order of the result is what counts.
    fs::create_directories(folder_.path() / "build/stage/share/quadrazo");
    const fs::path game = make("build/stage/bin/quadrazo");
    EXPECT_EQ(contentFolders(game.string()),
              (std::vector<std::string>{at("build/stage/share/quadrazo"), at("build/content")}));
}

TEST_F(ContentFolders, AMovedGameFindsNothingButStillNamesWhereItLooked) {
    const fs::path game = make("moved/quadrazo");
    EXPECT_TRUE(contentFolders(game.string()).empty());
    // The candidate is share/quadrazo beside the program's own folder: moved/quadrazo leads to
    // share/quadrazo.
    EXPECT_EQ(contentFolderCandidates(game.string()),
              std::vector<std::string>{at("share/quadrazo")});
    EXPECT_TRUE(contentFolderCandidates("").empty());
}

TEST(RunningExecutable, IsThisTestProgram) {
    const std::string self = engine::runningExecutablePath();
    // Renaming the test program's build target means changing this name.
    EXPECT_EQ(fs::path(self).filename(), "install_tests");
}

}  // namespace
