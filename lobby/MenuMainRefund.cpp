// A match lost with the server is refunded when the server stopped during it: the lobby tells
// the player once its own record shows the fee back on the balance.
#include <cstdio>

#include "app/ChipsFormat.h"
#include "app/GameController.h"
#include "app/RunningMatch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "lobby/MenuMain.h"
#include "online/JsonMember.h"

void MenuMain::tellRefundedFee(int err, const rapidjson::Value& document) {
    if (err != 0 || roomNoticeLayer == nullptr || roomNoticeLabel == nullptr) return;
    const auto* data = online::findMember(document, "data");
    GameController* gc = GameController::getInstance();
    if (data == nullptr || online::stringMember(*data, "_id") != gc->getStringForKey("userID", ""))
        return;
    const auto fee = runningmatch::refundedFee(*gc);
    if (!fee) return;
    char text[160];
    std::snprintf(text, sizeof text,
                  "The match was called off when the server stopped: your fee of %s came back.",
                  getChipsFormat(false, *fee).c_str());
    roomNoticeLabel->setString(text);
    isRoomNoticeShown = true;
    roomNoticeLayer->setVisible(true);
}
