#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "server/config/ServerConfig.h"

namespace server {

// What is wrong, named by the setting's path in the file ("listen.port", "economy.rooms[2].fee").
// Never carries the value of a key.
struct ConfigError {
    std::string setting;
    std::string problem;

    std::string message() const;
};

using ConfigResult = engine::Result<ServerConfig, ConfigError>;

// Looks a variable up in the environment; tests pass their own.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;
Environment processEnvironment();

// The environment variables that supply (and override) the keys of the file.
inline constexpr std::string_view kCipherKeyVariable = "QUADRAZO_CIPHER_KEY";
inline constexpr std::string_view kAccessKeyVariable = "QUADRAZO_ACCESS_KEY";
inline constexpr std::string_view kDevelopmentSecretVariable = "QUADRAZO_DEVELOPMENT_SECRET";

// The configuration from JSON text (an object; every member optional, unknown members refused),
// completed by the environment. A relative data folder is taken relative to `baseFolder`.
ConfigResult parseConfig(std::string_view text, const Environment& environment,
                         const std::string& baseFolder = ".");

// The same from a file; an unreadable file is an error of the setting "--config".
ConfigResult loadConfigFile(const std::string& path, const Environment& environment);

// Defaults and the environment only, for a local run without a file.
ConfigResult defaultConfig(const Environment& environment);

}  // namespace server
