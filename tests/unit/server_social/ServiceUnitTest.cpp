/*
 * Runs systemd-analyze over the shipped service unit, after pointing it at the freshly built
 * server, and expects success with no output at all.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The unit as shipped names the installed program; here it names the one just built, so that
// systemd can check it without an installation.
TEST(ServiceUnitTest, PassesSystemdVerification) {
    if (std::system("command -v systemd-analyze >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "systemd-analyze is not installed";
    std::string unit = readWhole(QUADRAZO_SOURCE_DIR "/dist/quadrazo-server.service");
    // Without this check a changed ExecStart line would leave the loop below with nothing to
    // replace, and the wrong program would be verified.
    ASSERT_NE(unit.find("ExecStart=/usr/local/bin/quadrazo-server --config"), std::string::npos);
    const std::string installed = "/usr/local/bin/quadrazo-server";
    const std::string built = QUADRAZO_BINARY_DIR "/server/quadrazo-server";
    // Each search starts again from the beginning, so the loop ends only if the built path does
    // not contain the installed one.
    for (std::size_t at; (at = unit.find(installed)) != std::string::npos;)
        unit.replace(at, installed.size(), built);
    const auto folder =
        std::filesystem::temp_directory_path() / ("quadrazo-unit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // systemd-analyze reads it.
    std::ofstream(folder / "quadrazo-server.service") << unit;
    const std::string command =
        "systemd-analyze verify '" + (folder / "quadrazo-server.service").string() + "' 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = ::pclose(pipe);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "");
}

}  // namespace
