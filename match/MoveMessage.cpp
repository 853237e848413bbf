/*
 * Converts move messages between a name-to-text map and JSON. Writing goes through picojson, while
 * reading steps through the text and returns nothing at the first part that does not fit, so
 * callers never get half a message. has tells an absent member from one that number reads as 0.
 */
#include "match/MoveMessage.h"

#include <picojson.h>

#include <charconv>

#include "protocol/JsonReader.h"

namespace movemessage {

std::string write(const Fields& fields) {
    picojson::object object;
    for (const auto& [name, value] : fields) object[name] = picojson::value(value);
    return picojson::value(object).serialize();
}

std::optional<Fields> read(std::string_view text) {
    protocol::JsonReader reader(text);
    Fields fields;
    if (!reader.consume('{')) return std::nullopt;
    // The loop below needs a name straight away, so an empty object is answered here.
    if (reader.consume('}')) return reader.atEnd() ? std::optional<Fields>(fields) : std::nullopt;
    do {
        auto name = reader.readString();
        if (!name || !reader.consume(':')) return std::nullopt;
        if (reader.peek() == '"') {
            auto value = reader.readString();
            if (!value) return std::nullopt;
            // When a name comes twice, the later text wins.
            fields[*name] = std::move(*value);
        } else if (!reader.skipValue()) {
            return std::nullopt;
        }
    } while (reader.consume(','));
    if (!reader.consume('}') || !reader.atEnd()) return std::nullopt;
    return fields;
}

int number(const Fields& fields, const std::string& name) {
    const auto it = fields.find(name);
    if (it == fields.end()) return 0;
    std::string_view text = it->second;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // from_chars accepts a minus but not a plus, so "+5" has to become "5" first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    // On text without digits, or a number too big for int, value keeps its 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool has(const Fields& fields, const std::string& name) { return fields.count(name) != 0; }

}  // namespace movemessage
