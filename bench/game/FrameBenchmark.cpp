// Frame time of the game's scenes: the offscreen renderer drawing them, and the headless run
// (null renderer) for the frame logic alone. One iteration is one frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "FrameScenes.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// With QUADRAZO_FRAME_DIR set, the first frame of each offscreen scene is saved there as
// <scene>.png, to compare the pictures of two builds.
void saveFirstFrame(Board board, engine::RunMode mode) {
    const char* folder = std::getenv("QUADRAZO_FRAME_DIR");
    if (folder == nullptr || mode != engine::RunMode::Offscreen) return;
    engine::Director::instance().saveFrame(std::string(folder) + "/" + FrameScenes::name(board) +
                                           ".png");
}

// The run mode, then the board; the first that fails says why.
engine::Result<void> openBoard(FrameScenes& scenes, Board board, engine::RunMode mode) {
    if (engine::Result<void> ready = scenes.useRunMode(mode); !ready) return ready;
    return scenes.open(board);
}

bool prepare(benchmark::State& state, FrameScenes& scenes, Board board, engine::RunMode mode) {
    if (const engine::Result<void> opened = openBoard(scenes, board, mode); !opened) {
        state.SkipWithError(opened.error().c_str());
        return false;
    }
    // The first frame uploads every texture; that is start-up, not a frame.
    engine::Director::instance().renderFrame();
    saveFirstFrame(board, mode);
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
            const engine::Result<void> reopened = scenes.open(board);
            if (reopened) director.renderFrame();
            state.ResumeTiming();
            if (!reopened) {
                state.SkipWithError(reopened.error().c_str());
                break;
            }
        }
    }
    state.counters["dots_on_board"] =
        state.iterations() > 0 ? double(dots) / double(state.iterations()) : 0;
    state.counters["rebuilt"] = rebuilt;
}

// The floor a scene's frame is measured against: the same offscreen renderer clearing the
// frame and copying a frame-sized part of the opaque match background over all of it once,
// untinted, so without blending: no frame that covers every pixel can cost less.
void referenceFrame(benchmark::State& state, FrameScenes& scenes) {
    // Opening a scene sets up the content search paths the picture is found by.
    if (const engine::Result<void> opened =
            openBoard(scenes, Board::Spine, engine::RunMode::Offscreen);
        !opened) {
        state.SkipWithError(opened.error().c_str());
        return;
    }
    const std::string path = engine::Director::instance().files().fullPathFor("gameBg.jpg");
    const auto picture = engine::Texture::fromFile(path);
    auto renderer = engine::SdlRenderer::createOffscreen(FrameScenes::kWidth, FrameScenes::kHeight);
    if (picture == nullptr || renderer == nullptr) {
        state.SkipWithError(("cannot draw " + path).c_str());
        return;
    }
    const float w = FrameScenes::kWidth, h = FrameScenes::kHeight;
    if (picture->width() < w || picture->height() < h) {
        state.SkipWithError("the background is smaller than the frame");
        return;
    }
    if (!picture->opaque()) {
        state.SkipWithError("the background is not opaque: its copy would blend");
        return;
    }
    // The picture's top left part, one texel to a pixel: a copy, not a scaled copy.
    const float u = w / float(picture->width()), v = h / float(picture->height());
    const engine::Color4B white{255, 255, 255, 255};
    const engine::Vertex corners[4] = {{{0, 0}, {0, v}, white},
                                       {{w, 0}, {u, v}, white},
                                       {{w, h}, {u, 0}, white},
                                       {{0, h}, {0, 0}, white}};
    const engine::Vertex quad[6] = {corners[0], corners[1], corners[2],
                                    corners[0], corners[2], corners[3]};
    auto frame = [&] {
        renderer->beginFrame({0, 0, 0, 255});
        renderer->drawTriangles(picture.get(), quad);
        renderer->endFrame();
    };
    frame();  // the upload, as the scenes' first frame
    for (auto _ : state) frame();
    state.counters["picture_w"] = picture->width();
    state.counters["picture_h"] = picture->height();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FrameScenes scenes;
    benchmark::RegisterBenchmark("renderFrame/reference/offscreen", [&scenes](
                                                                        benchmark::State& state) {
        referenceFrame(state, scenes);
    })->Unit(benchmark::kMicrosecond);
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
