#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/sim/SimOptions.h"

namespace sim {

struct SimTotals {
    long matches = 0;
    long ended = 0;
    long moves = 0;
    long rolls = 0;
    std::array<long, rules::kSeats> wins{};
    long violationCount = 0;
    std::vector<std::string> violations;  // the first few, each naming its match
};

// Plays every match of the run; the totals do not depend on the number of threads.
SimTotals runSimulation(const SimOptions& options);

}  // namespace sim
