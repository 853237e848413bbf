#pragma once

#include <picojson.h>

#include <string>

// The data of a request as the server reads it: a JSON object written compactly with its keys
// in ascending byte order, flags as "true"/"false" and numbers as decimal text.
namespace online {

picojson::value flagText(bool flag);
picojson::value numberText(int number);
// Milliseconds without decimals.
picojson::value turnTimeText(double milliseconds);
std::string serializeRequest(const picojson::object& data);

}  // namespace online
