/*
 * Checks that the address for the internet check is built from the configured server host and
 * port, or their defaults, unless the configuration gives one itself.
 */
#include <gtest/gtest.h>

#include "app/ClientConfig.h"

namespace {

TEST(online_scenesInternetCheck, AsksTheConfiguredServerUnlessASiteIsGiven) {
    const auto defaults = parseClientConfig("", "client.conf");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->internetCheckUrl, "http://127.0.0.1:25500/healthz");

    const auto elsewhere =
        parseClientConfig("server_host = 10.0.0.7\nserver_port = 4100\n", "client.conf");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->internetCheckUrl, "http://10.0.0.7:4100/healthz");

    // A port is set as well, to show that the given address is used whole.
    const auto own = parseClientConfig(
        "internet_check_url = http://check.example.org/\nserver_port = 4100\n", "client.conf");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->internetCheckUrl, "http://check.example.org/");
}

}  // namespace
