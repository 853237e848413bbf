// The match setup of a rejoin that starts from the menus, taken from the server's push: the
// same push the match scene adopts when its own connection comes back.
#include "online/RejoinedMatch.h"

#include <rapidjson/document.h>

#include "app/GameController.h"
#include "online/JsonMember.h"
#include "online/SEngineIO.h"

namespace online {

std::optional<int> prepareRejoinedMatch(GameController& setup, int err,
                                        const rapidjson::Value& document) {
    const rapidjson::Value* data = findMember(document, "data");
    if (err != 0 || data == nullptr || !data->IsObject()) return std::nullopt;
    if (intMember(*data, "gs").value_or(0) != 1) return std::nullopt;  // it ended meanwhile
    const rapidjson::Value* seats = findMember(*data, "seats");
    if (seats == nullptr || !seats->IsArray() || seats->Size() != 4) return std::nullopt;
    SEngineIO& io = *SEngineIO::getInstance();
    const int ownSeat = io.getLocalUserInfo(io.getUserID()).seatNo;
    if (ownSeat < 1 || ownSeat > 4) return std::nullopt;

    std::array<bool, 4> inPlay{};
    int players = 0;
    for (rapidjson::SizeType seat = 0; seat < 4; ++seat) {
        const rapidjson::Value& entry = (*seats)[seat];
        if (!entry.IsObject()) return std::nullopt;
        inPlay[seat] = intMember(entry, "inPlay").value_or(0) != 0;
        if (inPlay[seat]) ++players;
    }
    if (players < 2) return std::nullopt;
    setup.isOnline = true;
    setup.noOfColorSelected = inPlay;
    setup.playerCount = players;
    setup.matchFee = intMember(*data, "fee").value_or(0);
    // Only a room made with a code has an owner.
    setup.isPrivateRoom = !io.currentRoom().roomOwnerID.empty();
    io.holdRejoin(document);
    if (!setup.isPrivateRoom) return 0;
    return ownSeat == 1 ? 4 : 5;
}

}  // namespace online
