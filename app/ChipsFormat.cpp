/*
 * Prints the amount as plain digits first and then cuts that text by its length, so no arithmetic
 * touches the value and the short forms simply drop the digits they do not show.
 */
#include "app/ChipsFormat.h"

#include <cstdio>

std::string getChipsFormat(bool fullDigits, int amount) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", amount);
    const std::string s = buffer;
    auto part = [&s](size_t at, size_t count) { return s.substr(at, count); };

    switch (s.size()) {
        case 1:
        case 2:
        case 3:
            // Up to three digits need no separator, and up to five digits fullDigits makes no
            // difference.
            return s;
        case 4:
            return part(0, 1) + "," + part(1, 3);
        case 5:
            return part(0, 2) + "," + part(2, 3);
        case 6:
            // 123456 becomes "1,23,456" in full or "1.23 L" in short form.
            return fullDigits ? part(0, 1) + "," + part(1, 2) + "," + part(3, 3)
                              : part(0, 1) + "." + part(1, 2) + " L";
        case 7:
            // 1234567 becomes "12,34,567" or "12.34 L".
            return fullDigits ? part(0, 2) + "," + part(2, 2) + "," + part(4, 3)
                              : part(0, 2) + "." + part(2, 2) + " L";
        case 8:
            // 12345678 becomes "1,23,45,678" or "1.23 Cr".
            return fullDigits ? part(0, 1) + "," + part(1, 2) + "," + part(3, 2) + "," + part(5, 3)
                              : part(0, 1) + "." + part(1, 2) + " Cr";
        default:
            // Nine digits: 123456789 becomes "12,34,56,789" or "12.34 Cr".
            return fullDigits ? part(0, 2) + "," + part(2, 2) + "," + part(4, 2) + "," + s.substr(6)
                              : part(0, 2) + "." + part(2, 2) + " Cr";
    }
}
