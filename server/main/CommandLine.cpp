/*
 * Reads the program's options from left to right into a CommandLine, stopping at the first fault.
 * Because help is checked at the moment of the fault, "-h --bogus" succeeds with help set, while
 * "--bogus -h" fails.
 */
#include "server/main/CommandLine.h"

namespace server {

engine::Result<CommandLine> parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::string error;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Stores the argument after the current option, or sets `error` when it is missing or
        // empty.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = argument + " needs a value";
                return;
            }
            // Advancing the loop's own index consumes the value, so in "--config a.json" the file
            // name is not read as an option next.
            out = arguments[++i];
        };
        if (argument == "--config") {
            value(line.configPath);
        } else if (argument == "--ready-file") {
            value(line.readyFile);
        } else if (argument == "--check-config") {
            line.checkOnly = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else {
            error = "unknown option " + argument;
        }
        // Help asked for first is given whatever follows.
        if (!error.empty())
            return line.help ? engine::Result<CommandLine>(line) : engine::fail(error);
    }
    return line;
}

const char* usageText() {
    return "usage: quadrazo-server [--config FILE] [--check-config] [--ready-file FILE]\n"
           "  --config FILE      the configuration (JSON); without it, defaults and the\n"
           "                     environment (QUADRAZO_CIPHER_KEY, QUADRAZO_ACCESS_KEY)\n"
           "  --check-config     check the configuration, say what is wrong, and exit\n"
           "  --ready-file FILE  once clients are accepted, write the port there\n";
}

}  // namespace server
