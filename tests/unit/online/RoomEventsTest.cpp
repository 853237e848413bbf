/*
 * Feeds server events as JSON text into the online client and checks what each does to the room. A
 * test first receives kRoom, which sets up four seats and one joined user, then receives the event
 * under test. The listeners hung on io write what they hear as short text lines into calls, which
 * the cases compare along with text pictures of the seat list and the join list. The cases also
 * show that the events count seats differently: SR, USR, NU and RU use seat numbers from 1, while
 * PACK and GLM use positions from 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "OnlineTestSupport.h"

namespace {

using Seats = SEngineIO::Seats;
using User = SEngineIO::userInfo;

// Four seats: 1 free, 2 Ann, 3 free, 4 Bo; Cy is in the room without a seat.
constexpr const char* kRoom =
    R"({"en":"JR","data":{"_id":"room-7","gs":0,"property":{"maxUser":4,"turnTimer":30000},)"
    R"("u1":{"lock":0},"u2":{"lock":1,"un":"Ann","id":"ann","isScrb":true,"isJoin":true,)"
    R"("ip":"1.1.1.1","port":9000},"u3":{"lock":0},)"
    R"("u4":{"lock":1,"un":"Bo","id":"bo","isScrb":true,"isJoin":true,"port":9001},)"
    R"("join":[{"un":"Cy","id":"cy","isJoin":true}]}})";

// One event with the state expected after it. An empty seat has its number but no id, so "1:
// 2:ann:L" reads as seat 1 free and seat 2 locked with Ann in it.
struct EventCase {
    const char* what;
    const char* event;
    const char* seats;  // seat number, id and L for locked, per entry
    const char* joins;  // id @ seat number, per entry
    const char* call;   // what the listener heard, empty for nobody
};

class online_RoomEvents : public OnlineTest {
  protected:
    // The base SetUp runs first because the listeners below are hung on io.
    void SetUp() override {
        OnlineTest::SetUp();
        // Each listener holds its own copy of note, taken by [=], so the lines still reach calls
        // after SetUp has returned.
        auto note = [this](std::string line) { calls.push_back(std::move(line)); };
        io->onSubscribeRoomDone = [=](int err, SEngineIO::roomInfo, Seats seats) {
            note("SR " + std::to_string(err) + " n=" + std::to_string(seats.size()));
        };
        io->onUnSubscribeRoomDone = [=](int err, SEngineIO::roomInfo, Seats seats) {
            note("USR " + std::to_string(err) + " n=" + std::to_string(seats.size()));
        };
        io->onUserJoinRoomDone = [=](int err, int seatNo, User user) {
            note("NU " + std::to_string(err) + " " + std::to_string(seatNo) + " " + user.userID +
                 "@" + std::to_string(user.seatNo));
        };
        // What the lists say while the listener runs, not only afterwards.
        io->onUserLeftRoomDone = [=, this](int err, int seatNo, User user) {
            note("RU " + std::to_string(err) + " " + std::to_string(seatNo) + " " + user.userID +
                 " now " + seats() + " / " + joins() + " state " +
                 std::to_string(io->currentRoom().roomState));
        };
        io->onSendMove = [=](int err, double rt, User mover, User next, std::string ms,
                             std::string cd) {
            // One decimal is enough to tell the times apart: 1200 is noted as "1200.0" and 0.5 as
            // "0.5". An empty id leaves just "@1", and empty ms and cd leave two spaces at the end
            // of the line.
            char line[256];
            std::snprintf(line, sizeof line, "PT %d %.1f %s@%d %s@%d %s %s", err, rt,
                          mover.userID.c_str(), mover.seatNo, next.userID.c_str(), next.seatNo,
                          ms.c_str(), cd.c_str());
            note(line);
        };
        io->onUserPack = [=](int err, User user) {
            note("PACK " + std::to_string(err) + " " + user.userID + " " +
                 (user.pack ? "true" : "false"));
        };
        io->onGetLastMoveDone = [=](int err, std::vector<SEngineIO::lastMoveData> moves) {
            std::string line = "GLM " + std::to_string(err);
            // A history without moves adds nothing, so the line is then only "GLM" and the err
            // figure.
            for (const auto& move : moves) line += " " + move.moveString + "@" + move.user.userID;
            note(line);
        };
    }

    // Prints the number stored in each record, not its place in the list. A cleared seat therefore
    // shows as "0:", as in "1: 0: 3: 4:bo:L" after Ann has left seat 2.
    std::string seats() const {
        std::string out;
        for (const User& seat : io->seatList()) {
            if (!out.empty()) out += " ";
            out += std::to_string(seat.seatNo) + ":" + seat.userID + (seat.lock ? ":L" : "");
        }
        return out;
    }
    // The number is again the one in the record. Users without a seat are expected with 4 here,
    // whatever sno the event had: Ann gives up seat 2 and is listed as "ann@4".
    std::string joins() const {
        std::string out;
        for (const User& user : io->joinList()) {
            if (!out.empty()) out += " ";
            out += user.userID + "@" + std::to_string(user.seatNo);
        }
        return out;
    }

    // Loads kRoom anew for each case, so no case builds on the one before. calls is cleared
    // between the two receives, so that only lines caused by the event itself are compared.
    void run(const std::vector<EventCase>& cases) {
        for (const EventCase& c : cases) {
            receive(kRoom);
            calls.clear();
            receive(c.event);
            EXPECT_EQ(seats(), c.seats) << c.what;
            EXPECT_EQ(joins(), c.joins) << c.what;
            // An empty call text must become an empty list. A list holding one empty string would
            // never equal calls when no listener ran.
            const std::vector<std::string> expected =
                *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
            EXPECT_EQ(calls, expected) << c.what;
        }
    }

    std::vector<std::string> calls;
};

// What seats() prints for kRoom untouched, used by the cases whose event must leave the seats
// alone.
constexpr const char* kStart = "1: 2:ann:L 3: 4:bo:L";

TEST_F(online_RoomEvents, TakingASeat) {
    // A sno that is present but unusable (5, 0 or text) drops the event without a call. A missing
    // sno fills no seat either, yet the listener still hears the four seats.
    run({
        {"good", R"({"en":"SR","data":{"id":"dan","un":"Dan","sno":3,"isScrb":true,"port":5}})",
         "1: 2:ann:L 3:dan:L 4:bo:L", "cy@4", "SR 0 n=4"},
        {"err passes on", R"({"en":"SR","err":true,"data":{"id":"dan","sno":1}})",
         "1:dan:L 2:ann:L 3: 4:bo:L", "cy@4", "SR 1 n=4"},
        {"seat above the room", R"({"en":"SR","data":{"id":"dan","sno":5}})", kStart, "cy@4", ""},
        {"seat zero", R"({"en":"SR","data":{"id":"dan","sno":0}})", kStart, "cy@4", ""},
        {"seat as text", R"({"en":"SR","data":{"id":"dan","sno":"3"}})", kStart, "cy@4", ""},
        {"no seat number", R"({"en":"SR","data":{"id":"dan"}})", kStart, "cy@4", "SR 0 n=4"},
        {"no data", R"({"en":"SR"})", kStart, "cy@4", "SR 0 n=4"},
        {"data of the wrong type", R"({"en":"SR","data":[1]})", kStart, "cy@4", "SR 0 n=4"},
    });
    // The filled seat carries the event's record, read as every seat record is.
    receive(R"({"en":"SR","data":{"id":"dan","un":"Dan","sno":3,"isScrb":true,"isJoin":true,)"
            R"("ip":"2.2.2.2","port":5}})");
    // Seat 3 is at index 2. The port was sent as the number 5 and is kept as text, and lock and
    // pack are true although the event names neither.
    const User dan = io->seatList()[2];
    EXPECT_EQ(dan.userName, "Dan");
    EXPECT_EQ(dan.uIP, "2.2.2.2");
    EXPECT_EQ(dan.uPort, "5");
    EXPECT_TRUE(dan.isSubscribe && dan.isJoin && dan.lock && dan.pack);
}

TEST_F(online_RoomEvents, GivingUpASeat) {
    // A valid sno moves the user from the seat to the join list. With sno 9 or no data nobody
    // moves, but the listener is told in both cases.
    run({
        {"good", R"({"en":"USR","data":{"id":"ann","un":"Ann","sno":2,"isJoin":true}})",
         "1: 0: 3: 4:bo:L", "cy@4 ann@4", "USR 0 n=4"},
        {"seat outside the room", R"({"en":"USR","data":{"id":"ann","sno":9}})", kStart, "cy@4",
         "USR 0 n=4"},
        {"no data", R"({"en":"USR"})", kStart, "cy@4", "USR 0 n=4"},
    });
    receive(kRoom);
    receive(R"({"en":"USR","data":{"id":"ann","un":"Ann","sno":2}})");
    // Seat 2 after the user gave it up. Here the whole record is emptied, port included, unlike
    // after RU, where the port stays on the cleared seat.
    const User cleared = io->seatList()[1];
    EXPECT_EQ(cleared.uPort, "");
    EXPECT_EQ(cleared.userName, "");
    EXPECT_FALSE(cleared.isSubscribe || cleared.lock);
}

TEST_F(online_RoomEvents, Arriving) {
    // isScrb with a seat from 1 to 4 seats the user and adds nothing to the join list. Otherwise
    // isJoin puts the user on the join list, and without either flag the event is ignored. The
    // listener's seat figure is the event's own sno, so Gus is heard as 7 though his record says
    // 4.
    run({
        {"seated", R"({"en":"NU","data":{"sno":1,"isScrb":true,"isJoin":true,"id":"eve"}})",
         "1:eve:L 2:ann:L 3: 4:bo:L", "cy@4", "NU 0 1 eve@1"},
        {"without a seat", R"({"en":"NU","data":{"isJoin":true,"id":"fay"}})", kStart, "cy@4 fay@4",
         "NU 0 0 fay@4"},
        {"seat outside the room joins without one",
         R"({"en":"NU","err":true,"data":{"sno":7,"isScrb":true,"isJoin":true,"id":"gus"}})",
         kStart, "cy@4 gus@4", "NU 1 7 gus@4"},
        {"neither seated nor joined", R"({"en":"NU","data":{"sno":1,"id":"hal"}})", kStart, "cy@4",
         ""},
        {"no data", R"({"en":"NU"})", kStart, "cy@4", ""},
    });
}

TEST_F(online_RoomEvents, LeavingClearsTheSeatBeforeTheListenerRuns) {
    // No user in these cases has this id, so none of the leaves is the local user's own and the
    // room state stays 0.
    GameController::getInstance()->setStringForKey("userID", "me");
    // The two lists change at different moments. Bo's seat is already empty when the listener
    // runs, but Cy is still on the join list then and gone only afterwards, which is why his case
    // expects "" while his call shows "cy@4".
    run({
        {"seated user", R"({"en":"RU","data":{"sno":4,"id":"bo"}})", "1: 2:ann:L 3: 0:", "cy@4",
         "RU 0 4 bo now 1: 2:ann:L 3: 0: / cy@4 state 0"},
        {"user without a seat", R"({"en":"RU","data":{"sno":-1,"id":"cy"}})", kStart, "",
         "RU 0 -1 cy now 1: 2:ann:L 3: 4:bo:L / cy@4 state 0"},
        {"unknown user without a seat", R"({"en":"RU","data":{"sno":-1,"id":"zz"}})", kStart,
         "cy@4", ""},
        {"seat outside the room", R"({"en":"RU","data":{"sno":9,"id":"bo"}})", kStart, "cy@4", ""},
        // Emptied seats carry 0; a 0 must not name one of them.
        {"seat zero", R"({"en":"RU","data":{"sno":0,"id":"bo"}})", kStart, "cy@4", ""},
        {"no seat number", R"({"en":"RU","data":{"id":"bo"}})", kStart, "cy@4", ""},
        {"no data", R"({"en":"RU"})", kStart, "cy@4", ""},
    });

    // The local user's own leave: the room is gone for it before the listener hears it.
    GameController::getInstance()->setStringForKey("userID", "ann");
    receive(kRoom);
    calls.clear();
    receive(R"({"en":"RU","data":{"sno":2,"id":"ann"}})");
    EXPECT_EQ(calls, std::vector<std::string>{"RU 0 2 ann now 1: 0: 3: 4:bo:L / cy@4 state -1"});
    // The leaver's record as it was, uPort kept on the cleared seat.
    EXPECT_EQ(io->seatList()[1].uPort, "9000");
}

TEST_F(online_RoomEvents, MovesNameTheMoverAndTheNextSeat) {
    // Turns are seat numbers from 1, and one that names no seat falls back to the first: 0 and 9
    // both give seat 1. Members of the wrong type read as 0 or empty text, so a text "2" as cturn
    // also ends at seat 1. Only an event without data is silent.
    run({
        {"mover and next",
         R"({"en":"PT","data":{"cturn":2,"nturn":4,"rt":1200,"ms":"m","cd":"c"}})", kStart, "cy@4",
         "PT 0 1200.0 ann@2 bo@4 m c"},
        {"turn 0 counts as seat 1",
         R"({"en":"PT","err":true,"data":{"cturn":0,"nturn":2,"rt":0.5,"ms":"","cd":""}})", kStart,
         "cy@4", "PT 1 0.5 @1 ann@2  "},
        {"next names no seat: the first seat",
         R"({"en":"PT","data":{"cturn":4,"nturn":9,"rt":3,"ms":"x","cd":"y"}})", kStart, "cy@4",
         "PT 0 3.0 bo@4 @1 x y"},
        {"members of the wrong type", R"({"en":"PT","data":{"cturn":"2","rt":"9","ms":5}})", kStart,
         "cy@4", "PT 0 0.0 @1 @1  "},
        {"no data", R"({"en":"PT"})", kStart, "cy@4", ""},
    });
    // With no room at all the listener still hears empty records, which the match ignores.
    io->resetForTesting();
    std::string heard;
    // Replaces the noting listener. With kRoom loaded the same event would give "@1,ann"; without
    // a room both records are empty and the mover's seat is 0.
    io->onSendMove = [&](int, double, User mover, User next, std::string, std::string) {
        heard = mover.userID + "@" + std::to_string(mover.seatNo) + "," + next.userID;
    };
    receive(R"({"en":"PT","data":{"cturn":1,"nturn":2}})");
    EXPECT_EQ(heard, "@0,");
}

TEST_F(online_RoomEvents, PackFlagsGoByPositionFromZero) {
    // Position 3 is the last of four seats, so 4 is already outside, although SR would take it as
    // seat 4.
    run({
        {"position 1 is seat 2", R"({"en":"PACK","data":{"sno":1,"pack":false}})", kStart, "cy@4",
         "PACK 0 ann false"},
        {"position outside the room", R"({"en":"PACK","data":{"sno":4,"pack":false}})", kStart,
         "cy@4", ""},
        {"negative position", R"({"en":"PACK","data":{"sno":-1,"pack":false}})", kStart, "cy@4",
         ""},
        {"no data", R"({"en":"PACK"})", kStart, "cy@4", ""},
    });
    receive(kRoom);
    receive(R"({"en":"PACK","data":{"sno":3,"pack":false}})");
    // seats() does not print pack, so the flags are read from the records: seat 4 has changed and
    // seat 2 has not.
    EXPECT_FALSE(io->seatList()[3].pack);
    EXPECT_TRUE(io->seatList()[1].pack);
}

TEST_F(online_RoomEvents, MoveHistoryTakesEachMoversSeat) {
    // cturn is a position from 0, so 1 is Ann in seat 2 and 3 is Bo in seat 4. The moves with
    // cturn 7 and with none are left out, which gives "a@ann c@bo".
    run({
        {"moves",
         R"({"en":"GLM","data":{"ms":[{"ms":"a","cturn":1},{"ms":"b","cturn":7},)"
         R"({"ms":"c","cturn":3},{"ms":"d"}]}})",
         kStart, "cy@4", "GLM 0 a@ann c@bo"},
        {"empty history", R"({"en":"GLM","err":true,"data":{"ms":[]}})", kStart, "cy@4", "GLM 1"},
    });
    // A history that is not an array keeps the last one; the listener always hears.
    receive(R"({"en":"GLM","data":{"ms":[{"ms":"a","cturn":1}]}})");
    calls.clear();
    receive(R"({"en":"GLM","data":{"ms":{"ms":"z"}}})");
    receive(R"({"en":"GLM"})");
    EXPECT_EQ(calls, (std::vector<std::string>{"GLM 0 a@ann", "GLM 0 a@ann"}));
    // Stops the test here if the history is empty, since the next line reads its first entry.
    ASSERT_EQ(io->moveHistory().size(), 1u);
    EXPECT_EQ(io->moveHistory()[0].user.seatNo, 2);
}

}  // namespace
