#pragma once

#include <rapidjson/fwd.h>

#include <optional>

class GameController;

// A "REJOIN" that reaches the start menu or the lobby: a copy of the game that was closed or
// killed signs up again while the server still holds its seat.
namespace online {

// Fills the match setup from the push (online, the seats in play, the fee, a private room or
// not) and holds the push for the match scene, which rebuilds the board from it. Returns the
// match scene's mode to open (0 a public table, 4 the private room's owner, 5 a guest of it),
// or nothing when the push names no running match of this user.
std::optional<int> prepareRejoinedMatch(GameController& setup, int err,
                                        const rapidjson::Value& document);

}  // namespace online
