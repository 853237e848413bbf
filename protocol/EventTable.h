#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace protocol {

// Which way an event code travels: a request the client sends, a push or answer the server
// sends, or both (a request whose answer carries the same code).
enum class Direction { toServer, toClient, both };

// Who on the server takes a request with this code; `none` for codes only the server sends or
// only the client knows.
enum class Handler { none, lobby, room };

struct EventRow {
    std::string_view code;
    Direction direction;
    Handler handler;
};

// Every event code on the wire, in the order docs/protocol.md presents them. The server's
// routing and /metrics are made from this table; a new event is one new row.
inline constexpr std::array kEvents = {
    // accounts
    EventRow{"SIGNUP", Direction::both, Handler::lobby},
    EventRow{"CC", Direction::toClient, Handler::none},
    EventRow{"LOGIN_ALERT", Direction::toClient, Handler::none},
    EventRow{"SIGNOUT", Direction::both, Handler::lobby},
    EventRow{"GUI", Direction::both, Handler::lobby},
    EventRow{"UUI", Direction::both, Handler::lobby},
    // rooms
    EventRow{"CR", Direction::both, Handler::lobby},
    EventRow{"JR", Direction::both, Handler::lobby},
    EventRow{"JRB", Direction::both, Handler::lobby},
    EventRow{"CRI", Direction::both, Handler::room},
    EventRow{"SR", Direction::both, Handler::room},
    EventRow{"USR", Direction::both, Handler::room},
    EventRow{"NU", Direction::toClient, Handler::none},
    EventRow{"RU", Direction::both, Handler::room},
    EventRow{"GRP", Direction::both, Handler::room},
    EventRow{"CRP", Direction::both, Handler::room},
    EventRow{"SWITCH", Direction::toClient, Handler::none},
    EventRow{"GRUI", Direction::both, Handler::lobby},
    // messages, moves and game control
    EventRow{"SENDMSG", Direction::both, Handler::room},
    EventRow{"SENDOPER", Direction::both, Handler::room},
    EventRow{"SENDCHAT", Direction::toClient, Handler::none},
    EventRow{"SENDCHATD", Direction::toClient, Handler::none},
    EventRow{"SENDMSGD", Direction::toClient, Handler::none},
    EventRow{"SENDOPERD", Direction::toClient, Handler::none},
    EventRow{"SM", Direction::toServer, Handler::room},
    EventRow{"PT", Direction::toClient, Handler::none},
    EventRow{"PACK", Direction::toClient, Handler::none},
    EventRow{"STARTGAME", Direction::both, Handler::room},
    EventRow{"GS", Direction::toClient, Handler::none},
    EventRow{"CALLOFF", Direction::toClient, Handler::none},
    EventRow{"STOPGAME", Direction::both, Handler::room},
    EventRow{"GLM", Direction::both, Handler::room},
    // away seats and rejoining
    EventRow{"AWAY", Direction::toClient, Handler::none},
    EventRow{"REJOIN", Direction::toClient, Handler::none},
    // dice anyone can check, and match records
    EventRow{"COMMIT", Direction::toClient, Handler::none},
    EventRow{"DSEED", Direction::both, Handler::room},
    EventRow{"MATCHEND", Direction::toClient, Handler::none},
    EventRow{"GMR", Direction::both, Handler::lobby},
    // friends and notifications
    EventRow{"GFI", Direction::toClient, Handler::none},
    EventRow{"SNTF", Direction::both, Handler::lobby},
    EventRow{"GN", Direction::both, Handler::lobby},
    EventRow{"DN", Direction::both, Handler::lobby},
    EventRow{"OFN", Direction::toClient, Handler::none},
};

// The row's position in kEvents, or kEvents.size() for a code that is not on the wire.
constexpr std::size_t eventIndex(std::string_view code) {
    for (std::size_t i = 0; i < kEvents.size(); ++i) {
        if (kEvents[i].code == code) return i;
    }
    return kEvents.size();
}

// Who takes a request with this code; `none` when a client may not send it.
constexpr Handler handlerOf(std::string_view code) {
    const std::size_t i = eventIndex(code);
    return i < kEvents.size() ? kEvents[i].handler : Handler::none;
}

}  // namespace protocol
