#pragma once

#include <string>
#include <vector>

namespace server {

struct CommandLine {
    std::string configPath;  // empty: defaults and the environment
    bool checkOnly = false;  // --check-config: validate, report, exit
    std::string readyFile;   // written with the bound port once the server accepts clients
    bool help = false;
    std::string error;  // set when the arguments make no sense
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);
const char* usageText();

}  // namespace server
