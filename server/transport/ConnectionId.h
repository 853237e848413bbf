#pragma once

#include <cstdint>

namespace server {

// One Socket.IO client session, unique for the life of the process; 0 is never used.
using ConnectionId = std::uint64_t;

}  // namespace server
