/*
 * Takes the values out of a sign-up answer one key at a time and writes them straight into the
 * controller's fields. Single numbers are replaced only when the key yields an int, whereas the
 * bonus table and the room lists are emptied and refilled. Data that is not an object changes
 * nothing at all.
 */
#include "frontend/ServerConfiguration.h"

#include <rapidjson/document.h>

#include <optional>
#include <string>

#include "app/GameController.h"
#include "online/JsonMember.h"

namespace {

constexpr int kLastDailyBonusDay = 5;
constexpr int kDefaultXpWin = 10;
constexpr int kDefaultXpLose = 5;

void readInto(const rapidjson::Value& data, const char* key, int& field) {
    if (const std::optional<int> value = online::intMember(data, key)) field = *value;
}

// The old lists go first, so rooms from an earlier sign-up never mix with the new ones.
void readRooms(GameController& gc, const rapidjson::Value& rooms) {
    gc.roomNames.clear();
    gc.roomFeeCoins.clear();
    gc.roomWinCoins.clear();
    if (!rooms.IsArray()) return;  // null: no rooms at all
    for (const auto& room : rooms.GetArray()) {
        if (!room.IsObject()) continue;
        if (auto fee = online::intMember(room, "feeCoin")) gc.roomFeeCoins.push_back(*fee);
        if (auto win = online::intMember(room, "winCoin")) gc.roomWinCoins.push_back(*win);
        if (const auto* name = online::findMember(room, "roomName"); name && name->IsString())
            gc.roomNames.emplace_back(name->GetString(), name->GetStringLength());
    }
}

}  // namespace

void applyServerConfiguration(GameController& gc, const rapidjson::Value& data) {
    if (!data.IsObject()) return;
    gc.setStringForKey("userID", online::stringMember(data, "_id"));
    readInto(data, "VIDEO_BONUS_TIME", gc.videoBonusTime);
    readInto(data, "VIDEO_BONUS_COIN", gc.videoBonusCoin);
    // Only the upper end is limited: 7 becomes 5, 3 stays 3.
    if (auto day = online::intMember(data, "dbd"))
        gc.dailyBonusDay = *day <= kLastDailyBonusDay ? *day : kLastDailyBonusDay;
    readInto(data, "fbBonus", gc.fbBonus);
    readInto(data, "NORMAL_MATCH_FEE", gc.normalMatchFee);

    static constexpr const char* kBonusDays[] = {"DAILY_BONUS_DAY_1", "DAILY_BONUS_DAY_2",
                                                 "DAILY_BONUS_DAY_3", "DAILY_BONUS_DAY_4",
                                                 "DAILY_BONUS_DAY_5"};
    // The table is cleared only if at least one day key is present; an answer without any keeps
    // the old coins.
    bool anyBonusDay = false;
    for (const char* key : kBonusDays) anyBonusDay = anyBonusDay || online::hasMember(data, key);
    if (anyBonusDay) {
        gc.dailyBonusCoins.clear();
        for (const char* key : kBonusDays)
            if (auto coins = online::intMember(data, key)) gc.dailyBonusCoins.push_back(*coins);
    }

    // Unlike the fields above, these do not keep an earlier value when the key is missing.
    gc.xpWin = online::intMember(data, "XP_WIN").value_or(kDefaultXpWin);
    gc.xpLose = online::intMember(data, "XP_LOSE").value_or(kDefaultXpLose);

    // A missing key keeps the known rooms, while a value that is present but not an array empties
    // them.
    if (const auto* rooms = online::findMember(data, "MATCH_ROOMS")) readRooms(gc, *rooms);
    // Runs for every answer that is an object, whatever keys it holds.
    gc.friendsList.clear();
}
