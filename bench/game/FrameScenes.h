#pragma once

#include <memory>
#include <string>

#include "TempFolder.h"
#include "engine/app/RunMode.h"
#include "engine/core/Result.h"

// What the frame benchmarks draw.
enum class Board {
    Spine,      // the match opened at launch: four seats, every dot in its yard
    BusyMatch,  // four computer seats well into their match, most dots on the board
    StartMenu,  // the start menu after the splash, its network checks settled
};

// Builds the benchmarked scenes the way the game does at launch (the controller, the app
// delegate, the registered scenes) on the director's virtual clock.
class FrameScenes {
  public:
    static constexpr int kWidth = 720, kHeight = 1280;  // the offscreen frame, in pixels

    FrameScenes();
    ~FrameScenes();

    // Offscreen: the software renderer on a 720x1280 frame; Headless: the null renderer, so a
    // frame costs the scene walk without the pixels.
    engine::Result<void> useRunMode(engine::RunMode mode);
    // Throws away whatever runs and builds `board` afresh.
    engine::Result<void> open(Board board);
    // Whether the running scene still shows what `board` stands for: a whole-frame benchmark
    // moves the game on, and a match ends.
    bool stillShows(Board board) const;
    // Dots of the running match that are neither in a yard nor home (0 without a match).
    int dotsOnBoard() const;

    static const char* name(Board board);
    static const char* name(engine::RunMode mode);

  private:
    engine::Result<void> openMatch(bool computers);
    engine::Result<void> openStartMenu();

    TempFolder data_{"quadrazo-bench-frame"};
    engine::RunMode mode_ = engine::RunMode::Window;  // none chosen yet
};
