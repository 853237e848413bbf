/*
 * Reads a process's processor time from the stat file and its resident memory from the status file
 * under /proc into one snapshot; the times are running totals, so use over a period is the
 * difference of two snapshots.
 */
#include "bench/loadgen/ProcessFigures.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace loadgen {

std::optional<ProcessFigures> readProcessFigures(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream stat(base + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The name in parentheses may hold spaces; the fields after it are fixed.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Skips the parenthesis and the space, so the first field read is the state.
    std::istringstream fields(line.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
    unsigned long long user = 0, system = 0;
    if (!(fields >> user >> system)) return std::nullopt;
    ProcessFigures figures;
    figures.cpuSeconds = double(user + system) / double(sysconf(_SC_CLK_TCK));
    figures.systemSeconds = double(system) / double(sysconf(_SC_CLK_TCK));

    std::ifstream status(base + "/status");
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // The kernel gives this in kB: 2048 becomes 2097152 bytes.
            figures.residentBytes = std::stoll(line.substr(6)) * 1024;
            break;
        }
    }
    return figures;
}

}  // namespace loadgen
