#pragma once

#include <string>
#include <vector>

namespace platform {

// One call that reached the desktop bridge, with its arguments as text.
struct BridgeCall {
    std::string operation;
    std::vector<std::string> arguments;

    bool operator==(const BridgeCall&) const = default;
};

}  // namespace platform
