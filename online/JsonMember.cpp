/*
 * Looks up one member of a JSON object and checks its type before reading it. The other functions
 * all go through findMember, so a value that is not an object simply has no members. Numbers come
 * back as optionals, which keeps absent apart from 0; text and flags fall back to empty and false.
 */
#include "online/JsonMember.h"

namespace online {

const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name) {
    // FindMember may only be called on an object.
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A member holding null still counts as present.
bool hasMember(const rapidjson::Value& object, const char* name) {
    return findMember(object, name) != nullptr;
}

std::string stringMember(const rapidjson::Value& object, const char* name) {
    const auto* value = findMember(object, name);
    if (!value || !value->IsString()) return {};
    return {value->GetString(), value->GetStringLength()};
}

bool boolMember(const rapidjson::Value& object, const char* name) {
    const auto* value = findMember(object, name);
    return value && value->IsBool() && value->GetBool();
}

std::optional<int> intMember(const rapidjson::Value& object, const char* name) {
    const auto* value = findMember(object, name);
    // A fraction, or a whole number outside int such as 3000000000, reads as absent.
    if (!value || !value->IsInt()) return std::nullopt;
    return value->GetInt();
}

std::optional<double> doubleMember(const rapidjson::Value& object, const char* name) {
    const auto* value = findMember(object, name);
    // Whole numbers pass too, so 30 reads as 30.0.
    if (!value || !value->IsNumber()) return std::nullopt;
    return value->GetDouble();
}

}  // namespace online
