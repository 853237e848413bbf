/*
 * Turns sealed text into requests, reads loosely typed JSON fields, and seals outgoing events. An
 * incoming frame is opened, checked for depth, parsed and accepted only as an object with a string
 * "en"; a failure at any step yields nullopt. The field readers then work on the parsed data and
 * answer a missing member or a non-object with an empty result, so callers can read without
 * checking first.
 */
#include "server/game/Wire.h"

#include <charconv>

#include "protocol/Envelope.h"
#include "protocol/JsonReader.h"

namespace server {
namespace {

// One static null, so that data() can return a reference that outlives the call.
const rapidjson::Value& nullValue() {
    static const rapidjson::Value kNull;
    return kNull;
}

}  // namespace

// The reference points into the shared envelope and is good only while something still holds that
// envelope.
const rapidjson::Value& Request::data() const {
    if (!envelope || !envelope->IsObject()) return nullValue();
    auto it = envelope->FindMember("data");
    return it == envelope->MemberEnd() ? nullValue() : it->value;
}

std::optional<rapidjson::Document> parseBounded(std::string_view text) {
    // RapidJSON's own parser recurses without a bound; the strict reader checks the nesting
    // first so that a hostile frame cannot exhaust the stack.
    protocol::JsonReader reader(text);
    // The atEnd test also rejects text left over after the first value.
    if (!reader.skipValue() || !reader.atEnd()) return std::nullopt;
    rapidjson::Document document;
    // The length is passed because a string_view need not end in a NUL.
    document.Parse(text.data(), text.size());
    if (document.HasParseError()) return std::nullopt;
    return document;
}

std::optional<Request> openRequest(std::string_view sealed, std::string_view cipherKey) {
    std::optional<std::string> plain = protocol::openEnvelope(sealed, cipherKey);
    if (!plain) return std::nullopt;
    std::optional<rapidjson::Document> document = parseBounded(*plain);
    if (!document || !document->IsObject()) return std::nullopt;
    const rapidjson::Document& fields = *document;
    auto code = fields.FindMember("en");
    if (code == fields.MemberEnd() || !code->value.IsString()) return std::nullopt;
    Request request;
    // Copied before the document is moved below, as `code` and `fields` both refer to it.
    request.code.assign(code->value.GetString(), code->value.GetStringLength());
    request.envelope = std::make_shared<const rapidjson::Document>(std::move(*document));
    return request;
}

bool hasField(const rapidjson::Value& object, const char* key) {
    return object.IsObject() && object.HasMember(key);
}

std::string textField(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return {};
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return {};
    const rapidjson::Value& v = it->value;
    if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
    // Tried before the general number case, so that large integers do not lose digits through a
    // double.
    if (v.IsInt64()) return std::to_string(v.GetInt64());
    if (v.IsBool()) return v.GetBool() ? "true" : "false";
    if (v.IsNumber()) {
        // Beyond the 64-bit range the cast is undefined: such a number is no usable field.
        const double d = v.GetDouble();
        // Written as a negated range so that a NaN would fail it too. Within the range the
        // fraction is cut off: 2.9 reads as "2".
        if (!(d > -9.2e18 && d < 9.2e18)) return {};
        return std::to_string(static_cast<std::int64_t>(d));
    }
    return {};
}

bool flagField(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return false;
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return false;
    if (it->value.IsBool()) return it->value.GetBool();
    // Numbers go through their text form, so 1 is true and 2 is false. The match is exact: "TRUE"
    // is false.
    const std::string text = textField(object, key);
    return text == "true" || text == "1";
}

const rapidjson::Value* objectField(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsObject()) return nullptr;
    return &it->value;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    // At most 19 characters, sign included. That still admits 9999999999999999999, which
    // from_chars then reports as out of range.
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus but no plus. A lone "+" leaves nothing to parse and fails.
    if (*first == '+') ++first;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

std::optional<std::int64_t> integerField(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return std::nullopt;
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return std::nullopt;
    const rapidjson::Value& v = it->value;
    if (v.IsInt64()) return v.GetInt64();
    if (v.IsDouble()) {
        const double d = v.GetDouble();
        // The range first: casting a double beyond it is undefined.
        if (!(d <= 9e15 && d >= -9e15) || d != static_cast<double>(static_cast<std::int64_t>(d))) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(d);
    }
    if (v.IsString()) return parseInteger(std::string_view(v.GetString(), v.GetStringLength()));
    return std::nullopt;
}

// "err" is present in every event, false included. The result is shared and constant, so one
// sealed text can serve many connections.
std::shared_ptr<const std::string> sealEvent(std::string_view cipherKey, std::string_view code,
                                             const picojson::value& data, bool err,
                                             std::string_view msg) {
    picojson::object envelope;
    envelope["en"] = picojson::value(std::string(code));
    envelope["err"] = picojson::value(err);
    envelope["data"] = data;
    if (!msg.empty()) envelope["msg"] = picojson::value(std::string(msg));
    return std::make_shared<const std::string>(
        protocol::sealEnvelope(picojson::value(envelope).serialize(), cipherKey));
}

}  // namespace server
