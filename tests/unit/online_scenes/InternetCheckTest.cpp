#include <gtest/gtest.h>

#include "app/ClientConfig.h"

namespace {

TEST(online_scenesInternetCheck, AsksTheConfiguredServerUnlessASiteIsGiven) {
    const ClientConfigResult defaults = parseClientConfig("", "client.conf");
    ASSERT_TRUE(defaults.config);
    EXPECT_EQ(defaults.config->internetCheckUrl, "http://127.0.0.1:25500/healthz");

    const ClientConfigResult elsewhere =
        parseClientConfig("server_host = 10.0.0.7\nserver_port = 4100\n", "client.conf");
    ASSERT_TRUE(elsewhere.config);
    EXPECT_EQ(elsewhere.config->internetCheckUrl, "http://10.0.0.7:4100/healthz");

    const ClientConfigResult own = parseClientConfig(
        "internet_check_url = http://check.example.org/\nserver_port = 4100\n", "client.conf");
    ASSERT_TRUE(own.config);
    EXPECT_EQ(own.config->internetCheckUrl, "http://check.example.org/");
}

}  // namespace
