#pragma once

#include <chrono>
#include <cstddef>

namespace engine {

// Bounds applied to each request when it starts.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    // A larger body fails the request instead of filling memory.
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
    long maxRedirects = 5;
};

}  // namespace engine
