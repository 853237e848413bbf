#pragma once

#include <rapidjson/fwd.h>

class GameController;

// Copies the economy that a successful sign-up answer carries ("data" of "SIGNUP") into the
// controller: the rooms, the bonus tables, the experience per result. Missing optional keys
// leave their fields as they were, except the experience points, which fall back to 10 and 5.
// Stores the account id as the setting "userID" and empties the friends list.
void applyServerConfiguration(GameController& gc, const rapidjson::Value& data);
