/*
 * Installs the finished build with cmake into a temporary prefix and judges the result from
 * outside: the files present, the icon sizes, the desktop and metainfo entries, and whether the
 * installed game starts. SetUp installs anew for each test, so a test may damage its copy without
 * disturbing the others. The game runs as a separate headless process and is judged by its exit
 * code and output. QUADRAZO_BINARY_DIR has to name a build that is already complete.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Command.h"

namespace {

namespace fs = std::filesystem;
using test::runCommand;

// Names the desktop and metainfo files; the programs and icons go by plain quadrazo.
constexpr const char* kAppId = "org.quadrazo.Quadrazo";

// Each test installs the build into a prefix of its own, as `./quadrazo install` does.
class InstalledGame : public ::testing::Test {
  protected:
    void SetUp() override {
        // With an empty path, prefix_ would be the relative path "prefix" and the install would
        // land in the working directory.
        ASSERT_FALSE(folder_.path().empty());
        prefix_ = folder_.path() / "prefix";
        const test::CommandRun r =
            runCommand({"cmake", "--install", QUADRAZO_BINARY_DIR, "--prefix", prefix_.string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }

    // The installed game, run without a display until the script ends.
    test::CommandRun play(const std::string& script, const fs::path& game) {
        const fs::path scriptFile = folder_.path() / "script.txt";
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the script before the game reads it.
        std::ofstream(scriptFile) << script;
        // The data folder lies in the test's own folder and no test creates none.conf, so a run
        // does not depend on the settings or saves of whoever runs the tests.
        return runCommand(
            {game.string(), "--headless", "--data", (folder_.path() / "data").string(), "--config",
             (folder_.path() / "none.conf").string(), "--script", scriptFile.string()});
    }

    test::TemporaryFolder folder_{"install"};
    fs::path prefix_;
};

TEST_F(InstalledGame, HoldsTheProgramsContentIconsAndMenuEntry) {
    const std::vector<std::string> expected = {
        "bin/quadrazo",
        "bin/quadrazo-artgen",
        "share/quadrazo/table.png",
        "share/quadrazo/spriteSheet.plist",
        "share/quadrazo/bgm_ingame.mp3",
        "share/quadrazo/Informal011-Blk-BT-Black.ttf",
        "share/quadrazo/Informal011-Blk-BT-Black-LICENSE.txt",
        "share/quadrazo/flage/in.png",
        std::string("share/applications/") + kAppId + ".desktop",
        std::string("share/metainfo/") + kAppId + ".metainfo.xml",
        "share/icons/hicolor/16x16/apps/quadrazo.png",
        "share/icons/hicolor/48x48/apps/quadrazo.png",
        "share/icons/hicolor/256x256/apps/quadrazo.png",
        "share/icons/hicolor/512x512/apps/quadrazo.png",
    };
    for (const std::string& path : expected) {
        EXPECT_TRUE(fs::is_regular_file(prefix_ / path)) << path;
    }
#ifdef QUADRAZO_SERVER_BUILT
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "bin/quadrazo-server"));
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "bin/quadrazo-verify"));
#endif
    // The build's bookkeeping stays behind.
    EXPECT_FALSE(fs::exists(prefix_ / "share/quadrazo/.artgen.stamp"));
    EXPECT_FALSE(fs::exists(prefix_ / "share/icons/hicolor/.artgen.stamp"));
}

// Width and height from a PNG's header, or 0 x 0 when it is not one.
std::pair<int, int> pngSize(const std::string& bytes) {
    // A PNG has an 8-byte signature, then the first chunk's length and type at 4 bytes each, then
    // the width at 16 and the height at 20. Reading both takes 24 bytes.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    // Most significant byte first: 00 00 02 00 gives 2 * 256 + 0 = 512. The cast keeps bytes from
    // 0x80 up from counting as negative where char is signed.
    auto word = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = at; i < at + 4; ++i)
            value = value * 256 + static_cast<unsigned char>(bytes[i]);
        return value;
    };
    return {word(16), word(20)};
}

TEST_F(InstalledGame, IconsComeInEverySizeTheirFoldersName) {
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::string icon =
            test::readFile(prefix_ / "share/icons/hicolor" / folder / "apps/quadrazo.png");
        EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << folder;
    }
}

TEST_F(InstalledGame, DesktopEntryValidates) {
    if (!test::haveProgram("desktop-file-validate")) GTEST_SKIP() << "desktop-file-utils missing";
    const fs::path entry = prefix_ / "share/applications" / (std::string(kAppId) + ".desktop");
    const test::CommandRun r = runCommand({"desktop-file-validate", entry.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // A warning can leave the exit code at 0, so the output is checked as well.
    EXPECT_EQ(r.output, "") << "warnings count as faults";
    const std::string text = test::readFile(entry);
    // The newlines on both sides make this match a whole line, so a longer icon name does not
    // pass.
    EXPECT_NE(text.find("\nIcon=quadrazo\n"), std::string::npos);
    // By its full path: the prefix's bin folder need not be on the session's PATH.
    EXPECT_NE(text.find("\nExec=" + (prefix_ / "bin/quadrazo").string() + "\n"), std::string::npos)
        << text;
}

TEST_F(InstalledGame, MetainfoValidates) {
    if (!test::haveProgram("appstreamcli")) GTEST_SKIP() << "appstream missing";
    const fs::path metainfo = prefix_ / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml");
    // Without network access the result does not depend on whether the links in the file can be
    // reached.
    const test::CommandRun r =
        runCommand({"appstreamcli", "validate", "--no-net", metainfo.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The game finds its content from where it is. Debug information may name the folder it was
// compiled in, but no path inside the build tree may be in the program.
TEST_F(InstalledGame, TheGameNamesNoFolderOfTheBuildMachine) {
    const std::string program = test::readFile(prefix_ / "bin/quadrazo");
    // A search in an empty string finds nothing, so the check below would pass without having
    // looked at a program.
    ASSERT_FALSE(program.empty());
    // The added slash is what lets the bare folder name through while any path below it fails.
    EXPECT_EQ(program.find(std::string(QUADRAZO_BINARY_DIR) + "/"), std::string::npos);
}

TEST_F(InstalledGame, StartsFromThePrefixAloneAndReachesTheStartMenu) {
    const test::CommandRun r = play("advance 3\nexpect-scene 1\n", prefix_ / "bin/quadrazo");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

struct Damage {
    const char* name;
    const char* removed;  // inside share/quadrazo; empty: the whole folder
    const char* message;
};

// GoogleTest finds this by argument lookup; without it a failure would print the struct as raw
// bytes.
void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

// InstalledGame already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DamagedInstall : public InstalledGame, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedInstall, StopsWithOneLineNamingTheFoldersSearched) {
    // Joining an empty name only adds a trailing separator, so the whole content folder goes;
    // "table.png" removes that one file.
    fs::remove_all(prefix_ / "share/quadrazo" / GetParam().removed);
    const test::CommandRun r = play("advance 3\n", prefix_ / "bin/quadrazo");
    // Code 1 is the game's own stop; a program that could not be started would give 127.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
    EXPECT_NE(r.output.find((prefix_ / "share/quadrazo").string()), std::string::npos) << r.output;
    // The output holds stdout and stderr together, so a single newline means that nothing else was
    // printed on either.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1)
        << "one line, not a warning per picture:\n"
        << r.output;
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Content, DamagedInstall,
                         ::testing::Values(Damage{"NoContentFolder", "", "no game content found"},
                                           Damage{"PictureMissing", "table.png",
                                                  "missing table.png"},
                                           Damage{"FontMissing", "Informal011-Blk-BT-Black.ttf",
                                                  "missing Informal011-Blk-BT-Black.ttf"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
