/*
 * Looks up users and seats in the lists that the room events maintain, and fetches the player's
 * match records. The request goes out through getMatchRecords, and matchRecordsEventCall turns the
 * answer into texts for the onMatchRecords listener.
 */
#include <picojson.h>

#include <algorithm>
#include <utility>

#include "online/JsonMember.h"
#include "online/MatchRecordReader.h"
#include "online/RequestData.h"
#include "online/SEngineIO.h"
#include "online/SlotCall.h"

SEngineIO::userInfo::userInfo(std::string userName, std::string userID, bool isSubscribe,
                              bool isJoin, bool lock, std::string uIP, std::string uPort,
                              int seatNo)
    : userName(std::move(userName)),
      userID(std::move(userID)),
      uIP(std::move(uIP)),
      uPort(std::move(uPort)),
      isSubscribe(isSubscribe),
      isJoin(isJoin),
      pack(true),
      lock(lock),
      seatNo(seatNo) {}

// Seats are searched before joined users, so a seated record wins if an id is in both. The result
// is a copy; changing it does not change the lists.
SEngineIO::userInfo SEngineIO::getLocalUserInfo(const std::string& id) const {
    for (const Seats* list : {&seatList_, &joinList_})
        for (const auto& user : *list)
            if (user.userID == id) return user;
    userInfo unknown;
    unknown.userID = id;
    return unknown;
}

int SEngineIO::getIndexAtVector(const Seats& list, int seatNo) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].seatNo == seatNo) return static_cast<int>(i);
    return -1;
}

void SEngineIO::getMatchRecords(int count) {
    picojson::object request;
    // A count of 50 is sent as "20" and 0 as "1".
    request["n"] = picojson::value(std::to_string(std::clamp(count, 1, 20)));
    emit("GMR", online::serializeRequest(request));
}

void SEngineIO::matchRecordsEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    const auto* matches = data ? online::findMember(*data, "matches") : nullptr;
    // Without "matches" the listener still runs, with an empty list.
    online::callSlot(onMatchRecords, err,
                     matches ? online::matchRecordTexts(*matches) : std::vector<std::string>{});
}
