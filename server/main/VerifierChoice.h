#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "server/config/ServerConfig.h"
#include "server/social/FacebookVerifier.h"

namespace server {

struct ChosenVerifier {
    std::unique_ptr<FacebookVerifier> verifier;
    std::string description;  // for the start-up log line
};

// The Facebook verifier that social.verifier names.
engine::Result<ChosenVerifier> chooseVerifier(const ServerConfig& config);

}  // namespace server
