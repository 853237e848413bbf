#pragma once

#include <rapidjson/document.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "server/config/ConfigLoader.h"

namespace server {

// One JSON object of the configuration, read member by member into fields that already hold
// their defaults. The first problem is kept in the shared `error` and every later read is
// skipped, so the operator sees the setting that broke first. Members nobody asked for are
// refused by finish(), which catches misspelt settings.
class ConfigSection {
  public:
    // `value` null or absent: every read keeps its default.
    ConfigSection(const rapidjson::Value* value, std::string path,
                  std::optional<ConfigError>& error);

    void whole(const char* key, std::int64_t& out, std::int64_t min, std::int64_t max);
    void whole(const char* key, unsigned& out, unsigned min, unsigned max);
    void whole(const char* key, int& out, int min, int max);
    void whole(const char* key, std::size_t& out, std::size_t min, std::size_t max);
    void millis(const char* key, std::chrono::milliseconds& out, std::int64_t min,
                std::int64_t max);
    // Any number, fractions allowed.
    void rate(const char* key, double& out, double min, double max);
    void port(const char* key, unsigned short& out);
    // `check` fails with what is wrong with the text. `secret` texts are never quoted back.
    void text(const char* key, std::string& out,
              const std::function<engine::Result<void>(const std::string&)>& check = {},
              bool secret = false);
    // A member that must be an array; nullptr when absent (or after an error).
    const rapidjson::Value* array(const char* key);
    ConfigSection object(const char* key);

    void fail(const std::string& setting, const std::string& problem);
    std::string pathOf(std::string_view key) const;
    bool failed() const { return error_.has_value(); }
    void finish();

  private:
    const rapidjson::Value* member(const char* key);

    const rapidjson::Value* value_;
    std::string path_;
    std::optional<ConfigError>& error_;
    std::set<std::string, std::less<>> asked_;
};

}  // namespace server
