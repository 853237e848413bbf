#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>

// Who moves for a seat. `None` is a seat no setup has typed yet (a fresh controller, or no
// type given on the command line).
enum class SeatType { None, PlaySelf, PlayAi, PlayOpponent };

// The seat type's name as the game writes it ("PLAY_SELF", "PLAY_AI", "PLAY_OPPONENT"; empty
// for `None`), and back. Only text that is stored, logged or read goes through these; the game
// itself compares the enum.
std::string_view seatTypeName(SeatType type);
std::optional<SeatType> seatTypeFromName(std::string_view name);

// Writes the name, so that logs and test failures read "PLAY_AI" rather than a number.
std::ostream& operator<<(std::ostream& out, SeatType type);
