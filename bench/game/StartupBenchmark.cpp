// Start-up time and resident memory of the real game binary, seen from outside: each run is a
// process started with posix_spawn and waited for; the time is the wall clock around both.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "StartupRuns.h"

namespace {

// Upper end of the search below, inclusive; at 60 frames to the second it stands for two seconds
// of game time.
constexpr int kMostSplashFrames = 120;

// Turns a frame count into a script line that counts in seconds: 90 frames give "advance 1.5".
// Seventeen significant digits are enough for a double to be read back as the same value, so a
// count like 1/60 is not rounded down to a frame too few.
std::string advanceFrames(int frames) {
    char text[64];
    std::snprintf(text, sizeof text, "advance %.17g\n", frames / 60.0);
    return text;
}

// The fewest frames after which `expect-scene 1` passes in a headless run.
std::optional<int> framesToStartMenu(const StartupRuns& runs) {
    // Counts upward from one, so the first count that passes is also the smallest. Each probe is a
    // whole new process, which means a slow menu costs as many launches as it needs frames.
    for (int frames = 1; frames <= kMostSplashFrames; ++frames) {
        const Launch probe{"probe", {"--headless"}, advanceFrames(frames) + "expect-scene 1\n"};
        const engine::Result<ChildRun> run =
            runs.run(probe, runs.writeScript("probe.txt", probe.script));
        // A run that could not be carried out ends the search, whereas a nonzero exit code just
        // means the menu was not there yet and the next count is tried.
        if (!run) return std::nullopt;
        if (run->exitCode == 0) return frames;
    }
    return std::nullopt;
}

void timeLaunch(benchmark::State& state, const StartupRuns& runs, const Launch& launch) {
    // The slashes in a benchmark name would be taken as subfolders of the work folder, so
    // "startup/headless" is written to "startup-headless.txt".
    std::string fileName = launch.name;
    std::replace(fileName.begin(), fileName.end(), '/', '-');
    const std::string script = runs.writeScript(fileName + ".txt", launch.script);
    long peakKiB = 0;
    for (auto _ : state) {
        const engine::Result<ChildRun> run = runs.run(launch, script);
        // Without a result the reason comes from the error itself; with a nonzero exit code it
        // comes from what the game wrote to its error output.
        if (!run || run->exitCode != 0) {
            const std::string why = run ? runs.firstErrorLine() : run.error();
            state.SkipWithError((launch.name + ": " + why).c_str());
            // SkipWithError only marks the benchmark as failed and does not leave the loop.
            break;
        }
        state.SetIterationTime(run->seconds);
        // The counter is the largest value over the iterations, not their mean.
        peakKiB = std::max(peakKiB, run->maxRssKiB);
    }
    state.counters["peak_rss_MiB"] = double(peakKiB) / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    StartupRuns runs;
    if (!runs.ready()) {
        std::fprintf(stderr, "bench_startup: cannot make a temporary folder\n");
        return 1;
    }
    // Searched for headless, but the same count also goes into the offscreen scripts through
    // toMenu.
    const std::optional<int> frames = framesToStartMenu(runs);
    if (!frames) {
        std::fprintf(stderr, "bench_startup: the game never reached the start menu (%s)\n",
                     runs.firstErrorLine().c_str());
        return 1;
    }
    std::printf("frames from launch to the start menu: %d\n", *frames);

    const std::string toMenu = advanceFrames(*frames) + "expect-scene 1\n";
    const std::string wholeMatch = "seed 5\nadvance 4000\nexpect-state 4\n";
    const std::vector<std::string> match{"--start-scene", "5", "--seats", "ai,ai,ai,ai"};
    const std::vector<Launch> launches{
        {"startup/headless", {"--headless"}, toMenu},
        {"startup/offscreen", {"--offscreen"}, toMenu},
        {"startup/headless/firstLaunch", {"--headless"}, toMenu, true},
        {"startup/offscreen/firstLaunch", {"--offscreen"}, toMenu, true},
    };
    std::vector<Launch> matches;
    for (const char* mode : {"--headless", "--offscreen"}) {
        // Skipping two characters drops the dashes, so "--headless" gives "aiMatchToEnd/headless".
        Launch launch{std::string("aiMatchToEnd/") + (mode + 2), {mode}, wholeMatch};
        launch.args.insert(launch.args.end(), match.begin(), match.end());
        matches.push_back(launch);
    }

    // A launch before the timed ones, so that those find their settings in place.
    // Its outcome does not matter: a failing launch shows in the timed runs.
    (void)runs.run(launches.front(), runs.writeScript("warm.txt", toMenu));
    for (const Launch& launch : launches) {
        // The lambda runs later, inside RunSpecifiedBenchmarks. It holds its own copy of the
        // launch but only a reference to runs, which must stay alive until then.
        benchmark::RegisterBenchmark(
            launch.name.c_str(),
            [&runs, launch](benchmark::State& state) { timeLaunch(state, runs, launch); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    for (const Launch& launch : matches) {
        benchmark::RegisterBenchmark(
            launch.name.c_str(),
            [&runs, launch](benchmark::State& state) { timeLaunch(state, runs, launch); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The kernel keeps the largest figure among the children already waited for, not a sum, so the
    // probes and the warm-up launch count here too.
    rusage children{};
    if (getrusage(RUSAGE_CHILDREN, &children) == 0)
        std::printf("peak resident memory of any game run (RUSAGE_CHILDREN): %.1f MiB\n",
                    double(children.ru_maxrss) / 1024);
    return 0;
}
