#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// {"en":"<eventCode>","data":<dataJson>}; both are inserted verbatim, so the caller passes an
// event code that needs no escaping and serialized JSON.
std::string makeEnvelope(std::string_view eventCode, std::string_view dataJson);

// Base64 of the XXTEA framing of the envelope text; empty when the key is not 16 bytes.
std::string sealEnvelope(std::string_view envelopeText, std::string_view key16);

// The envelope text back; nullopt when the Base64 or the cipher framing does not check out.
std::optional<std::string> openEnvelope(std::string_view sealedText, std::string_view key16);

}  // namespace protocol
