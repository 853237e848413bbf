/*
 * Checks a finished Debian package without installing it: its control fields and dependencies, its
 * list of files, and whether the unpacked game starts. SetUp looks for the package in
 * QUADRAZO_PACKAGE_DIR, which must be filled before these tests run. The tests only read that
 * file, through dpkg-deb, and unpack it into a temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Command.h"

namespace {

namespace fs = std::filesystem;
using test::runCommand;

// The package is made once per run by the DebianPackageBuild test.
class DebianPackage : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"}) {
            // Skipping returns from SetUp at the first missing tool and keeps the test body from
            // running. The tests never call dpkg-shlibdeps themselves, but it is the usual source
            // of the Depends field checked below.
            if (!test::haveProgram(tool)) GTEST_SKIP() << tool << " missing";
        }
        // With an error code, a folder that cannot be opened gives an empty listing instead of an
        // exception, and the ASSERT below reports it by name.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(QUADRAZO_PACKAGE_DIR, error)) {
            // With several packages the last one listed wins, and the order of listing is
            // unspecified, so the folder should hold just one.
            if (entry.path().extension() == ".deb") package_ = entry.path();
        }
        ASSERT_FALSE(package_.empty()) << "no package in " << QUADRAZO_PACKAGE_DIR;
    }

    test::TemporaryFolder folder_{"deb"};
    fs::path package_;
};

TEST_F(DebianPackage, NamesTheLibrariesTheProgramsNeed) {
    const test::CommandRun info = runCommand({"dpkg-deb", "-I", package_.string()});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    for (const char* field : {"Package: quadrazo", "Section: games", "Architecture: "}) {
        EXPECT_NE(info.output.find(field), std::string::npos) << field << "\n" << info.output;
    }
    const test::CommandRun depends =
        runCommand({"dpkg-deb", "--field", package_.string(), "Depends"});
    // These match as substrings, so version limits and longer names pass too: libcurl4t64
    // satisfies libcurl4.
    for (const char* library :
         {"libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-ttf-2.0-0", "libsdl2-mixer-2.0-0",
          "libsqlite3-0", "libcurl4", "libpugixml1v5", "libmpg123-0", "libpng16-16"}) {
        EXPECT_NE(depends.output.find(library), std::string::npos)
            << library << " not in: " << depends.output;
    }
}

TEST_F(DebianPackage, HoldsTheProgramsContentAndMenuEntryUnderUsr) {
    const test::CommandRun list = runCommand({"dpkg-deb", "-c", package_.string()});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    // The path ends its line in the listing, so the newline stops "quadrazo" from being satisfied
    // by "quadrazo-artgen".
    for (const char* path :
         {"./usr/bin/quadrazo\n", "./usr/bin/quadrazo-artgen\n", "./usr/share/quadrazo/table.png\n",
          "./usr/share/quadrazo/Informal011-Blk-BT-Black.ttf\n",
          "./usr/share/applications/org.quadrazo.Quadrazo.desktop\n",
          "./usr/share/metainfo/org.quadrazo.Quadrazo.metainfo.xml\n",
          "./usr/share/icons/hicolor/64x64/apps/quadrazo.png\n"}) {
        EXPECT_NE(list.output.find(path), std::string::npos) << path;
    }
#ifdef QUADRAZO_SERVER_BUILT
    EXPECT_NE(list.output.find("./usr/bin/quadrazo-server\n"), std::string::npos);
    EXPECT_NE(list.output.find("./usr/lib/systemd/system/quadrazo-server.service\n"),
              std::string::npos);
#endif
}

// Unpacked where nothing of the build is around, the packaged game reaches its start menu.
TEST_F(DebianPackage, UnpackedGameRunsFromThePackageAlone) {
    const fs::path root = folder_.path() / "root";
    // Extracting with -x only unpacks the files: it needs no root rights and runs none of the
    // package's scripts.
    ASSERT_EQ(runCommand({"dpkg-deb", "-x", package_.string(), root.string()}).exitCode, 0);
    const fs::path script = folder_.path() / "script.txt";
    std::ofstream(script) << "advance 3\nexpect-scene 1\n";
    // The entry names the place of a real installation, not the unpacked root, so the run below
    // starts the program by its own path.
    EXPECT_NE(test::readFile(root / "usr/share/applications/org.quadrazo.Quadrazo.desktop")
                  .find("\nExec=/usr/bin/quadrazo\n"),
              std::string::npos);
    // Stripped, the program keeps not even the folder it was compiled in.
    EXPECT_EQ(test::readFile(root / "usr/bin/quadrazo").find(QUADRAZO_BINARY_DIR),
              std::string::npos);
    const test::CommandRun r =
        runCommand({(root / "usr/bin/quadrazo").string(), "--headless", "--data",
                    (folder_.path() / "data").string(), "--config",
                    (folder_.path() / "none.conf").string(), "--script", script.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
