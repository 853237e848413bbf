/*
 * Sends the game service input that a proper client would not send and checks that it is dropped,
 * refused or cut off while other players are still served. The tests work through a Harness, which
 * connects or signs up players, passes frames to the service and collects the outgoing events. The
 * cases go from frames that cannot be read, through requests before sign-up and fields of the
 * wrong type, to too many requests.
 */
#include <gtest/gtest.h>

#include "RoomRequests.h"
#include "protocol/Envelope.h"

namespace server::testing {
namespace {

TEST(BadInput, FramesThatDoNotReadAreDroppedAndTheServerGoesOn) {
    Harness h;
    const std::string key = h.settings.cipherKey;
    // Seals with the server's own key, so the frame opens and the fault inside it is what gets
    // tested.
    auto sealed = [&](const std::string& text) { return protocol::sealEnvelope(text, key); };
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const std::vector<std::pair<const char*, std::string>> frames = {
        {"empty", ""},
        {"not Base64", "!!!!"},
        {"Base64 of no cipher", "aGVsbG8="},
        {"another key", protocol::sealEnvelope(R"({"en":"GUI","data":{}})", "fedcba9876543210")},
        {"not JSON", sealed("{\"en\":")},
        {"nested too deeply", sealed(R"({"en":"SIGNUP","data":)" + deep + "}")},
        {"an array", sealed(R"(["SIGNUP"])")},
        {"no code", sealed(R"({"data":{}})")},
        {"a number for a code", sealed(R"({"en":7,"data":{}})")},
        {"an unknown code", sealed(R"({"en":"HACK","data":{}})")},
        {"sign-up data not an object", sealed(R"({"en":"SIGNUP","data":"x"})")},
        {"sign-up data null", sealed(R"({"en":"SIGNUP","data":null})")},
        {"invalid UTF-8", sealed("{\"en\":\"SIGNUP\",\"data\":{\"uname\":\"\xff\"}}")},
    };
    const ConnectionId c = h.connect();
    for (const auto& [name, frame] : frames) {
        // Emptied before each frame, so an event found below belongs to this frame. No answer at
        // all is fine too; just an answer that is not a refusal fails.
        h.clear();
        h.sendRaw(c, frame);
        for (const Received& e : h.outbox.events) {
            EXPECT_TRUE(e.err) << name << ": only refusals, got " << e.code;
        }
    }
    // The content is a well-formed request; it is the event name "message" that makes it void.
    h.sendRaw(c, sealed(R"({"en":"GUI","data":{}})"), "message");
    EXPECT_TRUE(h.to(c, "GUI").empty()) << "only the event \"req\" counts";
    // The same connection and a new one still sign up.
    h.send(c, "SIGNUP", h.signUpData("device-1"));
    EXPECT_FALSE(h.must(c, "SIGNUP").err);
    EXPECT_NO_THROW(h.signUp("device-2"));
}

TEST(BadInput, RequestsBeforeSignUpAreDroppedUnanswered) {
    Harness h;
    const ConnectionId seated = h.signUp("device-seated");
    h.sendText(seated, "JR", quickMatchData(2));
    // A real room id is used below, so the requests cannot be ignored merely because the room is
    // unknown.
    const std::string roomId = h.must(seated, "JR").text("_id");
    const ConnectionId c = h.connect();
    // Drops the answers to the seated player, otherwise the final check for an empty outbox would
    // fail.
    h.clear();
    for (const char* code : {"GUI", "UUI", "JR", "CR", "JRB", "RU", "CRP", "SENDMSG", "SM",
                             "STARTGAME", "SIGNOUT", "GLM", "CRI"}) {
        h.sendText(c, code, roomData(roomId, R"("uid":"x","fields":{"coins":1})"));
    }
    EXPECT_TRUE(h.outbox.events.empty());
}

TEST(BadInput, OddlyTypedFieldsAreRefusedNotTrusted) {
    Harness h;
    std::string id;
    const ConnectionId c = h.signUp("device-1", &id);
    // The strings "2.5" and "1e3" read as numbers but are not plain whole ones, so they are
    // refused rather than rounded or expanded. The twenty-digit string is too large for 64 bits.
    const std::vector<std::string> bad = {
        R"({"isSubscribe":"true","property":[]})",
        R"({"isSubscribe":"true","property":{"maxUser":{"x":1},"t":"100"}})",
        R"({"isSubscribe":"true","property":{"maxUser":"2.5","t":"100","m":"0"}})",
        R"({"isSubscribe":"true","property":{"maxUser":"2","t":"1e3","m":"0"}})",
        R"({"isSubscribe":"true","property":{"maxUser":"99999999999999999999","t":"100","m":"0"}})",
        // Numbers past the 64-bit range must be refused, not cast (undefined behaviour).
        R"({"isSubscribe":"true","property":{"maxUser":1e300,"t":"100","m":"0"}})",
        R"({"isSubscribe":"true","property":{"maxUser":-1e19,"t":"100","m":"0"}})",
    };
    for (const std::string& data : bad) {
        h.sendText(c, "JR", data);
        EXPECT_TRUE(h.must(c, "JR").err) << data;
    }
    h.sendText(c, "UUI", R"({"fields":{"coins":"lots","uname":7}})");
    h.sendText(c, "UUI", R"({"fields":{"coins":1e300,"total_win":-1e300}})");
    // The balance is still what sign-up left, the starting coins plus the first daily bonus, so
    // neither the text nor the huge number reached the account.
    EXPECT_EQ(h.store.accounts.at(id).figures.coins,
              h.settings.startingCoins + h.settings.dailyBonus[0]);
    h.sendText(c, "GUI", R"({"uid":["a"]})");
    EXPECT_TRUE(h.must(c, "GUI").err);
}

TEST(BadInput, AFloodOfRequestsClosesTheConnection) {
    GameSettings settings = testSettings();
    settings.requestBurst = 10;
    settings.requestsPerSecond = 1;
    Harness h(settings);
    const ConnectionId flooder = h.signUp("device-1");
    // Twenty requests in a quick loop exceed the burst of 10, and at one per second hardly any
    // allowance comes back meanwhile.
    for (int i = 0; i < 20; ++i) h.sendText(flooder, "GUI", R"({"uid":"x"})");
    // Comparing the whole list checks that the flooder was closed once and that nobody else was.
    EXPECT_EQ(h.outbox.closed, std::vector<ConnectionId>{flooder});
    EXPECT_LE(h.to(flooder, "GUI").size(), 10u);
    EXPECT_NO_THROW(h.signUp("device-2")) << "others are still served";
}

}  // namespace
}  // namespace server::testing
