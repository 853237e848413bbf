/*
 * Checks how Files turns names into paths, reads and removes files, and chooses its writable
 * folder. The fixture builds two content roots that share some file names, so the order of the
 * search shows in the path that comes back. Relative names go through the roots and their search
 * paths, while absolute paths bypass them. A failed lookup gives an empty path and a failed read
 * gives nullopt. Removal by relative name works in the writable folder instead of the content
 * roots.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "engine/files/Files.h"

namespace {

namespace fs = std::filesystem;
using engine::Files;
using quadrazo::test::ScopedEnvironment;
using quadrazo::test::TempFolder;

class services_Files : public ::testing::Test {
  protected:
    void SetUp() override {
        // generated/ is the first root, art/ the second; both have a "flage" search path.
        folder.write("outside.txt", "secret");
        folder.write("generated/flage/both.png", "generated/flage");
        folder.write("generated/both.png", "generated");
        folder.write("generated/rootOnly.png", "generated root");
        folder.write("generated/common/common.png", "generated/common");
        folder.write("art/flage/both.png", "art/flage");
        folder.write("art/flage/artFlage.png", "art/flage only");
        folder.write("art/artRoot.png", "art root");
        folder.write("art/flage/sub/deep.png", "deep");
        // A folder with a picture's name, to show that lookups and reads do not take a folder for
        // a file.
        fs::create_directories(folder.pathOf("generated/flage/folder.png"));
        files.addContentRoot(folder.pathOf("generated"));
        files.addContentRoot(folder.pathOf("art"));
        files.setSearchPaths({"flage", "common"});
    }

    TempFolder folder;
    Files files;
};

TEST_F(services_Files, LooksInEachRootsSearchPathsThenTheRootItself) {
    struct Case {
        const char* name;
        const char* foundIn;  // nullptr when nothing should be found
    };
    // For artFlage.png, generated/flage, generated/common and generated itself miss before
    // art/flage matches. flage/both.png is found through the bare root generated, since no search
    // path holds a flage folder of its own.
    const Case cases[] = {
        {"both.png", "generated/flage/both.png"},
        {"common.png", "generated/common/common.png"},
        {"rootOnly.png", "generated/rootOnly.png"},
        {"artFlage.png", "art/flage/artFlage.png"},
        {"artRoot.png", "art/artRoot.png"},
        {"sub/deep.png", "art/flage/sub/deep.png"},
        {"flage/both.png", "generated/flage/both.png"},
        {"missing.png", nullptr},
        {"folder.png", nullptr},  // a folder is not a file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected = c.foundIn != nullptr ? folder.pathOf(c.foundIn) : "";
        EXPECT_EQ(files.fullPathFor(c.name), expected);
        EXPECT_EQ(files.exists(c.name), c.foundIn != nullptr);
    }
}

TEST_F(services_Files, RefusesEmptyNamesAndNamesThatClimbOut) {
    // outside.txt really exists one level above both roots, so the names that lead there get their
    // empty answer from the refusal to climb and not from a missing file.
    for (const char* name :
         {"", "../outside.txt", "flage/../../outside.txt", "..", "a/../both.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files.fullPathFor(name), "");
        EXPECT_FALSE(files.exists(name));
        EXPECT_EQ(files.readAll(name), std::nullopt);
    }
}

TEST_F(services_Files, TakesAbsolutePathsAsTheyAre) {
    std::string outside = folder.pathOf("outside.txt");
    EXPECT_EQ(files.fullPathFor(outside), outside);
    EXPECT_EQ(files.readAll(outside), "secret");
    EXPECT_EQ(files.fullPathFor(folder.pathOf("nothing.txt")), "");
    // An absolute path comes back letter for letter, with its .. left in, as long as the file
    // exists.
    std::string roundabout = folder.pathOf("generated/../outside.txt");
    EXPECT_EQ(files.fullPathFor(roundabout), roundabout);
}

TEST_F(services_Files, ReadAllReturnsTheExactBytesOrNothing) {
    // The length is given because a plain literal would end at the NUL after PNG, three bytes in.
    // The line endings and the 0x1a byte are ones that a text mode read may alter on some
    // platforms.
    const std::string bytes("PNG\0\r\n\x1a\n\xff\x00tail", 14);
    folder.write("art/binary.png", bytes);
    EXPECT_EQ(files.readAll("binary.png"), bytes);
    // An empty file has to give an empty string, so that callers can tell it from a file that
    // could not be read.
    folder.write("art/empty.txt", "");
    EXPECT_EQ(files.readAll("empty.txt"), "");
    EXPECT_EQ(files.readAll("missing.png"), std::nullopt);
    EXPECT_EQ(files.readAll("folder.png"), std::nullopt);
}

TEST_F(services_Files, WritableFolderIsCreatedOnFirstUse) {
    std::string wanted = folder.pathOf("data/nested/deeper");
    files.setWritablePath(wanted);
    // Setting the path touches no disk. The first call of writablePath creates the folder with its
    // parents and adds the closing slash.
    EXPECT_FALSE(fs::exists(wanted));
    EXPECT_EQ(files.writablePath(), wanted + "/");
    EXPECT_TRUE(fs::is_directory(wanted));
}

// writablePath() + name must read as an absolute path even when the folder was given relative.
TEST_F(services_Files, RelativeWritableFolderIsMadeAbsolute) {
    fs::path before = fs::current_path();
    fs::current_path(folder.path());
    files.setWritablePath("relative/data");
    std::string path = files.writablePath();
    // The current folder belongs to the whole process, so it is put back before any check. The
    // path must then still lead to the data from elsewhere.
    fs::current_path(before);
    EXPECT_EQ(path, fs::path(folder.path()).lexically_normal().string() + "/relative/data/");
    folder.write("relative/data/moreGames0.png", "icon");
    EXPECT_EQ(files.readAll(path + "moreGames0.png"), "icon");
}

TEST_F(services_Files, WritableFolderDefaultsToTheUsersDataFolder) {
    struct Case {
        const char* what;
        std::optional<std::string> xdgDataHome;
        std::string expected;
    };
    // A relative XDG_DATA_HOME is passed over as if it were unset, so the last two cases expect
    // the same folder under HOME.
    const Case cases[] = {
        {"XDG_DATA_HOME set", folder.pathOf("xdg"), folder.pathOf("xdg/quadrazo/")},
        {"XDG_DATA_HOME unset", std::nullopt, folder.pathOf("home/.local/share/quadrazo/")},
        {"XDG_DATA_HOME relative", "relative/data", folder.pathOf("home/.local/share/quadrazo/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnvironment environment;
        // HOME points into the test folder so that the default folder is not created in the real
        // home.
        environment.set("HOME", folder.pathOf("home"));
        environment.set("XDG_DATA_HOME", c.xdgDataHome);
        Files fresh;
        EXPECT_EQ(fresh.writablePath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST_F(services_Files, RemoveDeletesInsideTheWritableFolderOrByAbsolutePath) {
    files.setWritablePath(folder.pathOf("data"));
    folder.write("data/moreGames0.png", "icon");
    std::string absolute = folder.write("elsewhere/moreGames1.png", "icon");

    EXPECT_TRUE(files.remove("moreGames0.png"));
    EXPECT_FALSE(fs::exists(folder.pathOf("data/moreGames0.png")));
    EXPECT_TRUE(files.remove(absolute));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_FALSE(files.remove("moreGames0.png"));
    // From data/ this name would lead to the existing outside.txt, so the check that follows can
    // tell a refusal from a deletion.
    EXPECT_FALSE(files.remove("../outside.txt"));
    EXPECT_TRUE(fs::exists(folder.pathOf("outside.txt")));
    EXPECT_FALSE(files.remove(""));
}

}  // namespace
