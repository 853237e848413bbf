#include "frontend/MoreGamesFeed.h"

#include <rapidjson/document.h>

#include "protocol/JsonReader.h"

namespace {

std::optional<std::string> stringMember(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) return std::nullopt;
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

std::optional<MoreGamesFeed> parseMoreGamesFeed(std::string_view body) {
    // The feed comes over plain HTTP from anyone on the way; RapidJSON's parser and its values
    // recurse once per nesting level, so the depth is checked before they see the text.
    protocol::JsonReader check(body);
    if (!check.skipValue() || !check.atEnd()) return std::nullopt;
    rapidjson::Document document;
    document.Parse(body.data(), body.size());
    if (document.HasParseError() || !document.IsObject()) return std::nullopt;

    MoreGamesFeed feed;
    auto visible = document.FindMember("isMoreGamesVisible");
    if (visible != document.MemberEnd() && visible->value.IsBool())
        feed.isMoreGamesVisible = visible->value.GetBool();

    auto list = document.FindMember("appList");
    if (list == document.MemberEnd() || !list->value.IsArray()) return feed;
    for (const auto& element : list->value.GetArray()) {
        if (!element.IsObject()) continue;
        auto shown = element.FindMember("isVisible");
        if (shown == element.MemberEnd() || !shown->value.IsBool() || !shown->value.GetBool())
            continue;
        feed.visibleApps.push_back(
            {stringMember(element, "appUrl"), stringMember(element, "imageUrl")});
    }
    return feed;
}
