#pragma once

namespace engine {

// Why a Socket.IO connection ended, so that a game can tell its player what happened.
enum class SocketIOEnd {
    None,          // still running
    Unreachable,   // no host of that name, or nothing listens there
    TimedOut,      // no Socket.IO CONNECT within the connect timeout
    Refused,       // the server refused the namespace
    Insecure,      // the certificates or the TLS handshake failed
    BadAnswer,     // the handshake or the open packet could not be read
    TooLarge,      // a frame over the client's limit
    Closed,        // the server closed the socket or ended the session
    Silent,        // the server's heartbeat stopped
    Lost,          // the network failed under a running connection
    Disconnected,  // the client itself ended it
};

}  // namespace engine
