/*
 * Runs HttpClient against a LocalHttpServer on the loopback address and checks both sides: the
 * response handed to the callback and the requests the server recorded. A request is started with
 * an owner pointer and a callback, and nothing comes back until the test polls the client, so most
 * tests poll until pending() reaches zero before they look at results. The fixture owns the server
 * and its canned routes, while each test builds its own client, which therefore goes away before
 * the server does. The later tests cover cancelling by owner, starting requests from a callback
 * and destroying a busy client.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "TempFolder.h"
#include "engine/net/HttpClient.h"
#include "tests/support/EventWait.h"
#include "tests/support/RefusingPort.h"

namespace {

using quadrazo::test::RefusingPort;

using namespace std::chrono_literals;
using engine::HttpClient;
using engine::HttpLimits;
using engine::HttpResponse;
using quadrazo::test::LocalHttpServer;
using quadrazo::test::ScopedEnvironment;
using Action = LocalHttpServer::Action;

class services_HttpClient : public ::testing::Test {
  protected:
    void SetUp() override {
        // A proxy setting inherited from the shell could send these loopback requests elsewhere,
        // so the lower-case and upper-case names are both overridden before any client exists.
        environment.set("http_proxy", std::nullopt);
        environment.set("HTTP_PROXY", std::nullopt);
        environment.set("all_proxy", std::nullopt);
        environment.set("ALL_PROXY", std::nullopt);
    }

    // Polls until nothing is pending; the deadline only guards against a hang.
    bool runUntilIdle(HttpClient& client,
                      std::chrono::seconds maxWait = quadrazo::test::kEventWaitLimit) {
        // A steady clock keeps the limit right even if the system time is changed during the run.
        auto deadline = std::chrono::steady_clock::now() + maxWait;
        while (client.pending() > 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            client.poll();
            client.waitForActivity(100ms);
        }
        return true;
    }

    std::optional<HttpResponse> fetch(HttpClient& client, const std::string& url) {
        // Stays empty if the callback never runs, so callers check has_value() before they read
        // it. The callback writes through a reference to this local, which is why the request is
        // run to its end before the function returns.
        std::optional<HttpResponse> result;
        client.get(url, this, [&result](const HttpResponse& response) { result = response; });
        EXPECT_TRUE(runUntilIdle(client));
        return result;
    }

    // Declared before the server, so the server is destroyed first and the environment is restored
    // last.
    ScopedEnvironment environment;
    LocalHttpServer server{{
        {"/hello", {200, "hello world"}},
        {"/created", {201, "made"}},
        {"/missing", {404, "not here"}},
        {"/redirect", {.status = 302, .location = "/hello"}},
        {"/loop", {.status = 302, .location = "/loop"}},
        {"/to-ftp", {.status = 302, .location = "ftp://127.0.0.1/hello"}},
        {"/echo", {200, "ok"}},
        {"/close", {0, "", "", Action::CloseWithoutAnswer}},
        {"/hang", {0, "", "", Action::NeverAnswer}},
        {"/pair", {200, "pair", "", Action::AnswerInPairs}},
    }};
};

// Success means the transfer completed with a 2xx status.
TEST_F(services_HttpClient, ReportsEachOutcome) {
    RefusingPort refusing;
    struct Case {
        std::string url;
        bool succeeded;
        long status;
        std::string body;
        // An empty path skips the hit check, for addresses that never name a route of this server.
        std::string countedPath;
        std::size_t serverHits;
    };
    // The order of rows matters because request counts add up over the test. "/hello" is checked
    // at 1 straight after the first row; the later "/redirect" row fetches it again, so that row
    // counts hits on "/redirect" instead. The ftp row aims at the HTTP server's own port, so its 0
    // hits show that no HTTP request was made for that scheme. Status 0 stands for no HTTP answer
    // at all.
    const Case cases[] = {
        {server.url("/hello"), true, 200, "hello world", "/hello", 1},
        {server.url("/created"), true, 201, "made", "/created", 1},
        {server.url("/missing"), false, 404, "not here", "/missing", 1},
        {server.url("/redirect"), true, 200, "hello world", "/redirect", 1},
        {server.url("/close"), false, 0, "", "/close", 1},
        // The first request and five redirects, then it gives up.
        {server.url("/loop"), false, 302, "", "/loop", 6},
        {server.url("/to-ftp"), false, 302, "", "/to-ftp", 1},
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/hello", false, 0, "", "", 0},
        {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/ftp", false, 0, "", "/ftp", 0},
        {"file:///etc/hostname", false, 0, "", "", 0},
        {"not a url", false, 0, "", "", 0},
    };
    // One client serves all rows, so a failed transfer must leave it usable for the next one.
    HttpClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto response = fetch(client, c.url);
        // Stops the test here, since the lines below dereference the optional.
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->succeeded, c.succeeded);
        EXPECT_EQ(response->status, c.status);
        EXPECT_EQ(response->body, c.body);
        if (!c.countedPath.empty()) {
            EXPECT_EQ(server.requestCount(c.countedPath), c.serverHits);
        }
    }
}

TEST_F(services_HttpClient, PostSendsTheBodyAndItsContentType) {
    struct Case {
        std::string body;
        std::optional<std::string> contentType;
        std::string expectedContentType;
    };
    const Case cases[] = {
        {"id=42&av=iVBORw0KGgo%3D", std::nullopt, "application/x-www-form-urlencoded"},
        {"", std::nullopt, "application/x-www-form-urlencoded"},
        {R"({"en":"SIGNUP"})", "application/json", "application/json"},
        // Large enough that curl would otherwise wait for "100 Continue".
        {std::string(2 * 1024 * 1024, 'x'), std::nullopt, "application/x-www-form-urlencoded"},
    };
    HttpClient client;
    int completions = 0;
    for (const auto& c : cases) {
        auto done = [&completions](const HttpResponse& response) {
            EXPECT_TRUE(response.succeeded);
            EXPECT_EQ(response.body, "ok");
            ++completions;
        };
        // The short call leaves the argument out so that the default content type is exercised,
        // not just passed in.
        if (c.contentType) {
            client.post(server.url("/echo"), c.body, this, done, *c.contentType);
        } else {
            client.post(server.url("/echo"), c.body, this, done);
        }
        // Each post finishes before the next starts, so the server records them in case order and
        // seen[i] below belongs to cases[i].
        ASSERT_TRUE(runUntilIdle(client));
    }
    EXPECT_EQ(completions, std::size(cases));
    auto seen = server.requests();
    // Must be fatal: the loop runs over seen but also indexes cases, so extra requests would read
    // past the end of the array.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].method, "POST");
        EXPECT_EQ(seen[i].body, cases[i].body);
        EXPECT_EQ(seen[i].contentType, cases[i].expectedContentType);
    }
}

TEST_F(services_HttpClient, LimitsFailTheRequest) {
    struct Case {
        const char* what;
        HttpLimits limits;
        std::string path;
        bool succeeded;
    };
    // The limit is inclusive: "hello world" is 11 bytes, so a maximum of 11 lets it through and a
    // maximum of 10 fails it.
    HttpLimits bodyOfEleven;
    bodyOfEleven.maxBodyBytes = 11;  // "hello world"
    HttpLimits bodyOfTen;
    bodyOfTen.maxBodyBytes = 10;
    HttpLimits shortTimeout;
    shortTimeout.totalTimeout = 300ms;
    const Case cases[] = {
        {"body at the limit", bodyOfEleven, "/hello", true},
        {"body over the limit", bodyOfTen, "/hello", false},
        {"no answer within the total timeout", shortTimeout, "/hang", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Limits are given at construction, so each case needs a client of its own.
        HttpClient client(c.limits);
        auto response = fetch(client, server.url(c.path));
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->succeeded, c.succeeded);
        // A failed request hands over no partial body, not even the ten bytes that would have
        // fitted.
        if (!c.succeeded) {
            EXPECT_EQ(response->body, "");
        }
    }
}

TEST_F(services_HttpClient, CancelDropsOnlyThatOwnersCallbacks) {
    // Only the addresses of these two integers matter: they serve as distinct owner keys.
    int sceneA = 0;
    int sceneB = 0;
    std::vector<std::string> calls;
    HttpClient client;
    client.get(server.url("/hello"), &sceneA, [&](const HttpResponse&) { calls.push_back("A1"); });
    client.post(server.url("/echo"), "x=1", &sceneA,
                [&](const HttpResponse&) { calls.push_back("A2"); });
    client.get(server.url("/hello"), &sceneB, [&](const HttpResponse&) { calls.push_back("B"); });
    client.get(server.url("/hang"), &sceneA, [&](const HttpResponse&) { calls.push_back("A3"); });
    client.poll();
    client.cancel(&sceneA);
    // The count falls from 4 to 1 as soon as cancel() returns, without another poll: the two gets
    // and the post of sceneA are gone and sceneB's get remains.
    EXPECT_EQ(client.pending(), 1u);
    ASSERT_TRUE(runUntilIdle(client));
    EXPECT_EQ(calls, std::vector<std::string>{"B"});
}

// Both answers arrive together; whichever callback runs first cancels the other request, which
// has then finished too but must stay silent.
TEST_F(services_HttpClient, CancelInACallbackSilencesARequestFinishedInTheSamePoll) {
    int sceneA = 0;
    int sceneB = 0;
    int callbacks = 0;
    HttpClient client;
    client.get(server.url("/pair"), &sceneA, [&](const HttpResponse& response) {
        EXPECT_TRUE(response.succeeded);
        ++callbacks;
        client.cancel(&sceneB);
    });
    client.get(server.url("/pair"), &sceneB, [&](const HttpResponse& response) {
        EXPECT_TRUE(response.succeeded);
        ++callbacks;
        client.cancel(&sceneA);
    });
    auto deadline = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
    // The server holds the first "/pair" request until the second arrives, so the client is polled
    // until both have been received.
    while (server.requestCount("/pair") < 2 && std::chrono::steady_clock::now() < deadline) {
        client.poll();
        client.waitForActivity(20ms);
    }
    // Blocks without polling the client, so both answers are sent before the next poll can look at
    // them. Polling here could deliver one callback before the other request had finished.
    ASSERT_TRUE(server.waitForAnswers(2, quadrazo::test::kEventWaitLimit));
    ASSERT_TRUE(runUntilIdle(client));
    // Either request may be first. Two callbacks would mean that cancel() missed a request that
    // was already finished, and none would mean that both were lost.
    EXPECT_EQ(callbacks, 1);
}

TEST_F(services_HttpClient, CallbackMayStartAnotherRequest) {
    std::vector<std::string> bodies;
    HttpClient client;
    client.get(server.url("/hello"), this, [&](const HttpResponse& first) {
        bodies.push_back(first.body);
        client.post(server.url("/echo"), "after=hello", this,
                    [&](const HttpResponse& second) { bodies.push_back(second.body); });
    });
    // The post made inside the callback must count as pending before the loop looks again;
    // otherwise the loop would stop after the first body.
    ASSERT_TRUE(runUntilIdle(client));
    EXPECT_EQ(bodies, (std::vector<std::string>{"hello world", "ok"}));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].body, "after=hello");
}

TEST_F(services_HttpClient, RequestsInFlightWhenTheClientGoesNeverCallBack) {
    bool called = false;
    {
        // The inner scope destroys the client while the server is still running and "/hang" is
        // still unanswered. The flag lives outside it, so a callback made by the destructor would
        // be seen too.
        HttpClient client;
        client.get(server.url("/hang"), this, [&](const HttpResponse&) { called = true; });
        client.get(server.url("/hello"), this, [&](const HttpResponse&) { called = true; });
        client.poll();
    }
    EXPECT_FALSE(called);
}

}  // namespace
