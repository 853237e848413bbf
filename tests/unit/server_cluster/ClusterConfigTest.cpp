/*
 * Checks how parseConfig treats the store and cluster sections together: a complete PostgreSQL
 * setup, the defaults without one, and the refusals for half-finished or contradictory settings.
 * The tests hand JSON members to parse, which puts valid keys beside them, so a refusal is about
 * the members under test. They share no mutable state and can run in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/config/ConfigLoader.h"

namespace server {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Puts the members into an object that already holds valid keys. The comma is added just when
// there are members, since a trailing one would break the JSON. The lookup finds no environment
// variable, so the outcome depends on the text alone.
ConfigResult parse(const std::string& members) {
    const std::string text =
        "{\"keys\":{\"cipher_key\":\"Ab3dEf6hIj9lMn2p\",\"access_key\":\"k3y-Acc!\"}" +
        (members.empty() ? std::string() : "," + members) + "}";
    return parseConfig(text, [](std::string_view) { return std::nullopt; });
}

// Ends without a comma, so a test that appends a cluster section must start that text with one.
const std::string kPostgres =
    R"("store":{"engine":"postgresql","postgresql":{"conninfo":"host=db password=hunter2"}})";

TEST(ClusterConfig, SeveralNodesAreConfiguredWhole) {
    ConfigResult result = parse(kPostgres +
                                R"(,"cluster":{"node":"node-1","redis_host":"10.0.0.5",
                                   "redis_port":6380,"heartbeat_ms":500,"dead_after_ms":2000})");
    ASSERT_TRUE(result);
    const ServerConfig& config = *result;
    EXPECT_EQ(config.store.engine, "postgresql");
    EXPECT_EQ(config.store.postgres.conninfo, "host=db password=hunter2");
    EXPECT_EQ(config.cluster.node, "node-1");
    EXPECT_TRUE(config.cluster.enabled());
    EXPECT_EQ(config.cluster.redisPort, 6380);

    // Without any of it: the embedded store and a lone node.
    ConfigResult alone = parse("");
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->store.engine, "sqlite");
    EXPECT_FALSE(alone->cluster.enabled());
}

TEST(ClusterConfig, IncompleteOrWrongSettingsNameTheSetting) {
    struct Case {
        std::string members;
        std::string setting;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {R"("store":{"engine":"mysql"})", "store.engine", "sqlite or postgresql"},
        {R"("store":{"engine":"postgresql"})", "store.postgresql.conninfo", "must be set"},
        {R"("store":{"engine":"postgresql","postgresql":{"conninfo":"host=db"}})", "cluster.node",
         "must name this node"},
        {R"("cluster":{"node":"a","redis_host":"127.0.0.1"})", "cluster.redis_host",
         "store.engine postgresql"},
        {kPostgres + R"(,"cluster":{"node":"a b"})", "cluster.node", "letters, digits"},
        {kPostgres + R"(,"cluster":{"redis_host":"r"})", "cluster.node", "must name this node"},
        {kPostgres + R"(,"cluster":{"node":"a","heartbeat_ms":3000,"dead_after_ms":2000})",
         "cluster.dead_after_ms", "above cluster.heartbeat_ms"},
        {R"("store":{"postgresql":{"conninfo":"x","pool":3}})", "store.postgresql.pool", ""},
    };
    for (const Case& c : cases) {
        ConfigResult result = parse(c.members);
        // An accepted case ends the test here, because error() may be read only when the result
        // holds one.
        ASSERT_FALSE(result) << c.members;
        const ConfigError& error = result.error();
        EXPECT_EQ(error.setting, c.setting) << c.members;
        EXPECT_THAT(error.problem, HasSubstr(c.problem)) << c.members;
    }
}

TEST(ClusterConfig, TheConnectionStringIsNeverQuotedBack) {
    ConfigResult result = parse(R"("store":{"postgresql":{"conninfo":42}})");
    ASSERT_FALSE(result);
    // The fault here lies in cluster.node, not in the connection string, so this checks that a
    // refusal about another setting does not carry the password along.
    result = parse(R"("store":{"engine":"postgresql","postgresql":{"conninfo":"password=hunter2"}},
                      "cluster":{"node":"bad name"})");
    ASSERT_FALSE(result);
    EXPECT_THAT(result.error().message(), Not(HasSubstr("hunter2")));
}

}  // namespace
}  // namespace server
