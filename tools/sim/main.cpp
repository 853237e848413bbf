// quadrazo-sim: complete computer-versus-computer matches on the rules alone, as a speed
// measure and a property check of the rules.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sim/SimOptions.h"
#include "tools/sim/SimRun.h"

// Parses the arguments, times one whole run and prints its totals; the exit status is 2 for
// rejected arguments, 1 for any violation, otherwise 0.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::optional<sim::SimOptions> options = sim::parseSimOptions(args);
    if (!options) {
        std::fprintf(stderr, "%s\n", sim::kUsage);
        return 2;
    }

    // The steady clock never jumps when the system time is adjusted, so the difference cannot be
    // negative.
    const auto start = std::chrono::steady_clock::now();
    const sim::SimTotals totals = sim::runSimulation(*options);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    for (const std::string& line : totals.violations) std::printf("violation %s\n", line.c_str());
    // The count can exceed the stored lines: with 12 counted and 5 kept, this prints
    // "violations=12 (first 5 shown)".
    if (totals.violationCount > static_cast<long>(totals.violations.size()))
        std::printf("violations=%ld (first %zu shown)\n", totals.violationCount,
                    totals.violations.size());
    std::printf("rolls=%ld wins=%ld,%ld,%ld,%ld threads=%d check=%s seconds=%.3f\n", totals.rolls,
                totals.wins[0], totals.wins[1], totals.wins[2], totals.wins[3], options->threads,
                options->checking == sim::Checking::on ? "on" : "off", seconds);
    // A zero reading would divide by zero, so the rate becomes 0.
    const double perSecond = seconds > 0 ? static_cast<double>(totals.matches) / seconds : 0;
    std::printf("matches=%ld ended=%ld moves=%ld per_second=%.0f\n", totals.matches, totals.ended,
                totals.moves, perSecond);
    // Matches that did not end show up only in the printed totals, not in the status.
    return totals.violationCount > 0 ? 1 : 0;
}
