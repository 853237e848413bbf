/*
 * Maps the way a socket connection ended to a sentence for the player, or to an empty string when
 * there is no problem to report.
 */
#include "online/ConnectionProblem.h"

namespace online {

std::string connectionProblemText(engine::SocketIOEnd end) {
    using engine::SocketIOEnd;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a new end is added; until it gets a case, it yields the empty text.
    switch (end) {
        case SocketIOEnd::Unreachable:
            return "The game server cannot be reached.";
        case SocketIOEnd::TimedOut:
            return "The game server did not answer in time.";
        case SocketIOEnd::Refused:
            return "The game server refused the connection.";
        case SocketIOEnd::Insecure:
            return "The game server's certificate was not accepted.";
        case SocketIOEnd::BadAnswer:
            return "The game server's answer could not be read.";
        case SocketIOEnd::TooLarge:
            return "The game server sent a message too large to read.";
        case SocketIOEnd::Closed:
            return "The game server closed the connection.";
        case SocketIOEnd::Silent:
            return "The game server stopped answering.";
        case SocketIOEnd::Lost:
            return "The connection to the game server was lost.";
        // These two ends carry no message, so a caller can test for an empty text before showing
        // anything.
        case SocketIOEnd::None:
        case SocketIOEnd::Disconnected:
            break;
    }
    return {};
}

}  // namespace online
