/*
 * Parses the arguments, answers a help request itself, and otherwise returns runServer's result as
 * the exit code; arguments that cannot be parsed give 2.
 */
#include <iostream>
#include <string>
#include <vector>

#include "server/main/CommandLine.h"
#include "server/main/ServerProgram.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const engine::Result<server::CommandLine> line = server::parseCommandLine(arguments);
    if (!line) {
        std::cerr << "quadrazo-server: " << line.error() << "\n" << server::usageText();
        return 2;
    }
    if (line->help) {
        std::cout << server::usageText();
        return 0;
    }
    return server::runServer(*line);
}
