/*
 * Checks how a request target is split, how its query is read, and which handshakes are refused.
 * The first two tests are tables that trace each row's query, so a failure names its input. The
 * refusal codes matter beyond the parser, since refusalBody writes them into the JSON answer.
 */
#include <gtest/gtest.h>

#include "server/transport/EngineIoRequest.h"

namespace server {
namespace {

TEST(EngineIoRequest, QueryValues) {
    struct Case {
        const char* query;
        const char* key;
        std::optional<std::string> value;
    };
    // A key without "=" or with nothing after it gives an empty string, while a missing key or a
    // broken percent escape gives nullopt. "side=1" makes sure that "sid" does not match by
    // prefix.
    const Case cases[] = {
        {"EIO=4&transport=polling&t=Nx1", "transport", "polling"},
        {"EIO=4&transport=polling", "EIO", "4"},
        {"sid=a%2Fb%3D", "sid", "a/b="},
        {"x=1&sid=", "sid", ""},
        {"sid", "sid", ""},
        {"side=1", "sid", std::nullopt},
        {"", "sid", std::nullopt},
        {"sid=%zz", "sid", std::nullopt},
        {"sid=%4", "sid", std::nullopt},
        {"sid=abc%", "sid", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " / " + c.key);
        EXPECT_EQ(queryValue(c.query, c.key), c.value);
    }
}

TEST(EngineIoRequest, Checks) {
    struct Case {
        const char* query;
        std::optional<int> refusedWith;
        EngineIoRequest::Transport transport = EngineIoRequest::Transport::Polling;
        std::optional<std::string> sid;
    };
    using T = EngineIoRequest::Transport;
    // An EIO that is missing, empty or 3 gives code 5, a missing or unknown transport gives 0, and
    // a sid that is present but empty gives 1. In refused rows the transport and sid columns are
    // not compared.
    const Case cases[] = {
        {"EIO=4&transport=polling", std::nullopt, T::Polling, std::nullopt},
        {"EIO=4&transport=websocket&sid=abc", std::nullopt, T::WebSocket, "abc"},
        {"transport=polling&EIO=4&sid=abc&t=1", std::nullopt, T::Polling, "abc"},
        {"EIO=3&transport=polling", 5, T::Polling, std::nullopt},
        {"EIO=&transport=polling", 5, T::Polling, std::nullopt},
        {"transport=polling", 5, T::Polling, std::nullopt},
        {"EIO=4&transport=flash", 0, T::Polling, std::nullopt},
        {"EIO=4", 0, T::Polling, std::nullopt},
        {"EIO=4&transport=polling&sid=", 1, T::Polling, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EngineIoRequest request;
        const auto refusal = readEngineIoRequest(c.query, request);
        if (c.refusedWith) {
            // This has to be an ASSERT, because the next line dereferences the refusal.
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->code, *c.refusedWith);
        } else {
            ASSERT_FALSE(refusal) << refusal->message;
            EXPECT_EQ(request.transport, c.transport);
            EXPECT_EQ(request.sid, c.sid);
        }
    }
}

TEST(EngineIoRequest, TargetAndRefusalBody) {
    EXPECT_EQ(splitTarget("/socket.io/?EIO=4"),
              std::make_pair(std::string_view("/socket.io/"), std::string_view("EIO=4")));
    EXPECT_EQ(splitTarget("/healthz"),
              std::make_pair(std::string_view("/healthz"), std::string_view()));
    EXPECT_EQ(refusalBody({1, "Session ID unknown"}),
              R"({"code":1,"message":"Session ID unknown"})");
}

}  // namespace
}  // namespace server
