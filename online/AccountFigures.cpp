#include "online/AccountFigures.h"

#include <rapidjson/document.h>

#include "app/GameController.h"
#include "online/JsonMember.h"

namespace online {

void adoptAccountFigures(GameController& account, const rapidjson::Value& data) {
    const auto take = [&data](const char* member, int& figure) {
        if (auto value = intMember(data, member)) figure = *value;
    };
    take("coins", account.coins);
    take("xp_points", account.xpPoints);
    take("level", account.level);
    // The two go together: a record with only one of them is not one to count from.
    if (hasMember(data, "total_match") && hasMember(data, "total_win")) {
        take("total_match", account.totalMatch);
        take("total_win", account.totalWin);
    }
    take("total_lose", account.totalLose);
    take("player_match_2", account.playerMatch2);
    take("player_match_3", account.playerMatch3);
    take("player_match_4", account.playerMatch4);
}

}  // namespace online
