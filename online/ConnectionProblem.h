#pragma once

#include <string>

#include "engine/net/SocketIOEnd.h"

namespace online {

// One line for the player on why the connection to the game server ended; empty when the game
// ended it itself or it has not ended.
std::string connectionProblemText(engine::SocketIOEnd end);

}  // namespace online
