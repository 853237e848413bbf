// The server's answers as the game reads them: the depth bounded first, then the DOM parsed and
// every record reader applied to the whole document and to each member.
#include <rapidjson/document.h>

#include "FuzzInput.h"
#include "online/OnlineRecordReader.h"
#include "protocol/JsonReader.h"

namespace {

void readAll(const rapidjson::Value& value) {
    const SEngineIO::userInfo mover = online::readUserInfo(value);
    SEngineIO::roomInfo room;
    online::readRoomInfo(value, room);
    (void)online::readProperties(value);
    (void)online::readUserData(value);
    (void)online::readNotificationData(value);
    (void)online::readLastMoveData(value, mover);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    protocol::JsonReader check(input);
    if (!check.skipValue() || !check.atEnd()) return 0;
    rapidjson::Document document;
    document.Parse(input.data(), input.size());
    // The DOM parser refuses a little more (numbers beyond a double), as the game does too.
    if (document.HasParseError()) return 0;
    readAll(document);
    if (document.IsObject()) {
        for (const auto& member : document.GetObject()) readAll(member.value);
    } else if (document.IsArray()) {
        for (const auto& item : document.GetArray()) readAll(item);
    }
    return 0;
}
