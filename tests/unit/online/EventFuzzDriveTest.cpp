#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "OnlineTestSupport.h"

namespace {

// Room events mutated after the cipher would only fail the Base64 or length checks, so the
// mutations happen to the JSON and every input is sealed as the server would seal it.
const std::vector<std::string> kSeeds = {
    R"({"en":"JR","data":{"_id":"r","gs":1,"property":{"maxUser":4,"turnTimer":30000,"m":"0"},)"
    R"("u1":{"lock":1,"id":"a","un":"A","port":1},"u2":{"lock":0},"u3":{"lock":1,"id":"b"},)"
    R"("u4":{"lock":0},"join":[{"id":"c","isJoin":true}]}})",
    R"({"en":"SR","data":{"id":"d","un":"D","sno":2,"isScrb":true,"isJoin":true,"port":3}})",
    R"({"en":"USR","data":{"id":"a","sno":1,"isJoin":true}})",
    R"({"en":"NU","data":{"sno":4,"isScrb":true,"isJoin":true,"id":"e"}})",
    R"({"en":"NU","data":{"isJoin":true,"id":"f"}})",
    R"({"en":"RU","data":{"sno":3,"id":"b"}})",
    R"({"en":"RU","data":{"sno":-1,"id":"c"}})",
    R"({"en":"PT","data":{"cturn":1,"nturn":3,"rt":10.5,"ms":"{\"rnd\":\"6\"}","cd":"x"}})",
    R"({"en":"PACK","data":{"sno":0,"pack":false}})",
    R"({"en":"GLM","data":{"ms":[{"ms":"m","cturn":0},{"ms":"n","cturn":2}]}})",
    R"({"en":"CRP","data":{"oldProperty":{"m":"0"},"changedProperty":{"m":"21"}}})",
    R"({"en":"GN","data":[{"property":{"msg":"x"},"senderId":"s","nid":"1"}]})",
    R"({"en":"GFI","data":[{"_id":"f1"}]})",
    R"({"en":"SENDOPER","data":{"type":"NORMAL","msg":"true","senderId":"a","oper":"Reply"}})",
    R"({"en":"OFN","data":{"un":"A","id":"a","on_off":1}})",
};

class online_EventFuzz : public OnlineTest {};

TEST_F(online_EventFuzz, MutatedEventsKeepTheSeatsTrue) {
    // Listeners that read what they are handed, as the scenes do.
    std::size_t seen = 0;
    io->onJoinRoomDone = [&](int, SEngineIO::roomInfo room, SEngineIO::Seats seats) {
        seen += room.property.size() + seats.size();
    };
    io->onUserLeftRoomDone = [&](int, int, SEngineIO::userInfo user) {
        seen += user.userID.size();
    };
    io->onSendMove = [&](int, double, SEngineIO::userInfo a, SEngineIO::userInfo b, std::string ms,
                         std::string) { seen += a.seatNo + b.seatNo + ms.size(); };
    io->onGetLastMoveDone = [&](int, std::vector<SEngineIO::lastMoveData> moves) {
        seen += moves.size();
    };

    const char interesting[] = "[]{}\",:-0123456789 tnfl\x00\x80\xC3\xFF";
    std::mt19937 random(2024);
    for (int round = 0; round < 4000; ++round) {
        std::string input = kSeeds[random() % kSeeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !input.empty(); ++e) {
            const std::size_t at = random() % input.size();
            const char c = interesting[random() % (sizeof(interesting) - 1)];
            switch (random() % 3) {
                case 0:
                    input[at] = c;
                    break;
                case 1:
                    input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), c);
                    break;
                default:
                    input.erase(at, 1 + random() % 3);
                    break;
            }
        }
        // Now and then a clean room, so that the seat events have seats to work on.
        if (round % 7 == 0) receive(kSeeds[0]);
        receive(input);

        const SEngineIO::Seats& seats = io->seatList();
        ASSERT_LE(static_cast<int>(seats.size()), std::max(io->currentRoom().noMaxUser, 0))
            << input;
        for (std::size_t k = 0; k < seats.size(); ++k) {
            // A seat holds its own number, or 0 once it was emptied.
            ASSERT_TRUE(seats[k].seatNo == 0 || seats[k].seatNo == static_cast<int>(k) + 1)
                << input;
            ASSERT_TRUE(seats[k].lock || seats[k].userID.empty()) << input;
        }
    }
    EXPECT_GT(seen, 0u);
}

}  // namespace
