#pragma once

#include <rapidjson/fwd.h>

class GameController;

namespace online {

// Takes the server's figures of the user's own record ("GUI" data) into the account: coins,
// level, experience and the match counts; a member the record lacks leaves its figure as it was.
void adoptAccountFigures(GameController& account, const rapidjson::Value& data);

}  // namespace online
