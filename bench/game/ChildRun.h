#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"

// One run of another program, as the startup benchmarks see it from outside.
struct ChildRun {
    int exitCode = -1;   // -1 when a signal ended it
    double seconds = 0;  // from just before the spawn to the return of the wait
    long maxRssKiB = 0;  // the child's own peak resident memory
};

// Starts `program` with `args` directly (no shell), its output thrown away and its error
// output written to `stderrFile`, and waits for it. Fails when it cannot start or be waited for.
engine::Result<ChildRun> runChild(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& stderrFile);
