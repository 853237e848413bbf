#pragma once

#include <memory>
#include <string>

#include "engine/app/RunMode.h"
#include "engine/app/WindowInput.h"
#include "engine/core/Result.h"

struct SDL_Window;

namespace engine {

class UnchangedFrameSkipper;

// Opens a run mode, hands the director its renderer and, in a window, runs the frame loop.
class Application {
  public:
    Application() = default;
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Sizes are the frame in pixels. In Window mode they are the window's size, made smaller
    // (same shape) when the screen cannot hold it; the window is resizable and keeps the
    // picture's shape. Fails when the display or renderer cannot be opened.
    Result<void> open(RunMode mode, int frameWidthPx, int frameHeightPx, const std::string& title);
    RunMode mode() const { return mode_; }
    // Window mode: the window and what its event handling keeps; null otherwise.
    SDL_Window* window() const { return window_; }
    WindowState* windowState() const { return windowState_.get(); }

    // Window mode: polls input, advances the director by real time (at most 0.1 s a frame),
    // draws and presents at 60 frames a second (nothing while minimised, and a frame only
    // when it differs from the one on show) until the director ends or the window closes.
    // Returns the process exit code.
    int runWindowLoop();

    // Gives the director a null renderer and closes SDL; also done by the destructor.
    void close();

  private:
    RunMode mode_ = RunMode::Headless;
    bool opened_ = false;
    bool sdlStarted_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowState> windowState_;
    UnchangedFrameSkipper* frames_ = nullptr;  // window mode: the director's renderer
};

}  // namespace engine
