#pragma once

#include <string>

#include "Harness.h"

namespace server::testing {

inline std::string quickMatchData(int maxUser, const std::string& fee = "100",
                                  const std::string& turn = "30000") {
    return R"({"isJoinPlay":"true","isSubscribe":"true","property":{"m":"0","maxUser":")" +
           std::to_string(maxUser) + R"(","t":")" + fee + R"(","turnTimer":")" + turn + R"("}})";
}

// Claims someone else's user_id, which lets a test check that the room names its real creator.
inline std::string createRoomData(const std::string& prefix = "02",
                                  const std::string& fee = "100") {
    return R"({"autopack":"false","autostart":"false","gst":"0","isJoinRoom":"true","isSubscribe":"true","pre_room_code":")" +
           prefix + R"(","property":{"m":"3","maxUser":"4","t":")" + fee +
           R"(","turnTimer":"30000","user_id":"someone-else"},"usercount":"0"})";
}

// Pass rest as bare members without a leading comma: "sf":"1" gives {"roomId":"r","sf":"1"}.
inline std::string roomData(const std::string& roomId, const std::string& rest = "") {
    return R"({"roomId":")" + roomId + "\"" + (rest.empty() ? "" : "," + rest) + "}";
}

// Signs up `count` guests and seats them at one quick-match table; returns their connections.
inline std::vector<ConnectionId> fullTable(Harness& h, int count, std::vector<std::string>* ids,
                                           std::string* roomId) {
    // The table size equals count, so the last join fills it. Both out pointers may be null; ids
    // is appended to, not cleared.
    std::vector<ConnectionId> connections;
    for (int i = 0; i < count; ++i) {
        std::string id;
        const ConnectionId c =
            h.signUp("device-" + std::to_string(i), &id, "P" + std::to_string(i));
        h.sendText(c, "JR", quickMatchData(count));
        if (roomId) *roomId = h.must(c, "JR").text("_id");
        connections.push_back(c);
        if (ids) ids->push_back(id);
    }
    return connections;
}

// Tables of two, signed up as `prefix`-0, -1, ...: players 2k and 2k+1 share table k.
struct Tables {
    std::vector<ConnectionId> connections;
    std::vector<std::string> ids;
    std::vector<std::string> rooms;
};

inline Tables tablesOfTwo(Harness& h, int tables, const std::string& prefix) {
    Tables t;
    for (int i = 0; i < 2 * tables; ++i) {
        std::string id;
        const ConnectionId c = h.signUp(prefix + std::to_string(i), &id);
        h.sendText(c, "JR", quickMatchData(2));
        if (i % 2 == 0) t.rooms.push_back(h.must(c, "JR").text("_id"));
        t.connections.push_back(c);
        t.ids.push_back(id);
    }
    return t;
}

// Every seat's first turn of a started match runs out (the tables here turn in 30 s), so the
// match is under way: from now on a leave pays the one who stays instead of calling it off.
inline void passEveryFirstTurn(Harness& h, int seats) {
    for (int i = 0; i < seats; ++i) h.advance(std::chrono::milliseconds(30000));
}

}  // namespace server::testing
