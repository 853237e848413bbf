#pragma once

#include <map>
#include <memory>
#include <string>

#include "server/game/Wire.h"
#include "server/transport/EventSink.h"

namespace server {

// What a room tells the lobby about itself after every change, for matchmaking and the
// bookkeeping of who is where.
struct RoomSummary {
    std::string id;
    std::string code;
    bool isPublic = false;
    int maxUser = 0;
    int turnMs = 0;
    std::string fee;   // property "t"
    std::string mode;  // property "m"
    bool running = false;
    int seated = 0;
    int members = 0;
    bool closed = false;
};

// A user asking a room for a place ("JR", "CR", "JRB").
struct JoinAsk {
    ConnectionId connection = 0;
    std::string userId;
    std::string roomId;
    std::string name;
    PeerAddress peer;
    bool wantSeat = true;
    std::string replyCode;                   // the snapshot's event code
    bool waitingOnly = false;                // "JR": only a room whose game has not started
    std::string roomCode;                    // "CR": added to the snapshot as "room_code"
    std::shared_ptr<const Request> request;  // "JR": asked again elsewhere when this room is full
    int attempt = 0;
};

enum class JoinOutcome { joined, full, closed };

// Room properties as the client keeps them: text values by name.
using Properties = std::map<std::string, std::string>;

// Names the server owns; a client may neither set nor see them in its property map.
inline bool isReservedProperty(const std::string& name) {
    return name == "maxUser" || name == "turnTimer" || name == "scnt" || name == "jcnt" ||
           name == "cnt";
}

}  // namespace server
