// In-room messages and game control.
#include "online/JsonMember.h"
#include "online/SEngineIO.h"
#include "online/SlotCall.h"

namespace {

// Position of an event code in the "SENDCHAT", "SENDMSG", "SENDOPER" family, with or without
// the "D" of the confirmations.
int messageKind(const std::string& code) {
    if (code.rfind("SENDCHAT", 0) == 0) return 0;
    if (code.rfind("SENDMSG", 0) == 0) return 1;
    return 2;
}

}  // namespace

void SEngineIO::sendEventCall(int err, const std::string& code, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data || !online::hasMember(*data, "msg") || !online::hasMember(*data, "type")) return;
    const std::string type = online::stringMember(*data, "type");
    std::function<void(int)>* slots[2][3] = {
        {&onSendChatDone, &onSendMsgDone, &onSendOperDone},
        {&onSendPrivateChatDone, &onSendPrivateMsgDone, &onSendPrivateOperDone}};
    const int row = type == "NORMAL" ? 0 : type == "PRIVATE" ? 1 : -1;
    if (row < 0) return;
    auto& slot = *slots[row][messageKind(code)];
    online::callSlot(slot, err);
}

void SEngineIO::reciveEventCall(int err, const std::string& code, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data || !online::hasMember(*data, "msg") || !online::hasMember(*data, "type")) return;
    const std::string type = online::stringMember(*data, "type");
    std::function<void(int, userInfo, std::string)>* slots[2][3] = {
        {&onChatRecive, &onMsgRecive, &onOperRecive},
        {&onPrivateChatRecive, &onPrivateMsgRecive, &onPrivateOperRecive}};
    const int row = type == "NORMAL" ? 0 : type == "PRIVATE" ? 1 : -1;
    if (row < 0) return;
    auto& slot = *slots[row][messageKind(code)];
    online::callSlot(slot, err, getLocalUserInfo(online::stringMember(*data, "senderId")),
                     online::stringMember(*data, "msg"));
}

// Moves ("PT"), pack flags ("PACK") and the move history ("GLM") are read together with the
// move requests; until then they reach nobody.
void SEngineIO::sendMoveEventCall(int, const Document&) {}
void SEngineIO::userPackEventCall(int, const Document&) {}
void SEngineIO::getLastMovesEventCall(int, const Document&) {}

void SEngineIO::startGameEventCall(int err, const Document& document) {
    online::callSlot(onStartGame, err, online::stringMember(document, "msg"));
}

void SEngineIO::gameStartEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data) return;
    online::callSlot(onGameStart, err, online::doubleMember(*data, "timeToStart").value_or(0.0));
}

void SEngineIO::stopGameEventCall(int err, const Document& document) {
    if (online::hasMember(document, "data")) online::callSlot(onStopGame, err);
}
