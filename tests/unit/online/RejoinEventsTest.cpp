/*
 * Pushes AWAY and REJOIN events into the client and records what its callbacks hear. Each callback
 * writes one line of text, so a test can compare the number, order and contents of the calls at
 * once. No socket is involved: the events enter through receive(), and the callbacks have run when
 * it returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineTestSupport.h"

namespace {

class online_Rejoin : public OnlineTest {
  protected:
    void SetUp() override {
        OnlineTest::SetUp();
        io->onSeatAway = [this](int err, int seatNo, std::string id, bool away) {
            calls.push_back("AWAY " + std::to_string(err) + " " + std::to_string(seatNo) + " " +
                            id + (away ? " away" : " back"));
        };
        io->onRejoinMatch = [this](int err, const SEngineIO::Document& document) {
            // GetInt needs a whole number under "turn", so each REJOIN fixture must carry one.
            const auto& data = document["data"];
            // Seat count and room are read from the client at the moment of the call, so the line
            // shows whether the snapshot was stored before the scene was told.
            calls.push_back(
                "REJOIN " + std::to_string(err) + " turn " + std::to_string(data["turn"].GetInt()) +
                " seats " + std::to_string(io->seatList().size()) + " room " +
                io->currentRoom().roomId + " state " + std::to_string(io->currentRoom().roomState));
        };
    }
    std::vector<std::string> calls;
};

TEST_F(online_Rejoin, AwayPushesNameTheSeatAndBadOnesAreDropped) {
    struct Case {
        const char* what;
        const char* event;
        const char* call;  // empty: nobody heard anything
    };
    // Seats count from 1, so seat 0 is dropped like a missing or textual one. A missing "away"
    // flag does not drop the event: it reads as 0.
    const Case cases[] = {
        {"away", R"({"en":"AWAY","data":{"sno":2,"id":"bo","away":1}})", "AWAY 0 2 bo away"},
        {"back", R"({"en":"AWAY","data":{"sno":2,"id":"bo","away":0}})", "AWAY 0 2 bo back"},
        {"no flag reads as back", R"({"en":"AWAY","data":{"sno":3,"id":"cy"}})",
         "AWAY 0 3 cy back"},
        {"seat zero", R"({"en":"AWAY","data":{"sno":0,"id":"bo","away":1}})", ""},
        {"seat as text", R"({"en":"AWAY","data":{"sno":"2","id":"bo","away":1}})", ""},
        {"no data", R"({"en":"AWAY"})", ""},
    };
    for (const Case& c : cases) {
        calls.clear();
        receive(c.event);
        // An empty text stands for no call at all, which is an empty list and not a list with one
        // empty line.
        const std::vector<std::string> expected =
            *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
        EXPECT_EQ(calls, expected) << c.what;
    }
}

TEST_F(online_Rejoin, ARejoinTakesTheRoomSnapshotBeforeTheSceneHearsOfIt) {
    receive(R"({"en":"REJOIN","data":{"roomId":"room-9","sno":2,"turn":1,"gs":1,)"
            R"("room":{"_id":"room-9","gs":1,"property":{"maxUser":2,"turnTimer":600},)"
            R"("u1":{"lock":1,"un":"Ann","id":"ann","isScrb":true,"isJoin":true},)"
            R"("u2":{"lock":1,"un":"Bo","id":"bo","isScrb":true,"isJoin":true}}}})");
    ASSERT_EQ(calls, std::vector<std::string>{"REJOIN 0 turn 1 seats 2 room room-9 state 1"});
    // The list counts from 0, so index 1 is the second seat, "u2".
    EXPECT_EQ(io->seatList()[1].userID, "bo");
    EXPECT_EQ(io->currentRoom().turnTime, 600);
    // A rejoin without a usable snapshot still reaches the scene, and the lists stay.
    calls.clear();
    // The room is an array here, so seats and room must stay as the first event left them, while
    // the turn still comes from this event.
    receive(R"({"en":"REJOIN","data":{"turn":2,"room":[1]}})");
    EXPECT_EQ(calls, std::vector<std::string>{"REJOIN 0 turn 2 seats 2 room room-9 state 1"});
}

// After the reset in SetUp there is no sign-in to repeat, so the call must refuse.
TEST_F(online_Rejoin, ReconnectNeedsAnEarlierSignIn) { EXPECT_FALSE(io->reconnect()); }

}  // namespace
