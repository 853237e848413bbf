/*
 * Runs the Graph API verifier over real HTTP against a local GraphStandIn whose replies each test
 * scripts. The verifier first asks debug_token whether the token is good for this app and user,
 * then fetches the friends, and reports one verdict through a callback. verifyAgainst wires the
 * two together and waits for that verdict. The remaining tests cover timeouts, a closed port and
 * the parsing of the base address.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <future>

#include "GraphStandIn.h"
#include "server/social/GraphApiVerifier.h"

namespace server {
namespace {

using test::GraphStandIn;

// Builds a debug_token answer in which the fields the verifier judges can be varied one at a time.
std::string debugAnswer(const std::string& app, const std::string& user, bool valid,
                        long long expiresAt) {
    return R"({"data":{"app_id":")" + app + R"(","type":"USER","application":"Quadrazo",)" +
           R"("expires_at":)" + std::to_string(expiresAt) + R"(,"is_valid":)" +
           (valid ? "true" : "false") + R"(,"user_id":")" + user + R"("}})";
}

const std::string kFriends =
    R"({"data":[{"name":"Bob","id":"2002"},{"name":"Cy","id":"3003"}],"paging":{}})";

// The token passed below contains a space, a slash and a plus, characters that would be misread in
// a query if sent unencoded. The app id 777 is the one a good debug answer has to name.
FacebookVerdict verifyAgainst(GraphStandIn& standIn, const std::string& facebookId,
                              std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    GraphApiSettings settings;
    settings.baseUrl = "http://127.0.0.1:" + std::to_string(standIn.port()) + "/v12.0";
    settings.appId = "777";
    settings.appSecret = "app-secret";
    settings.timeout = timeout;
    auto made = GraphApiVerifier::make(settings);
    if (!made) {
        ADD_FAILURE() << made.error();
        return {};
    }
    // The verdict may arrive on another thread, so it is handed over through a promise. The future
    // can be taken after verify has started, because the promise keeps a value that is already
    // set.
    std::promise<FacebookVerdict> verdict;
    (*made)->verify(facebookId, "user token/+", [&](FacebookVerdict v) { verdict.set_value(v); });
    auto future = verdict.get_future();
    // Longer than the default timeout of 30 seconds, so a slow server is reported by the
    // verifier's own timeout before this guard gives up.
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the verifier never answered";
        return {};
    }
    return future.get();
}

TEST(GraphApiVerifierTest, GoodTokenAsksBothEndpointsAndReportsTheFriends) {
    const long long later = static_cast<long long>(std::time(nullptr)) + 3600;
    GraphStandIn standIn([&](const std::string& target) -> GraphStandIn::Reply {
        // rfind from position 0 tests for a prefix. Any other path gets a 404, so a wrong version
        // or user id in the address makes the test fail.
        if (target.rfind("/v12.0/debug_token?", 0) == 0)
            return {200, debugAnswer("777", "1001", true, later)};
        if (target.rfind("/v12.0/1001/friends?", 0) == 0) return {200, kFriends};
        return {404, "{}"};
    });
    FacebookVerdict verdict = verifyAgainst(standIn, "1001");
    EXPECT_TRUE(verdict.ok) << verdict.why;
    EXPECT_EQ(verdict.friendFacebookIds, (std::vector<std::string>{"2002", "3003"}));
    std::vector<std::string> asked = standIn.targets();
    // Guards the indexing below. The order counts too: the token is checked before the friends are
    // requested.
    ASSERT_EQ(asked.size(), 2u);
    // Tokens travel URL-encoded; the app's token is "id|secret".
    EXPECT_NE(asked[0].find("input_token=user%20token%2F%2B"), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("access_token=777%7Capp-secret"), std::string::npos) << asked[0];
    // The friends are asked for with the user's own token, not with the app's.
    EXPECT_NE(asked[1].find("access_token=user%20token%2F%2B"), std::string::npos) << asked[1];
}

TEST(GraphApiVerifierTest, RefusesWhatTheGraphApiDoesNotVouchFor) {
    const long long now = static_cast<long long>(std::time(nullptr));
    struct Case {
        const char* what;
        GraphStandIn::Reply debug;
        GraphStandIn::Reply friends;
        const char* why;
    };
    // The friends reply is good in all cases but the last, so the refusal must come from the debug
    // answer. An expiry of 0 does not count as expired: the last case has it and still gets as far
    // as the friends. The deep JSON has balanced brackets, yet must end in an ordinary refusal.
    const Case cases[] = {
        {"expired", {200, debugAnswer("777", "1001", true, now - 10)}, {200, kFriends}, "expired"},
        {"invalid", {200, debugAnswer("777", "1001", false, 0)}, {200, kFriends}, "not valid"},
        {"wrong app", {200, debugAnswer("888", "1001", true, 0)}, {200, kFriends}, "another app"},
        {"wrong user", {200, debugAnswer("777", "1002", true, 0)}, {200, kFriends}, "another user"},
        {"garbage JSON", {200, "{\"data\": [oops"}, {200, kFriends}, "not a JSON object"},
        {"deep JSON",
         {200, std::string(5000, '[') + std::string(5000, ']')},
         {200, kFriends},
         "not a JSON object"},
        {"error status", {400, R"({"error":{"message":"bad"}})"}, {200, kFriends}, "HTTP 400"},
        {"garbage friends",
         {200, debugAnswer("777", "1001", true, 0)},
         {200, "<html>"},
         "friends answer unreadable"},
    };
    for (const Case& c : cases) {
        GraphStandIn standIn([&](const std::string& target) -> GraphStandIn::Reply {
            return target.find("debug_token") != std::string::npos ? c.debug : c.friends;
        });
        FacebookVerdict verdict = verifyAgainst(standIn, "1001");
        EXPECT_FALSE(verdict.ok) << c.what;
        // Checking the reason makes sure that a case is refused for its own fault and not for some
        // other one.
        EXPECT_NE(verdict.why.find(c.why), std::string::npos) << c.what << ": " << verdict.why;
    }
}

TEST(GraphApiVerifierTest, SlowAnswerTimesOut) {
    GraphStandIn standIn([](const std::string&) -> GraphStandIn::Reply {
        return {200, debugAnswer("777", "1001", true, 0), std::chrono::seconds(60)};
    });
    const auto start = std::chrono::steady_clock::now();
    FacebookVerdict verdict = verifyAgainst(standIn, "1001", std::chrono::milliseconds(300));
    EXPECT_FALSE(verdict.ok);
    EXPECT_NE(verdict.why.find("not reached"), std::string::npos) << verdict.why;
    // Under 30 seconds means the 300 ms setting took effect, and neither the default timeout nor
    // the server's delay ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(GraphApiVerifierTest, NothingListeningIsARefusalNotACrash) {
    unsigned short closedPort;
    {
        // Lives just long enough to be given a free port. Its destructor closes the listener, so
        // the port must be read inside this block and connections to it fail afterwards.
        GraphStandIn gone([](const std::string&) { return GraphStandIn::Reply{}; });
        closedPort = gone.port();
    }
    GraphApiSettings settings;
    settings.baseUrl = "http://127.0.0.1:" + std::to_string(closedPort);
    settings.appId = "777";
    settings.appSecret = "s";
    auto made = GraphApiVerifier::make(settings);
    ASSERT_TRUE(made);
    std::promise<FacebookVerdict> verdict;
    (*made)->verify("1001", "t", [&](FacebookVerdict v) { verdict.set_value(v); });
    auto future = verdict.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_FALSE(future.get().ok);
}

TEST(GraphApiVerifierTest, AddressesAreParsedStrictly) {
    struct Case {
        const char* text;
        bool ok;
        bool https;
        const char* host;
        const char* port;
        const char* prefix;
    };
    // The port defaults to 443 for https and 80 for http, and a lone trailing slash gives an empty
    // prefix. Another scheme, an empty host and a port that is not a number are refused.
    const Case cases[] = {
        {"https://graph.facebook.com/v12.0", true, true, "graph.facebook.com", "443", "/v12.0"},
        {"http://127.0.0.1:8080/", true, false, "127.0.0.1", "8080", ""},
        {"http://localhost", true, false, "localhost", "80", ""},
        {"ftp://graph.facebook.com", false, false, "", "", ""},
        {"https://:443/x", false, false, "", "", ""},
        {"http://host:port", false, false, "", "", ""},
    };
    for (const Case& c : cases) {
        auto url = GraphApiVerifier::parseUrl(c.text);
        ASSERT_EQ(url.has_value(), c.ok) << c.text;
        // A refused address has no parts to compare.
        if (!url) continue;
        EXPECT_EQ(url->https, c.https) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->prefix, c.prefix) << c.text;
    }
    // An app id without a secret makes make fail, so the mistake shows at start and not at the
    // first login.
    GraphApiSettings noSecret;
    noSecret.appId = "777";
    EXPECT_FALSE(GraphApiVerifier::make(noSecret));
}

}  // namespace
}  // namespace server
