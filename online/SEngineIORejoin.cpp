// Coming back to a running match after a lost connection: the server's "AWAY" and "REJOIN".
#include "engine/net/SocketIOClient.h"
#include "online/JsonMember.h"
#include "online/SEngineIO.h"
#include "online/SlotCall.h"

// True means only that a connection attempt was started. It is refused unless the state is 0, and
// a non-guest also needs stored login data.
bool SEngineIO::reconnect() {
    if (connectionState_ != 0) return false;
    if (!isGuest_ && login4_.empty()) return false;  // never signed in
    openConnection();
    return true;
}

void SEngineIO::seatAwayEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data || !data->IsObject()) return;
    const int seatNo = online::intMember(*data, "sno").value_or(0);
    if (seatNo < 1) return;
    online::callSlot(onSeatAway, err, seatNo, online::stringMember(*data, "id"),
                     online::intMember(*data, "away").value_or(0) != 0);
}

void SEngineIO::matchCalledOffEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data || !data->IsObject()) return;
    const std::int64_t fee = online::intMember(*data, "fee").value_or(0);
    // Dice are revealed on success only, and before the listener hears of the end.
    if (err == 0) revealDice(*data);
    online::callSlot(onMatchCalledOff, err, fee);
}

void SEngineIO::rejoinEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data || !data->IsObject()) return;
    const auto* room = online::findMember(*data, "room");
    if (err == 0 && room && room->IsObject()) {
        // The snapshot inside refreshes the room and its seats as a "CRI" answer would.
        Document snapshot;
        snapshot.SetObject();
        // AddMember takes its value over, and the incoming document is const, so a deep copy in
        // the snapshot's own allocator is needed.
        rapidjson::Value copy(*room, snapshot.GetAllocator());
        snapshot.AddMember("data", copy, snapshot.GetAllocator());
        // "REJOIN" matches no listener branch in callRoomEvent, so this only refreshes the lists;
        // onRejoinMatch below then finds them up to date.
        callRoomEvent(0, "REJOIN", snapshot);
        witnessRejoin(*data);
    }
    online::callSlot(onRejoinMatch, err, document);
}

// Keeps a deep copy that outlives the caller's document. A second call replaces the first.
void SEngineIO::holdRejoin(const rapidjson::Value& document) {
    heldRejoin_.CopyFrom(document, heldRejoin_.GetAllocator());
    rejoinHeld_ = true;
}

bool SEngineIO::takeHeldRejoin(Document& into) {
    if (!rejoinHeld_) return false;
    rejoinHeld_ = false;
    // Swap exchanges the allocators along with the values, so nothing is copied; the caller's old
    // content lands in heldRejoin_ and is dropped next.
    into.Swap(heldRejoin_);
    heldRejoin_.SetNull();
    return true;
}

void SEngineIO::dropConnection() {
    if (client_) client_->drop();
}
