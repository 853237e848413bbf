#pragma once

#include <string>
#include <vector>

// One run of another program, as the startup benchmarks see it from outside.
struct ChildRun {
    bool started = false;
    int exitCode = -1;   // -1 when it did not start or a signal ended it
    double seconds = 0;  // from just before the spawn to the return of the wait
    long maxRssKiB = 0;  // the child's own peak resident memory
    std::string error;   // why it did not start
};

// Starts `program` with `args` directly (no shell), its output thrown away and its error
// output written to `stderrFile`, and waits for it.
ChildRun runChild(const std::string& program, const std::vector<std::string>& args,
                  const std::string& stderrFile);
