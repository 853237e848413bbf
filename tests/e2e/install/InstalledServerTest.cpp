#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Command.h"
#include "ServerProcess.h"
#include "tests/e2e/server2/HttpFetch.h"

namespace {

namespace fs = std::filesystem;

// A small stand-in for the browser build: the four parts the install carries.
void writeBrowserBuild(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "index.html") << "<!doctype html>installed page";
    std::ofstream(folder / "quadrazo.js") << "var Module;";
    std::ofstream(folder / "quadrazo.wasm") << std::string("\0asm", 4);
    std::ofstream(folder / "quadrazo.data") << "data";
    std::ofstream(folder / "quadrazo.wasm.gz") << "gzipped";
}

class InstalledServer : public ::testing::Test {
  protected:
    // `cmake --install` into a prefix of its own, the browser build taken from `playBuild`.
    test::CommandRun install(const fs::path& playBuild) {
        return test::runCommand({"env", "QUADRAZO_PLAY_BUILD=" + playBuild.string(), "cmake",
                                 "--install", QUADRAZO_BINARY_DIR, "--prefix", prefix_.string()});
    }

    test::TemporaryFolder folder_{"installed-server"};
    fs::path prefix_ = folder_.path() / "prefix";
};

// Without a play_folder of its own, the installed server serves the game installed beside it,
// with a client.conf holding its own keys, as the read-only folder cannot hold one.
TEST_F(InstalledServer, ServesTheInstalledBrowserGameAtPlay) {
    writeBrowserBuild(folder_.path() / "web");
    const test::CommandRun installed = install(folder_.path() / "web");
    ASSERT_EQ(installed.exitCode, 0) << installed.output;
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/quadrazo/play/quadrazo.wasm"));
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/quadrazo/play/quadrazo.wasm.gz"));

    server::e2e::ServerProcess server;
    server.useProgram((prefix_ / "bin/quadrazo-server").string());
    ASSERT_TRUE(server.start()) << server.log();
    const server::e2e::HttpReply page = server::e2e::httpGet(server.port(), "/play/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<!doctype html>installed page");
    const server::e2e::HttpReply wasm = server::e2e::httpGet(server.port(), "/play/quadrazo.wasm");
    EXPECT_EQ(wasm.status, 200);
    EXPECT_EQ(wasm.contentType, "application/wasm");
    const server::e2e::HttpReply conf = server::e2e::httpGet(server.port(), "/play/client.conf");
    EXPECT_EQ(conf.status, 200);
    EXPECT_EQ(conf.body, std::string("cipher_key = ") + server::e2e::kCipherKey +
                             "\naccess_key = " + server::e2e::kAccessKey + "\n");
    EXPECT_NE(server.log().find("/play/ from " + (prefix_ / "share/quadrazo/play").string()),
              std::string::npos)
        << server.log();
    EXPECT_EQ(server.stop(), 0);
}

// The unit names the programs where this install put them.
TEST_F(InstalledServer, InstallsTheServiceUnitForItsPrefix) {
    const test::CommandRun installed = install(folder_.path() / "none");
    ASSERT_EQ(installed.exitCode, 0) << installed.output;
    const std::string unit = test::readFile(prefix_ / "lib/systemd/system/quadrazo-server.service");
    EXPECT_NE(unit.find("\nExecStart=" + (prefix_ / "bin/quadrazo-server").string() + " --config"),
              std::string::npos)
        << unit;
    EXPECT_EQ(unit.find("/usr/local/"), std::string::npos) << unit;
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/doc/quadrazo/operating.md"));
}

// No browser build: the install says so and goes on, and the server answers /play/ with 404;
// a partial one stops the install rather than carry a game that cannot load.
TEST_F(InstalledServer, WithoutABrowserBuildPlayIsNotFoundAndAPartialOneStopsTheInstall) {
    const test::CommandRun without = install(folder_.path() / "none");
    ASSERT_EQ(without.exitCode, 0) << without.output;
    EXPECT_NE(without.output.find("No browser game in"), std::string::npos) << without.output;
    EXPECT_FALSE(fs::exists(prefix_ / "share/quadrazo/play"));
    {
        server::e2e::ServerProcess server;
        server.useProgram((prefix_ / "bin/quadrazo-server").string());
        ASSERT_TRUE(server.start()) << server.log();
        EXPECT_EQ(server::e2e::httpGet(server.port(), "/play/").status, 404);
        EXPECT_EQ(server.stop(), 0);
    }

    const fs::path partial = folder_.path() / "partial";
    writeBrowserBuild(partial);
    fs::remove(partial / "quadrazo.data");
    const test::CommandRun broken = install(partial);
    EXPECT_NE(broken.exitCode, 0);
    // CMake wraps its message, so the words are looked for one by one.
    for (const char* word : {"lacks", "quadrazo.data:", "again"})
        EXPECT_NE(broken.output.find(word), std::string::npos) << word << "\n" << broken.output;
    EXPECT_EQ(broken.output.find("quadrazo.wasm"), std::string::npos) << broken.output;
}

}  // namespace
