/*
 * Prints the float with to_chars and parses that text as a double; plain widening remains if
 * printing fails.
 */
#include "engine/core/ExactSeconds.h"

#include <charconv>

namespace engine {

double exactSeconds(float seconds) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, seconds);
    double value = seconds;
    if (written.ec == std::errc()) std::from_chars(text, written.ptr, value);
    return value;
}

}  // namespace engine
