#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A broken invariant must stop the run loudly, like a sanitizer finding.
inline void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace fuzz
