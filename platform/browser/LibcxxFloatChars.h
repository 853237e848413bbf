#pragma once

// The browser's C++ library (emscripten 3.1's libc++) has std::from_chars and std::to_chars for
// integers only; the engine reads and writes floating-point numbers with them. These give the
// same results: the whole text must be a number to be read, and a written number is the
// shortest text that reads back as the same value.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace quadrazo_browser {

template <class Number>
std::from_chars_result readFloat(const char* first, const char* last, Number& value) {
    // strtod accepts what from_chars refuses: leading spaces, a '+', hexadecimal, "inf".
    if (first == last || *first == ' ' || *first == '+' || *first == '\t') {
        return {first, std::errc::invalid_argument};
    }
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    const std::size_t used = static_cast<std::size_t>(end - text.c_str());
    if (used == 0 || text.find_first_of("xXpP") < used) return {first, std::errc::invalid_argument};
    if (errno == ERANGE ||
        (std::isfinite(read) && std::abs(read) > double(std::numeric_limits<Number>::max())))
        return {first + used, std::errc::result_out_of_range};
    value = static_cast<Number>(read);
    return {first + used, std::errc()};
}

template <class Number>
std::to_chars_result writeFloat(char* first, char* last, Number value) {
    char text[64];
    int length = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (static_cast<Number>(std::strtod(text, nullptr)) == value) break;
    }
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, std::errc()};
}

}  // namespace quadrazo_browser

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return quadrazo_browser::readFloat(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return quadrazo_browser::readFloat(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return quadrazo_browser::writeFloat(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return quadrazo_browser::writeFloat(first, last, value);
}

}  // namespace std
