#include "online/RequestData.h"

#include <cstdio>

namespace online {

picojson::value flagText(bool flag) {
    return picojson::value(std::string(flag ? "true" : "false"));
}

picojson::value numberText(int number) { return picojson::value(std::to_string(number)); }

picojson::value turnTimeText(double milliseconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0lf", milliseconds);
    return picojson::value(std::string(text));
}

std::string serializeRequest(const picojson::object& data) {
    // picojson keeps objects in a std::map, so the keys come out sorted.
    return picojson::value(data).serialize();
}

}  // namespace online
