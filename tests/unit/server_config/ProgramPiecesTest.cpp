/*
 * Checks two parts of the server's start-up and HTTP side without opening a socket or reading a
 * file. The first test runs a table of argument lists through the parser and compares either the
 * parsed fields or a part of the error text. The second drives one routes object through a fixed
 * sequence: healthy, store failing, healthy again, stopping. That order matters, because each
 * health answer depends on the state set before it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/main/CommandLine.h"
#include "server/main/HealthRoutes.h"

namespace server {
namespace {

using ::testing::HasSubstr;

TEST(ServerCommandLine, ReadsTheOptionsAndNamesWhatIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        std::string config;
        bool check;
        std::string ready;
        std::string error;  // a part of it; empty for none
    };
    const Case cases[] = {
        {{}, "", false, "", ""},
        {{"--config", "a.json"}, "a.json", false, "", ""},
        {{"--check-config", "--config", "b.json"}, "b.json", true, "", ""},
        {{"--config", "c.json", "--ready-file", "r"}, "c.json", false, "r", ""},
        {{"--config"}, "", false, "", "--config needs a value"},
        {{"--config", ""}, "", false, "", "--config needs a value"},
        {{"--ready-file"}, "", false, "", "--ready-file needs a value"},
        {{"--port", "1"}, "", false, "", "unknown option --port"},
        {{"server.json"}, "", false, "", "unknown option server.json"},
    };
    for (const Case& c : cases) {
        const engine::Result<CommandLine> line = parseCommandLine(c.arguments);
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
        // A case with an error text ends here, so its other columns are never compared.
        if (!c.error.empty()) {
            ASSERT_FALSE(line);
            EXPECT_THAT(line.error(), HasSubstr(c.error));
            continue;
        }
        ASSERT_TRUE(line) << line.error();
        EXPECT_EQ(line->configPath, c.config);
        EXPECT_EQ(line->checkOnly, c.check);
        EXPECT_EQ(line->readyFile, c.ready);
    }
    // Help wins over a fault after it, not over one before it.
    ASSERT_TRUE(parseCommandLine({"--help", "--port"}));
    // Parsing ends in success at the help option, although the unknown one follows it.
    EXPECT_TRUE(parseCommandLine({"--help", "--port"})->help);
    // With the order swapped the unknown option is met first, so the same two words give an error.
    EXPECT_FALSE(parseCommandLine({"--port", "--help"}));
}

HttpAsk ask(std::string_view method, std::string_view target) {
    return HttpAsk{method, target, "", "127.0.0.1"};
}

TEST(ServerHealthRoutes, AnswersHealthUntilStoppingAndLeavesOtherPathsAlone) {
    // The counters all have different values, so a metric wired to the wrong counter shows up as a
    // wrong number.
    HealthRoutes routes(
        [] {
            return TransportStats{
                .connectionsOpen = 3, .connectionsTotal = 10, .eventsIn = 7, .eventsOut = 9};
        },
        [] { return GameCounters{.signedUp = 2, .rooms = 4, .matchesRunning = 1}; });
    auto healthy = routes.answer(ask("GET", "/healthz"));
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200u);
    EXPECT_EQ(healthy->body, "ok\n");
    EXPECT_EQ(routes.answer(ask("GET", "/healthz?probe=1"))->status, 200u);
    EXPECT_EQ(routes.answer(ask("POST", "/healthz"))->status, 405u);
    // An empty result means the path is not one of these routes, which differs from the 405 given
    // for a known path with the wrong method.
    EXPECT_FALSE(routes.answer(ask("GET", "/images/abc.png")));
    // One extra letter must not match, so the path is not compared by prefix.
    EXPECT_FALSE(routes.answer(ask("GET", "/healthzz")));

    auto metrics = routes.answer(ask("GET", "/metrics"));
    ASSERT_TRUE(metrics);
    // The line break in the expected text pins the end of the number: 3 would otherwise also match
    // 30.
    EXPECT_THAT(metrics->body, HasSubstr("quadrazo_connections_open 3\n"));
    EXPECT_THAT(metrics->body, HasSubstr("quadrazo_rooms 4\n"));
    EXPECT_THAT(metrics->body, HasSubstr("quadrazo_events_in_total 7\n"));
    EXPECT_THAT(metrics->body, HasSubstr("quadrazo_users_signed_up 2\n"));

    // While the store cannot write the node is not healthy, and is again once it can.
    bool failing = true;
    // The callback reads the local flag by reference, so flipping the flag below changes the next
    // answer without a second registration.
    routes.setStoreFailing([&] { return failing; });
    auto storeDown = routes.answer(ask("GET", "/healthz"));
    EXPECT_EQ(storeDown->status, 503u);
    EXPECT_EQ(storeDown->body, "store failing\n");
    failing = false;
    EXPECT_EQ(routes.answer(ask("GET", "/healthz"))->status, 200u);

    // The store works again by now, so this 503 can come only from the stop.
    routes.setStopping();
    auto stopping = routes.answer(ask("GET", "/healthz"));
    EXPECT_EQ(stopping->status, 503u);
    EXPECT_EQ(stopping->body, "stopping\n");
}

}  // namespace
}  // namespace server
