// The rules' hot paths and whole computer matches, headless.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "MinimalMatch.h"
#include "rules/ComputerPlayer.h"
#include "rules/Moves.h"
#include "rules/Turns.h"
#include "tools/sim/Lcg48.h"
#include "tools/sim/SimMatch.h"

namespace {

// A crowded middle game: dots on the track, in home columns, home and in yards.
rules::Positions midGame() {
    // One row for each seat. Seats 0 and 1 share square 20, and seat 1's dot on 11 stands at the
    // entry to its column.
    return {{{3, 20, rules::kYard, 55},
             {13, 20, 11, rules::kHome},
             {rules::kYard, 30, 24, 5},
             {39, 45, 56, rules::kYard}}};
}

void movableDots(benchmark::State& state) {
    const rules::Positions positions = midGame();
    int roll = 0;
    for (auto _ : state) {
        for (int seat = 0; seat < rules::kSeats; ++seat) {
            // DoNotOptimize keeps the compiler from dropping a call whose result nobody reads. The
            // roll cycles through 1 to 6, so the values get nearly equal weight.
            benchmark::DoNotOptimize(rules::movableDots(positions, seat, roll % 6 + 1));
        }
        ++roll;
    }
    // Items are calls, one per seat in an iteration, so the reported rate is per call and not per
    // round of seats.
    state.SetItemsProcessed(state.iterations() * rules::kSeats);
}
BENCHMARK(movableDots);

void computerChoice(benchmark::State& state) {
    const rules::Positions positions = midGame();
    // The seed is fixed, so repeated runs start from the same numbers; the lambda holds the
    // generator by reference, so the draws go on from one iteration to the next.
    sim::Lcg48 generator = sim::Lcg48::fromSeed(1);
    const rules::RandomBetween random = [&generator](int lo, int hi) {
        return generator.between(lo, hi);
    };
    int roll = 0;
    for (auto _ : state) {
        // Both come from one counter, so the pairs repeat every 12 iterations: seats 0 and 2 meet
        // the odd values, seats 1 and 3 the even ones.
        const int seat = roll % rules::kSeats;
        const int value = roll % 6 + 1;
        // Found inside the timed loop, so the figure covers finding the movable dots as well as
        // choosing one.
        const rules::MovableDots movable = rules::movableDots(positions, seat, value);
        benchmark::DoNotOptimize(rules::chooseComputerDot(positions[seat], movable, value, random));
        ++roll;
    }
}
BENCHMARK(computerChoice);

// range(0) seats in play; range(1) 1 checks every move as the tests do, 0 only plays.
void wholeMatch(benchmark::State& state) {
    const rules::SeatFlags seats = state.range(0) == 2 ? rules::SeatFlags{true, true, false, false}
                                   : state.range(0) == 3 ? rules::SeatFlags{true, true, true, false}
                                                         : rules::SeatFlags{true, true, true, true};
    // Restarts at 0 on each call, so checked and unchecked runs with the same seats go through the
    // same matches in the same order.
    std::uint64_t index = 0;
    long moves = 0;
    for (auto _ : state) {
        const sim::SimMatchResult match =
            sim::playMatch(seats, sim::matchGeneratorState(1, index++), sim::kDefaultRollCap,
                           state.range(1) ? sim::Checking::on : sim::Checking::off);
        moves += match.moves;
        benchmark::DoNotOptimize(match.winner);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["moves_per_match"] =
        benchmark::Counter(static_cast<double>(moves) / static_cast<double>(state.iterations()));
}
BENCHMARK(wholeMatch)
    ->ArgNames({"seats", "checked"})
    ->ArgsProduct({{2, 3, 4}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

// The reference: a plain simulator of the same rules, the same matches as wholeMatch
// unchecked. It first plays a few hundred against sim::playMatch; any difference voids it.
void minimalMatch(benchmark::State& state) {
    const rules::SeatFlags seats = state.range(0) == 2 ? rules::SeatFlags{true, true, false, false}
                                   : state.range(0) == 3 ? rules::SeatFlags{true, true, true, false}
                                                         : rules::SeatFlags{true, true, true, true};
    // Runs before the timed loop, so the comparison adds nothing to the measured time, though it
    // is repeated each time the library calls this function.
    for (std::uint64_t index = 0; index < 500; ++index) {
        const std::uint64_t generator = sim::matchGeneratorState(1, index);
        const sim::SimMatchResult ours =
            sim::playMatch(seats, generator, sim::kDefaultRollCap, sim::Checking::off);
        const bench::MinimalResult plain =
            bench::playMinimalMatch(seats, generator, sim::kDefaultRollCap);
        if (ours.winner != plain.winner || ours.moves != plain.moves || ours.rolls != plain.rolls) {
            char why[160];
            std::snprintf(why, sizeof why, "match %llu differs: winner %d/%d moves %ld/%ld",
                          static_cast<unsigned long long>(index), ours.winner, plain.winner,
                          ours.moves, plain.moves);
            // Returning before the loop leaves the benchmark with an error and no time at all.
            state.SkipWithError(why);
            return;
        }
    }
    // Counts from 0 again, so the timed matches follow the same sequence as in wholeMatch.
    std::uint64_t index = 0;
    long moves = 0;
    for (auto _ : state) {
        const bench::MinimalResult match = bench::playMinimalMatch(
            seats, sim::matchGeneratorState(1, index++), sim::kDefaultRollCap);
        moves += match.moves;
        benchmark::DoNotOptimize(match.winner);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["moves_per_match"] =
        benchmark::Counter(static_cast<double>(moves) / static_cast<double>(state.iterations()));
}
// Set these against the unchecked wholeMatch runs for 2 and 4 seats.
BENCHMARK(minimalMatch)->ArgName("seats")->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
