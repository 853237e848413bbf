// The JSON of a request once it has been deciphered: sealed here with the shared key so that
// every input reaches the parser and the field readers the game's handlers use.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "protocol/Envelope.h"
#include "server/game/Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)server::parseBounded(text);
    const std::string sealed = protocol::sealEnvelope(text, fuzz::kKey);
    const auto request = server::openRequest(sealed, fuzz::kKey);
    if (!request) return 0;
    fuzz::check(!request->code.empty() || request->envelope->HasMember("en"));
    const rapidjson::Value& fields = request->data();
    if (!fields.IsObject()) return 0;
    for (auto it = fields.MemberBegin(); it != fields.MemberEnd(); ++it) {
        const char* key = it->name.GetString();
        (void)server::textField(fields, key);
        (void)server::flagField(fields, key);
        (void)server::integerField(fields, key);
        if (it->value.IsString()) (void)server::parseInteger(it->value.GetString());
    }
    return 0;
}
