/*
 * Checks SocketIOUrl::parse against two tables: addresses that must split into host, port and
 * secure flag, and strings that must be refused with a message. The result tests true on success
 * and gives its fields through the arrow; on failure error() holds the reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/net/SocketIOUrl.h"

namespace {

using engine::SocketIOUrl;

struct GoodUrl {
    const char* url;
    const char* host;
    const char* port;
    bool secure;
};

TEST(socketio_Url, ReadsHostAndPort) {
    // A written port wins over the default of the scheme, 80 for ws and 443 for wss. Brackets come
    // off an IPv6 host.
    const GoodUrl cases[] = {
        {"ws://127.0.0.1:25500", "127.0.0.1", "25500", false},
        {"ws://game.example:8080/", "game.example", "8080", false},
        {"ws://game.example", "game.example", "80", false},
        {"ws://[::1]:9000", "::1", "9000", false},
        {"ws://[::1]/", "::1", "80", false},
        {"wss://game.example", "game.example", "443", true},
        {"wss://127.0.0.1:25500/", "127.0.0.1", "25500", true},
    };
    for (const GoodUrl& c : cases) {
        auto parsed = SocketIOUrl::parse(c.url);
        ASSERT_TRUE(parsed) << c.url << ": " << parsed.error();
        EXPECT_EQ(parsed->host, c.host) << c.url;
        EXPECT_EQ(parsed->port, c.port) << c.url;
        EXPECT_EQ(parsed->secure, c.secure) << c.url;
    }
}

TEST(socketio_Url, RefusesWhatItCannotDial) {
    // 0 and 65536 lie just outside the usable port range, and a path longer than "/" is refused.
    const char* cases[] = {
        "http://127.0.0.1:25500",
        "wss:/host",
        "wss://",
        "127.0.0.1:25500",
        "ws://",
        "ws://:25500",
        "ws://host:",
        "ws://host:0",
        "ws://host:65536",
        "ws://host:80a",
        "ws://host:-1",
        "ws://[::1",
        "ws://[::1]x",
        "ws://host/chat",
    };
    for (const char* url : cases) {
        auto parsed = SocketIOUrl::parse(url);
        ASSERT_FALSE(parsed) << url;
        EXPECT_FALSE(parsed.error().empty()) << url;
    }
    auto parsed = SocketIOUrl::parse("https://host");
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().find("wss://"), std::string::npos) << parsed.error();
}

}  // namespace
