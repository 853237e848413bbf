/*
 * Writes and reads Engine.IO text frames and the JSON handshake carried by the open packet. The
 * frame functions only add or strip the type digit, leaving the payload uninterpreted. The
 * handshake is written by plain concatenation with escaped strings, and read key by key through
 * JsonReader, where the first failure abandons the whole decode. A caller decodes the frame first
 * and hands its payload to the handshake decoder.
 */
#include "protocol/EngineIoPacket.h"

#include "protocol/JsonReader.h"
#include "protocol/JsonString.h"

namespace protocol {
namespace {

constexpr std::uint64_t kMaxTimerMs = 0x7FFFFFFFu;  // what a JavaScript timer accepts
constexpr std::uint64_t kMaxSafeInteger = (std::uint64_t(1) << 53) - 1;

// The empty array is taken before the loop because the loop demands a string on each pass; that
// also makes a trailing comma, as in ["a",], fail.
std::optional<std::vector<std::string>> readStringArray(JsonReader& reader) {
    std::vector<std::string> items;
    if (!reader.consume('[')) return std::nullopt;
    if (reader.consume(']')) return items;
    do {
        auto item = reader.readString();
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    } while (reader.consume(','));
    if (!reader.consume(']')) return std::nullopt;
    return items;
}

}  // namespace

std::string encodeEngineIoPacket(EngineIoPacketType type, std::string_view payload) {
    std::string out;
    out.reserve(payload.size() + 1);
    // The enumerators' numeric order is the wire format: Message is 4 and becomes '4'. Reordering
    // them would change what is sent.
    out += char('0' + int(type));
    out += payload;
    return out;
}

std::optional<EngineIoPacket> decodeEngineIoPacket(std::string_view frame, std::size_t maxBytes) {
    // The empty check has to come first, since the next line reads frame[0].
    if (frame.empty() || frame.size() > maxBytes) return std::nullopt;
    if (frame[0] < '0' || frame[0] > '6') return std::nullopt;
    return EngineIoPacket{EngineIoPacketType(frame[0] - '0'), std::string(frame.substr(1))};
}

std::string encodeEngineIoOpen(const EngineIoOpen& open) {
    std::string out = "0{\"sid\":";
    appendJsonString(out, open.sid);
    out += ",\"upgrades\":[";
    for (std::size_t i = 0; i < open.upgrades.size(); ++i) {
        if (i > 0) out += ',';
        appendJsonString(out, open.upgrades[i]);
    }
    out += "],\"pingInterval\":" + std::to_string(open.pingIntervalMs);
    out += ",\"pingTimeout\":" + std::to_string(open.pingTimeoutMs);
    if (open.maxPayload) out += ",\"maxPayload\":" + std::to_string(*open.maxPayload);
    out += '}';
    return out;
}

std::optional<EngineIoOpen> decodeEngineIoOpen(std::string_view json) {
    JsonReader reader(json);
    EngineIoOpen open;
    bool haveSid = false, haveInterval = false, haveTimeout = false, haveUpgrades = false;
    if (!reader.consume('{')) return std::nullopt;
    // An empty object passes here and is refused at the end for lacking the required keys.
    if (!reader.consume('}')) {
        do {
            const auto key = reader.readString();
            if (!key || !reader.consume(':')) return std::nullopt;
            bool ok = true;
            if (*key == "sid") {
                auto sid = reader.readString();
                // The flag still holds its value from before this key, so a second "sid" fails
                // even when its value is valid.
                ok = sid && !haveSid;
                if (ok) open.sid = std::move(*sid);
                haveSid = true;
            } else if (*key == "pingInterval" || *key == "pingTimeout") {
                // One branch serves both timers: the reference picks the flag that belongs to the
                // key just read.
                bool& seen = *key == "pingInterval" ? haveInterval : haveTimeout;
                const auto ms = reader.readUnsigned(kMaxTimerMs);
                // The limit of 2^31-1 is applied while reading, so the later narrowing to 32 bits
                // loses nothing.
                ok = ms && !seen;
                if (ok)
                    (*key == "pingInterval" ? open.pingIntervalMs : open.pingTimeoutMs) =
                        std::uint32_t(*ms);
                seen = true;
            } else if (*key == "maxPayload") {
                const auto bytes = reader.readUnsigned(kMaxSafeInteger);
                // The optional itself records whether the key was seen, so no separate flag is
                // needed.
                ok = bytes && !open.maxPayload;
                if (ok) open.maxPayload = *bytes;
            } else if (*key == "upgrades") {
                auto upgrades = readStringArray(reader);
                ok = upgrades && !haveUpgrades;
                if (ok) open.upgrades = std::move(*upgrades);
                haveUpgrades = true;
            } else {
                ok = reader.skipValue();
            }
            if (!ok) return std::nullopt;
        } while (reader.consume(','));
        if (!reader.consume('}')) return std::nullopt;
    }
    // Text after the closing brace is refused too; haveUpgrades is not tested because that key may
    // be absent.
    if (!reader.atEnd() || !haveSid || !haveInterval || !haveTimeout) return std::nullopt;
    return open;
}

}  // namespace protocol
