#pragma once

#include <string>

#include "engine/net/SocketIOEnd.h"

namespace engine {

// What the I/O thread hands the main thread.
struct SocketIONotice {
    enum class Kind { Connect, Event, Disconnect, Close, Error };
    Kind kind = Kind::Event;
    std::string name;                     // the event's name
    std::string text;                     // the event's argument, or the error's message
    SocketIOEnd end = SocketIOEnd::None;  // of Close and Error
};

}  // namespace engine
