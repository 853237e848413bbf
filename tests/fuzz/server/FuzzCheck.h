#pragma once

#include <cstdlib>

namespace fuzz {

// A broken invariant must stop the run loudly, like a sanitizer finding.
inline void check(bool condition) {
    if (!condition) std::abort();
}

// The key the envelope targets seal and open with; any 16 bytes do.
inline constexpr const char* kKey = "FuzzCipherKey016";

}  // namespace fuzz
