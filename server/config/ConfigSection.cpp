/*
 * Reads typed settings from one JSON object and records what was wrong with the first bad one.
 * Each reading method finds its value through member, which also notes the key as asked for; an
 * absent or refused value leaves the output as it was. Nested sections refer to the same error
 * slot, and once it is filled member finds nothing more. finish compares the object's members with
 * the noted keys, so it must follow all reads.
 */
#include "server/config/ConfigSection.h"

#include <sstream>

namespace server {

ConfigSection::ConfigSection(const rapidjson::Value* value, std::string path,
                             std::optional<ConfigError>& error)
    : value_(value), path_(std::move(path)), error_(error) {
    // A null object counts as absent. Any other value that is not an object is dropped after the
    // error, so FindMember is only used on objects.
    if (value_ != nullptr && value_->IsNull()) value_ = nullptr;
    if (value_ != nullptr && !value_->IsObject()) {
        fail(path_, "must be an object { ... }");
        value_ = nullptr;
    }
}

std::string ConfigSection::pathOf(std::string_view key) const {
    // The root has no path, so its settings are named "log_level" and not ".log_level".
    if (path_.empty()) return std::string(key);
    return path_ + "." + std::string(key);
}

void ConfigSection::fail(const std::string& setting, const std::string& problem) {
    // Later problems are dropped, so the first one is what gets reported.
    if (!error_) error_ = ConfigError{setting, problem};
}

const rapidjson::Value* ConfigSection::member(const char* key) {
    // Noted before the lookup, so that a key counts as known even when the object lacks it.
    asked_.insert(key);
    if (failed() || value_ == nullptr) return nullptr;
    auto found = value_->FindMember(key);
    if (found == value_->MemberEnd()) return nullptr;
    return &found->value;
}

void ConfigSection::whole(const char* key, std::int64_t& out, std::int64_t min, std::int64_t max) {
    const rapidjson::Value* v = member(key);
    if (v == nullptr) return;
    if (!v->IsInt64() || v->GetInt64() < min || v->GetInt64() > max) {
        fail(pathOf(key),
             "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return;
    }
    out = v->GetInt64();
}

// Goes through 64 bits so that the range is tested before narrowing: -1 is refused and cannot wrap
// to a huge value. After a failure wide still holds the old value, which is written back
// unchanged.
void ConfigSection::whole(const char* key, unsigned& out, unsigned min, unsigned max) {
    std::int64_t wide = out;
    whole(key, wide, min, max);
    out = static_cast<unsigned>(wide);
}

void ConfigSection::whole(const char* key, int& out, int min, int max) {
    std::int64_t wide = out;
    whole(key, wide, min, max);
    out = static_cast<int>(wide);
}

void ConfigSection::whole(const char* key, std::size_t& out, std::size_t min, std::size_t max) {
    std::int64_t wide = static_cast<std::int64_t>(out);
    whole(key, wide, static_cast<std::int64_t>(min), static_cast<std::int64_t>(max));
    out = static_cast<std::size_t>(wide);
}

void ConfigSection::millis(const char* key, std::chrono::milliseconds& out, std::int64_t min,
                           std::int64_t max) {
    std::int64_t wide = out.count();
    whole(key, wide, min, max);
    out = std::chrono::milliseconds(wide);
}

void ConfigSection::rate(const char* key, double& out, double min, double max) {
    const rapidjson::Value* v = member(key);
    if (v == nullptr) return;
    // IsNumber also accepts whole numbers, so 5 is read as 5.0.
    if (!v->IsNumber() || v->GetDouble() < min || v->GetDouble() > max) {
        // A stream prints a limit of 0.1 as "0.1", where to_string would give "0.100000".
        std::ostringstream range;
        range << "must be a number from " << min << " to " << max;
        fail(pathOf(key), range.str());
        return;
    }
    out = v->GetDouble();
}

void ConfigSection::port(const char* key, unsigned short& out) {
    unsigned wide = out;
    whole(key, wide, 0, 65535);  // 0: any free port, reported in the log
    out = static_cast<unsigned short>(wide);
}

void ConfigSection::text(const char* key, std::string& out,
                         const std::function<engine::Result<void>(const std::string&)>& check,
                         bool secret) {
    const rapidjson::Value* v = member(key);
    if (v == nullptr) return;
    if (!v->IsString()) {
        fail(pathOf(key), "must be a text in double quotes");
        return;
    }
    // Takes the stated length because a JSON string may contain a zero character.
    std::string candidate(v->GetString(), v->GetStringLength());
    if (check) {
        if (engine::Result<void> checked = check(candidate); !checked) {
            std::string problem = checked.error();
            // Quoting the value helps to find a mistake, but a secret must not reach the message.
            if (!secret) problem += " (found \"" + candidate + "\")";
            fail(pathOf(key), problem);
            return;
        }
    }
    out = std::move(candidate);
}

const rapidjson::Value* ConfigSection::array(const char* key) {
    const rapidjson::Value* v = member(key);
    if (v == nullptr) return nullptr;
    if (!v->IsArray()) {
        fail(pathOf(key), "must be a list [ ... ]");
        return nullptr;
    }
    return v;
}

ConfigSection ConfigSection::object(const char* key) {
    // An absent member gives an empty section, whose reads keep the defaults.
    return ConfigSection(member(key), pathOf(key), error_);
}

void ConfigSection::finish() {
    if (failed() || value_ == nullptr) return;
    std::set<std::string_view> seen;
    for (const auto& m : value_->GetObject()) {
        std::string_view name(m.name.GetString(), m.name.GetStringLength());
        // Only the first of two equal members would count, silently: refuse the second.
        if (!seen.insert(name).second) {
            fail(pathOf(name), "is given twice");
            return;
        }
        // Catches misspelled names, which would otherwise leave a default in force unnoticed.
        if (asked_.find(name) == asked_.end()) {
            fail(pathOf(name), "is not a setting of the server");
            return;
        }
    }
}

}  // namespace server
