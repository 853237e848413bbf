#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace server {

struct CommandLine {
    std::string configPath;  // empty: defaults and the environment
    bool checkOnly = false;  // --check-config: validate, report, exit
    std::string readyFile;   // written with the bound port once the server accepts clients
    bool help = false;
};

// Fails when the arguments make no sense, unless --help came before the fault.
engine::Result<CommandLine> parseCommandLine(const std::vector<std::string>& arguments);
const char* usageText();

}  // namespace server
