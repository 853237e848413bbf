#pragma once

#include <chrono>
#include <cstddef>

namespace engine {

// Bounds applied to each connection when it starts.
struct SocketIOSettings {
    // A larger incoming frame closes the connection instead of filling memory.
    std::size_t maxFrameBytes = 1024 * 1024;
    // From connect() until the server's Socket.IO CONNECT arrives.
    std::chrono::milliseconds connectTimeout{10'000};
};

}  // namespace engine
