#pragma once

#include <memory>
#include <string>

#include "server/config/ServerConfig.h"
#include "server/social/FacebookVerifier.h"

namespace server {

struct ChosenVerifier {
    std::unique_ptr<FacebookVerifier> verifier;
    std::string error;        // set when verifier is null
    std::string description;  // for the start-up log line
};

// The Facebook verifier that social.verifier names.
ChosenVerifier chooseVerifier(const ServerConfig& config);

}  // namespace server
