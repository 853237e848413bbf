#pragma once

#include <cstddef>
#include <string>

#include "server/game/GameClock.h"

namespace server {

// Bytes from the operating system's cryptographic source (getrandom).
void secureRandomBytes(void* out, std::size_t size);
// A uniform integer 0 .. bound-1 from that source (bound >= 1).
unsigned secureBelow(unsigned bound);

// Ids of accounts, rooms and pots: 24 lower-case hex characters.
std::string newId();
// `length` characters of capital letters and digits.
std::string randomCodeCharacters(std::size_t length);

}  // namespace server
