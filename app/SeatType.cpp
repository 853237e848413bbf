/*
 * Converts seat types to text and back by walking one small table, so both directions agree.
 * Unknown text gives nullopt.
 */
#include "app/SeatType.h"

#include <array>
#include <ostream>
#include <utility>

namespace {

constexpr std::array<std::pair<SeatType, std::string_view>, 3> kNames{{
    {SeatType::PlaySelf, "PLAY_SELF"},
    {SeatType::PlayAi, "PLAY_AI"},
    {SeatType::PlayOpponent, "PLAY_OPPONENT"},
}};

}  // namespace

std::string_view seatTypeName(SeatType type) {
    for (const auto& [value, name] : kNames)
        if (value == type) return name;
    return {};
}

std::optional<SeatType> seatTypeFromName(std::string_view name) {
    for (const auto& [value, text] : kNames)
        if (text == name) return value;
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, SeatType type) {
    // None has no row in the table, so its name would print as nothing.
    if (type == SeatType::None) return out << "no seat type";
    return out << seatTypeName(type);
}
