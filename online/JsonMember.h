#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>

// Typed reads of one member of a server object. Server text is outside input: a missing member
// or one of another type reads as absent, never as a crash.
namespace online {

const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name);
bool hasMember(const rapidjson::Value& object, const char* name);
std::string stringMember(const rapidjson::Value& object, const char* name);
bool boolMember(const rapidjson::Value& object, const char* name);
std::optional<int> intMember(const rapidjson::Value& object, const char* name);
std::optional<double> doubleMember(const rapidjson::Value& object, const char* name);

}  // namespace online
