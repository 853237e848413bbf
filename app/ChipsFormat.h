#pragma once

#include <string>

// Every coin amount the game shows: Indian digit grouping, and lakh (" L") and crore (" Cr")
// short forms cut (never rounded) to two decimals when fullDigits is false.
std::string getChipsFormat(bool fullDigits, int amount);
