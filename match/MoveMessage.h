#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The three move messages an online match sends inside "SM" and reads back from "PT": a flat
// JSON object of string members, written without spaces with its members in alphabetical order.
//   roll:           "rnd", "uno", "x", "y"
//   evaluated roll: "rnd", "rx"
//   pick:           "TP"
namespace movemessage {

using Fields = std::map<std::string, std::string>;

std::string write(const Fields& fields);
// Nothing when the text is not such an object; members of other types are skipped.
std::optional<Fields> read(std::string_view text);
// The decimal number at the start of a member ("3", "-1", "12abc" gives 12); 0 when absent.
int number(const Fields& fields, const std::string& name);
bool has(const Fields& fields, const std::string& name);

}  // namespace movemessage
