/*
 * Spreads the matches of a run over threads and adds up their results. Workers claim blocks of
 * indices from one atomic counter and write to totals of their own, so no lock is needed, and the
 * totals are merged after the joins. A match depends on the seed and its index, not on the thread
 * that plays it, so the sums are the same for any thread count.
 */
#include "tools/sim/SimRun.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "tools/sim/SimMatch.h"

namespace sim {
namespace {

constexpr std::size_t kMaxViolationsKept = 50;
// Claiming in blocks keeps the threads from meeting at the counter for every match.
constexpr long kMatchesPerClaim = 64;

void addMatch(SimTotals& totals, long index, SimMatchResult&& match) {
    ++totals.matches;
    totals.moves += match.moves;
    totals.rolls += match.rolls;
    if (match.ended) {
        ++totals.ended;
        // The winner is a usable index only when the match ended; otherwise it is -1.
        ++totals.wins[match.winner];
    }
    // Counted before the limit applies, so the count can be larger than the number of lines kept.
    totals.violationCount += static_cast<long>(match.violations.size());
    for (std::string& line : match.violations) {
        if (totals.violations.size() >= kMaxViolationsKept) break;
        totals.violations.push_back("match " + std::to_string(index) + ": " + line);
    }
}

void merge(SimTotals& into, SimTotals&& from) {
    into.matches += from.matches;
    into.ended += from.ended;
    into.moves += from.moves;
    into.rolls += from.rolls;
    for (int seat = 0; seat < rules::kSeats; ++seat) into.wins[seat] += from.wins[seat];
    into.violationCount += from.violationCount;
    for (std::string& line : from.violations) {
        if (into.violations.size() >= kMaxViolationsKept) break;
        into.violations.push_back(std::move(line));
    }
}

}  // namespace

SimTotals runSimulation(const SimOptions& options) {
    std::atomic<long> nextMatch{0};
    // At least one thread, and never more than there are matches.
    const int threadCount =
        static_cast<int>(std::min<long>(options.threads, std::max<long>(1, options.matches)));
    std::vector<SimTotals> perThread(static_cast<std::size_t>(threadCount));

    auto work = [&](SimTotals& totals) {
        while (true) {
            // With 100 matches the claims start at 0, 64 and 128: the first takes 0..63, the
            // second is cut to 64..99 and the third ends its worker.
            const long first = nextMatch.fetch_add(kMatchesPerClaim);
            if (first >= options.matches) return;
            const long last = std::min(options.matches, first + kMatchesPerClaim);
            for (long index = first; index < last; ++index) {
                addMatch(
                    totals, index,
                    playMatch(options.seats,
                              matchGeneratorState(options.seed, static_cast<std::uint64_t>(index)),
                              kDefaultRollCap, options.checking));
            }
        }
    };

    std::vector<std::thread> threads;
    // The calling thread takes part 0 itself. std::ref is needed because std::thread copies its
    // arguments.
    for (int t = 1; t < threadCount; ++t) threads.emplace_back(work, std::ref(perThread[t]));
    work(perThread[0]);
    for (std::thread& thread : threads) thread.join();

    SimTotals totals;
    for (SimTotals& part : perThread) merge(totals, std::move(part));
    // Sorted as text, so "match 10" comes before "match 9". This removes the order in which
    // threads happened to claim blocks.
    std::sort(totals.violations.begin(), totals.violations.end());
    return totals;
}

}  // namespace sim
