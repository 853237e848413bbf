/*
 * Sends a running server frames it cannot use, then a flood of requests, and checks that the harm
 * stays with the connection that caused it. badFrames() pairs each frame with the outcome expected
 * of it. The first test plays each one on a fresh connection and, unless that was to be closed,
 * signs up over the same connection afterwards. The flood test keeps a quiet client beside the
 * noisy one and asks it for an answer at the end.
 */
#include <gmock/gmock.h>

#include "E2eSupport.h"
#include "protocol/Base64.h"
#include "protocol/Envelope.h"
#include "protocol/SocketIoPacket.h"

namespace server::e2e {
namespace {

// Seals the text under the key the clients use, so that the envelope itself opens and it is the
// content that the server has to judge.
std::string sealed(const std::string& plaintext) {
    return protocol::encodeEvent("req", protocol::sealEnvelope(plaintext, kCipherKey));
}

enum class Outcome {
    dropped,  // no answer; the connection stays and still signs up
    refused,  // a sign-up answered with "err"; the connection stays
    closed,
};

struct BadFrame {
    const char* what;
    std::string frame;
    Outcome outcome;
};

// The sizes are chosen to go far past normal traffic: 500 nested lists in one case, 70 * 1024 =
// 71680 characters of argument in another.
std::vector<BadFrame> badFrames() {
    return {
        {"not Base64", protocol::encodeEvent("req", "!!!not base64!!!"), Outcome::dropped},
        {"Base64 of noise", protocol::encodeEvent("req", "SGVsbG8gd29ybGQgbm9pc2U="),
         Outcome::dropped},
        {"sealed text that is not JSON", sealed("hello there"), Outcome::dropped},
        {"an envelope without a code", sealed(R"({"data":{}})"), Outcome::dropped},
        {"an unknown code", sealed(R"({"en":"NOPE","data":{}})"), Outcome::dropped},
        {"sign-up data that is a list", sealed(R"({"en":"SIGNUP","data":[1,2,3]})"),
         Outcome::refused},
        {"sign-up with fields of the wrong types",
         sealed(R"({"en":"SIGNUP","data":{"ak":5,"dids":null,"ut":[],"vno":{}}})"),
         Outcome::refused},
        {"nesting past any reason",
         sealed(R"({"en":"SIGNUP","data":)" + std::string(500, '[') + std::string(500, ']') + "}"),
         Outcome::dropped},
        {"another event name", protocol::encodeEvent("hello", "x"), Outcome::dropped},
        {"a number for the argument", R"(42["req",123])", Outcome::dropped},
        {"a broken packet", "4garbage", Outcome::closed},
        {"a frame above the limit", protocol::encodeEvent("req", std::string(70 * 1024, 'A')),
         Outcome::closed},
    };
}

class ServerBadInput : public ServerTest {};

TEST_F(ServerBadInput, EveryBadFrameIsDroppedOrClosedAndTheServerServesOn) {
    for (const BadFrame& bad : badFrames()) {
        SCOPED_TRACE(bad.what);
        auto client = connect();
        client->sendFrame(bad.frame);
        if (bad.outcome == Outcome::closed) {
            EXPECT_TRUE(client->waitClosed());
            // A closed connection cannot sign up, so the rest of the loop does not apply.
            continue;
        }
        // The refusal bears the same event name as the answer to a good sign-up, so it is taken
        // off the queue before the real sign-up below.
        if (bad.outcome == Outcome::refused) {
            auto refusal = client->waitFor("SIGNUP");
            ASSERT_TRUE(refusal);
            EXPECT_TRUE(refusal->err);
        }
        // The case's own text goes into the device name, so each case signs up as a different
        // device.
        auto answer = client->signUp(std::string("bad-") + bad.what, "B", kAccessKey, "1.0");
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->err);
    }
    EXPECT_TRUE(server.running());
    WireClient& next = player("after-the-bad-ones");
    EXPECT_TRUE(next.connected());
}

TEST_F(ServerBadInput, AFloodClosesTheFlooderAndNobodyElse) {
    WireClient& calm = player("calm");
    auto flooder = connect();
    ASSERT_TRUE(flooder->signUp("flooder", "F", kAccessKey, "1.0"));
    // 2000 is only a cap; the loop ends as soon as the client notices that it was cut off.
    for (int i = 0; i < 2000 && flooder->connected(); ++i)
        flooder->request("GUI", WireClient::Fields{{"uid", flooder->userId}});
    EXPECT_TRUE(flooder->waitClosed());
    // Asked after the flood, so an answer shows that the calm player's connection outlived it.
    calm.request("GUI", WireClient::Fields{{"uid", calm.userId}});
    EXPECT_TRUE(calm.waitFor("GUI"));
}

}  // namespace
}  // namespace server::e2e
