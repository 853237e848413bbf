// Frame time of the game's scenes: the offscreen renderer drawing them, and the headless run
// (null renderer) for the frame logic alone. One iteration is one frame.
#include <benchmark/benchmark.h>

#include <string>

#include "FrameScenes.h"
#include "engine/core/Director.h"

namespace {

constexpr double kFrame = 1.0 / 60;

bool prepare(benchmark::State& state, FrameScenes& scenes, Board board, engine::RunMode mode) {
    if (!scenes.useRunMode(mode) || !scenes.open(board)) {
        state.SkipWithError(scenes.error().c_str());
        return false;
    }
    // The first frame uploads every texture; that is start-up, not a frame.
    engine::Director::instance().renderFrame();
    return true;
}

void drawOnly(benchmark::State& state, FrameScenes& scenes, Board board, engine::RunMode mode) {
    if (!prepare(state, scenes, board, mode)) return;
    const int dots = scenes.dotsOnBoard();
    auto& director = engine::Director::instance();
    for (auto _ : state) director.renderFrame();
    state.counters["dots_on_board"] = dots;
}

void wholeFrame(benchmark::State& state, FrameScenes& scenes, Board board, engine::RunMode mode) {
    if (!prepare(state, scenes, board, mode)) return;
    auto& director = engine::Director::instance();
    long dots = 0;
    int rebuilt = 0;
    for (auto _ : state) {
        director.advance(kFrame);
        director.renderFrame();
        dots += scenes.dotsOnBoard();
        if (!scenes.stillShows(board)) {
            // The game moved on (a match ends); measure the same kind of board again.
            state.PauseTiming();
            ++rebuilt;
            const bool reopened = scenes.open(board);
            if (reopened) director.renderFrame();
            state.ResumeTiming();
            if (!reopened) {
                state.SkipWithError(scenes.error().c_str());
                break;
            }
        }
    }
    state.counters["dots_on_board"] =
        state.iterations() > 0 ? double(dots) / double(state.iterations()) : 0;
    state.counters["rebuilt"] = rebuilt;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FrameScenes scenes;
    for (engine::RunMode mode : {engine::RunMode::Offscreen, engine::RunMode::Headless}) {
        for (Board board : {Board::Spine, Board::BusyMatch, Board::StartMenu}) {
            const std::string suffix =
                std::string("/") + FrameScenes::name(board) + "/" + FrameScenes::name(mode);
            benchmark::RegisterBenchmark(("renderFrame" + suffix).c_str(),
                                         [&scenes, board, mode](benchmark::State& state) {
                                             drawOnly(state, scenes, board, mode);
                                         })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("advanceAndRender" + suffix).c_str(),
                                         [&scenes, board, mode](benchmark::State& state) {
                                             wholeFrame(state, scenes, board, mode);
                                         })
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
