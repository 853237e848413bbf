/*
 * Builds the event envelope as JSON text and wraps it for transport: encryption first, then
 * Base64, with opening undoing the two in reverse order.
 */
#include "protocol/Envelope.h"

#include "protocol/Base64.h"
#include "protocol/Xxtea.h"

namespace protocol {

std::string makeEnvelope(std::string_view eventCode, std::string_view dataJson) {
    std::string out;
    out.reserve(eventCode.size() + dataJson.size() + 16);
    out += "{\"en\":\"";
    out += eventCode;
    out += "\",\"data\":";
    out += dataJson;
    out += '}';
    return out;
}

// The cipher returns nothing for a wrong key length or empty text, and that encodes to an empty
// string.
std::string sealEnvelope(std::string_view envelopeText, std::string_view key16) {
    return base64Encode(xxteaEncrypt(envelopeText, key16));
}

std::optional<std::string> openEnvelope(std::string_view sealedText, std::string_view key16) {
    const auto cipher = base64Decode(sealedText);
    if (!cipher) return std::nullopt;
    return xxteaDecrypt(*cipher, key16);
}

}  // namespace protocol
