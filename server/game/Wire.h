#pragma once

#include <picojson.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The envelope as the game server reads and writes it: {"en", "data"} in, {"en", "err", "data",
// "msg"} out, each sealed with the shared cipher.

namespace server {

// A decoded request: the event code and its whole parsed envelope.
struct Request {
    std::string code;
    std::shared_ptr<const rapidjson::Document> envelope;
    // The "data" member, or a null value when it is missing.
    const rapidjson::Value& data() const;
};

// nullopt when the text does not decode, decrypt or parse, is nested too deeply, is not an
// object, or has no string "en".
std::optional<Request> openRequest(std::string_view sealed, std::string_view cipherKey);

// JSON text that passed the depth-bounded check, parsed; nullopt otherwise.
std::optional<rapidjson::Document> parseBounded(std::string_view text);

// The client sends flags and numbers as strings; these read either form. A missing member reads
// as empty, false or nullopt.
std::string textField(const rapidjson::Value& object, const char* key);
bool hasField(const rapidjson::Value& object, const char* key);
bool flagField(const rapidjson::Value& object, const char* key);
std::optional<std::int64_t> integerField(const rapidjson::Value& object, const char* key);
// A member that is itself an object; nullptr when missing or of another type.
const rapidjson::Value* objectField(const rapidjson::Value& object, const char* key);
// A whole decimal number (optional sign), nothing else.
std::optional<std::int64_t> parseInteger(std::string_view text);

// One sealed "res" argument, ready for Outbox::send / sendMany. `msg` is the top-level text;
// omitted when empty.
std::shared_ptr<const std::string> sealEvent(std::string_view cipherKey, std::string_view code,
                                             const picojson::value& data, bool err = false,
                                             std::string_view msg = {});

// Builders for the answers.
using JsonObject = picojson::object;
inline picojson::value jsonNumber(std::int64_t n) {
    return picojson::value(static_cast<double>(n));
}
inline picojson::value jsonText(std::string text) { return picojson::value(std::move(text)); }
inline picojson::value jsonFlag(bool b) { return picojson::value(b); }

}  // namespace server
