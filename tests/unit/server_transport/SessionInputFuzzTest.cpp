// Mutated polling bodies and queries through everything the transport reads before any I/O:
// the payload split, the handshake query and the session rules. A fault aborts or trips the
// sanitizers; the checks are what must hold for any input.
#include <gtest/gtest.h>

#include <random>

#include "server/transport/EngineIoRequest.h"
#include "server/transport/PollingPayload.h"
#include "server/transport/SessionProtocol.h"

namespace server {
namespace {

// Makes one to four edits, each overwriting a byte, inserting one, or erasing up to three. An
// input erased down to nothing ends the loop early, since random() % 0 is undefined.
std::string mutate(std::string input, std::mt19937& random) {
    static const char interesting[] = "[]{}\",:\\/0123456789-eE tnfl%&=?\x1e\x00\x80\xC3\xFF";
    const int edits = 1 + int(random() % 4);
    for (int e = 0; e < edits && !input.empty(); ++e) {
        const std::size_t at = random() % input.size();
        // The table holds a zero byte, so its length comes from sizeof, less the closing
        // terminator; strlen would stop short.
        const char c = interesting[random() % (sizeof(interesting) - 1)];
        switch (random() % 3) {
            case 0:
                input[at] = c;
                break;
            case 1:
                input.insert(input.begin() + std::ptrdiff_t(at), c);
                break;
            default:
                // erase cuts the count off at the end of the string, so erasing 3 from the last
                // position removes one byte.
                input.erase(at, 1 + random() % 3);
                break;
        }
    }
    return input;
}

TEST(SessionInputFuzz, MutatedBodiesNeverBreakTheRules) {
    const std::vector<std::string> seeds = {
        "40\x1e"
        "42[\"req\",\"abc\"]\x1e"
        "3",
        "40{\"token\":\"t\"}\x1e"
        "42[\"req\",\"\\u00e9\"]\x1e"
        "41",
        "40/admin,\x1e"
        "427[\"req\",\"x\",{\"a\":[1,2]}]\x1e"
        "1",
        "42[\"req\",\"before\"]\x1e"
        "40\x1e"
        "43[]",
    };
    // The fixed seed and the standard's exact definition of mt19937 give the same inputs on every
    // run, so a failing round can be repeated.
    std::mt19937 random(2024);
    for (int round = 0; round < 4000; ++round) {
        const std::string body = mutate(seeds[random() % seeds.size()], random);
        const auto packets = splitPollingPayload(body);
        if (!packets) continue;
        // Each body gets a new session, so joined starts false and at most one join may follow.
        SessionProtocol protocol(1024, "SID");
        bool joined = false;
        for (const std::string_view packet : *packets) {
            ASSERT_FALSE(packet.empty());
            const SessionStep step = protocol.onPacket(packet);
            if (step.joined) {
                ASSERT_FALSE(joined) << "joined twice";
                joined = true;
            }
            ASSERT_TRUE(!step.event || joined) << "an event before the join";
            for (const auto& reply : step.replies) ASSERT_EQ(reply.substr(0, 1), "4");
            // A close reason ends the session, so the packets after it are not fed in.
            if (step.closeReason) break;
        }
    }
}

TEST(SessionInputFuzz, MutatedQueriesAreReadOrRefused) {
    const std::vector<std::string> seeds = {
        "EIO=4&transport=polling&t=Nx1",
        "EIO=4&transport=websocket&sid=0123456789abcdef",
        "transport=polling&EIO=4&sid=a%2Fb",
    };
    std::mt19937 random(99);
    for (int round = 0; round < 4000; ++round) {
        const std::string query = mutate(seeds[random() % seeds.size()], random);
        EngineIoRequest request;
        if (const auto refusal = readEngineIoRequest(query, request)) {
            ASSERT_FALSE(refusal->message.empty());
        } else {
            // An accepted query must carry the value 4 for EIO, and its sid is either absent or
            // not empty.
            ASSERT_EQ(queryValue(query, "EIO"), "4");
            ASSERT_TRUE(!request.sid || !request.sid->empty());
        }
    }
}

}  // namespace
}  // namespace server
