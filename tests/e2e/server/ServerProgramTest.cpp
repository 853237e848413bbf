/*
 * Checks the server program from the outside: exit codes and messages for good and bad
 * configurations, the answers to two HTTP requests, and the way it stops on a signal. The
 * configuration tests create a ServerProcess without starting it, use its folder or generated
 * file, and run the program through runServerProgram. The remaining tests work with the running
 * server of ServerTest and look at its answers, its clients and its log.
 */
#include <gmock/gmock.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <iterator>

#include "E2eSupport.h"

namespace server::e2e {
namespace {

using ::testing::HasSubstr;

// Makes one blocking request on a connection of its own and returns the status with the body.
// Errors are thrown, which fails the calling test.
std::pair<unsigned, std::string> httpGet(unsigned short port, const std::string& target) {
    namespace beast = boost::beast;
    namespace http = beast::http;
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(30));
    stream.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    // The 11 stands for HTTP/1.1, a version that requires the Host field set below.
    http::request<http::empty_body> ask{http::verb::get, target, 11};
    ask.set(http::field::host, "127.0.0.1");
    http::write(stream, ask);
    beast::flat_buffer buffer;
    http::response<http::string_body> answer;
    http::read(stream, buffer, answer);
    return {answer.result_int(), answer.body()};
}

// A configuration that must be refused, paired with a piece of text the output has to contain.
struct BrokenFile {
    const char* text;
    const char* named;
};

class ServerProgramBrokenConfig : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(ServerProgramBrokenConfig, NamesTheSettingAndExitsNonZero) {
    ServerProcess files;  // only for its folder
    const std::string path = (files.folder() / "broken.json").string();
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the program reads it.
    std::ofstream(path) << GetParam().text;
    // A normal start and a mere check must refuse the file alike, with the same code and the same
    // hint.
    for (const char* mode : {"", " --check-config"}) {
        ProgramRun run = runServerProgram("--config " + path + mode);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_THAT(run.output, HasSubstr(GetParam().named)) << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerProgramBrokenConfig,
    ::testing::Values(
        BrokenFile{
            R"({"listen": {"port": "twenty"}, "keys": {"cipher_key": "E2eCipherKey0001", "access_key": "e2eAcc#1"}})",
            "\"listen.port\""},
        BrokenFile{R"({"keys": {"cipher_key": "short", "access_key": "e2eAcc#1"}})",
                   "\"keys.cipher_key\""},
        BrokenFile{R"({"keys": {"cipher_key": "E2eCipherKey0001"}})", "\"keys.access_key\""},
        BrokenFile{
            R"({"keys": {"cipher_key": "E2eCipherKey0001", "access_key": "e2eAcc#1"}, "economy": {"rooms": [{"name": "A", "fee": 5}]}})",
            "\"economy.rooms[0].prize\""},
        BrokenFile{"{\"keys\": {\n  \"cipher_key\": \"E2eCipherKey0001\",,\n}}", "line 2"}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) {
        // Test names may hold only letters, digits and underscores, so the setting's name with its
        // dots cannot serve; the index gives case0, case1 and so on.
        return "case" + std::to_string(info.index);
    });

TEST(ServerProgram, ChecksAGoodConfigurationAndRefusesBadArguments) {
    // Never started: the constructor has already written the server.json that is checked here.
    ServerProcess files;
    ProgramRun good = runServerProgram("--config " + files.configPath() + " --check-config");
    EXPECT_EQ(good.exitCode, 0) << good.output;
    EXPECT_THAT(good.output, HasSubstr("good"));
    // The check must not print the cipher key from the file it read.
    EXPECT_THAT(good.output, ::testing::Not(HasSubstr(kCipherKey)));

    ProgramRun missing = runServerProgram("--config " + (files.folder() / "nope.json").string());
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_THAT(missing.output, HasSubstr("nope.json"));
    // An unknown option and an option without its value end with 2, the same code as a bad
    // configuration.
    EXPECT_EQ(runServerProgram("--colour red").exitCode, 2);
    EXPECT_EQ(runServerProgram("--config").exitCode, 2);
}

// The first JSON example of the operating guide.
std::string operatingExample() {
    std::ifstream file(QUADRAZO_SOURCE_DIR "/docs/operating.md");
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const std::size_t open = text.find("```json\n");
    // An empty result makes the caller's check for "keys" fail, instead of passing an empty file
    // to the program.
    if (open == std::string::npos) return {};
    // The opening mark is 8 characters long: three backticks, the four letters of json and the
    // line break.
    const std::size_t begin = open + 8;
    return text.substr(begin, text.find("```", begin) - begin);
}

TEST(ServerProgram, TheOperatingGuidesExampleIsGood) {
    ServerProcess files;  // only for its folder
    const std::string example = operatingExample();
    // Guards against a guide that is missing or whose first example is something else.
    ASSERT_THAT(example, HasSubstr("\"keys\""));
    const std::string path = (files.folder() / "example.json").string();
    std::ofstream(path) << example;
    ProgramRun good = runServerProgram("--config " + path + " --check-config");
    EXPECT_EQ(good.exitCode, 0) << good.output;
    // Exit code 0 is not enough, since a configuration may pass with warnings; the guide's example
    // must give none.
    EXPECT_THAT(good.output, ::testing::Not(HasSubstr("warning")));
}

class ServerOperation : public ServerTest {};

TEST_F(ServerOperation, AnswersHealthAndMetricsAndNeverLogsTheKeys) {
    auto [status, body] = httpGet(server.port(), "/healthz");
    EXPECT_EQ(status, 200u);
    EXPECT_EQ(body, "ok\n");
    // This client is the one open connection expected in the metrics below, and it has to stay
    // connected until they are read.
    WireClient& a = player("health-a");
    (void)a;
    auto [metricsStatus, metrics] = httpGet(server.port(), "/metrics");
    EXPECT_EQ(metricsStatus, 200u);
    EXPECT_THAT(metrics, HasSubstr("quadrazo_connections_open 1"));
    // The log is searched after the sign-up and the HTTP requests, so whatever those wrote is
    // covered too.
    EXPECT_THAT(server.log(), ::testing::Not(HasSubstr(kCipherKey)));
    EXPECT_THAT(server.log(), ::testing::Not(HasSubstr(kAccessKey)));
}

// WithParamInterface adds the parameter to a fixture that already has ServerTest as its base;
// TestWithParam would bring in a second Test base.
class ServerStopSignal : public ServerTest, public ::testing::WithParamInterface<int> {};

TEST_P(ServerStopSignal, TellsTheClientsFlushesAndExitsCleanly) {
    WireClient& a = player("stop-a");
    WireClient& b = player("stop-b");
    const auto begun = std::chrono::steady_clock::now();
    // Zero means the program handled the signal and exited by itself. Dying from SIGTERM would
    // give 143, and being killed after the time limit -1.
    EXPECT_EQ(server.stop(GetParam()), 0) << server.log();
    // Tighter than the 60 s that stop() allows, yet well above the shutdown grace of 10 s in the
    // configuration.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(30));
    EXPECT_TRUE(a.waitClosed());
    EXPECT_TRUE(b.waitClosed());
    // The log lies in the object's folder, so it can still be read after the process has ended.
    EXPECT_THAT(server.log(), HasSubstr("ledger flushed"));
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerStopSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SIGTERM ? "SIGTERM" : "SIGINT";
                         });

}  // namespace
}  // namespace server::e2e
