#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace loadgen {

// What the kernel says about another process (the server under load), from /proc.
struct ProcessFigures {
    double cpuSeconds = 0;           // user + system time so far
    double systemSeconds = 0;        // of which in the kernel
    std::int64_t residentBytes = 0;  // VmRSS
};

// nullopt when the process is gone or /proc cannot be read.
std::optional<ProcessFigures> readProcessFigures(pid_t pid);

}  // namespace loadgen
