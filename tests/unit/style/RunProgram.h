#pragma once

#include <string>
#include <vector>

namespace quadrazo::test {

struct ProgramRun {
    bool started = false;
    int exitCode = -1;   // -1 when it did not exit normally (or never started)
    std::string output;  // stdout and stderr together
};

// Starts args[0] (looked up in PATH) without a shell and waits for it.
ProgramRun runProgram(const std::vector<std::string>& args);

}  // namespace quadrazo::test
