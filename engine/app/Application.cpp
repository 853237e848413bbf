#include "engine/app/Application.h"

#include <SDL.h>

#include <algorithm>

#include "engine/app/WindowInput.h"
#include "engine/app/WindowSize.h"
#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/UnchangedFrameSkipper.h"

namespace engine {

namespace {

constexpr double kLongestStep = 0.1;  // a stall (a drag of the window) must not jump the game
constexpr double kFramesPerSecond = 60;

}  // namespace

Application::~Application() { close(); }

Result<void> Application::open(RunMode mode, int frameWidthPx, int frameHeightPx,
                               const std::string& title) {
    close();
    mode_ = mode;
    if (frameWidthPx <= 0 || frameHeightPx <= 0) {
        return fail("the frame size must be positive, not " + std::to_string(frameWidthPx) + "x" +
                    std::to_string(frameHeightPx));
    }
    Director& director = Director::instance();

    if (mode == RunMode::Headless) {
        director.setFrameSize(float(frameWidthPx), float(frameHeightPx));
        director.setRenderer(std::make_unique<NullRenderer>());
        opened_ = true;
        return {};
    }

    if (mode == RunMode::Offscreen) {
        // The software renderer draws into a surface: no video driver, no display.
        auto renderer = SdlRenderer::createOffscreen(frameWidthPx, frameHeightPx);
        if (renderer == nullptr)
            return fail(std::string("cannot create the offscreen frame: ") + SDL_GetError());
        director.setFrameSize(float(frameWidthPx), float(frameHeightPx));
        director.setRenderer(std::move(renderer));
        opened_ = true;
        return {};
    }

    // The click that brings the window forward also presses what it lands on.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot open the display: ") + SDL_GetError());
    sdlStarted_ = true;
    // With no display SDL falls back to its offscreen driver, which would run an invisible
    // window forever; only take that driver when it was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
        (asked == nullptr || *asked == '\0')) {
        close();
        return fail("no display found");
    }
    Size windowSize{float(frameWidthPx), float(frameHeightPx)};
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        windowSize = windowSizeForScreen(windowSize, {float(usable.w), float(usable.h)});
    window_ =
        SDL_CreateWindow(title.empty() ? "Quadrazo" : title.c_str(), SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, int(windowSize.width), int(windowSize.height),
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        // SDL's message first: closing may replace it.
        Result<void> failed = fail(std::string("cannot open a window: ") + SDL_GetError());
        close();
        return failed;
    }
    auto drawer = SdlRenderer::createForWindow(window_);
    if (drawer == nullptr) {
        Result<void> failed = fail(std::string("cannot draw in the window: ") + SDL_GetError());
        close();
        return failed;
    }
    auto renderer = std::make_unique<UnchangedFrameSkipper>(std::move(drawer));
    frames_ = renderer.get();
    const Size least = windowMinimumSize(windowSize);
    SDL_SetWindowMinimumSize(window_, int(least.width), int(least.height));
    int pixelsW = int(windowSize.width);
    int pixelsH = int(windowSize.height);
    SDL_GetWindowSizeInPixels(window_, &pixelsW, &pixelsH);
    director.setFrameSize(float(pixelsW), float(pixelsH));
    director.setWindowSize(float(pixelsW), float(pixelsH));
    director.setRenderer(std::move(renderer));
    windowState_ = std::make_unique<WindowState>();
    // Typed text only while a field has the focus, so no input method pops up on its own.
    SDL_StopTextInput();
    opened_ = true;
    return {};
}

int Application::runWindowLoop() {
    if (!opened_ || window_ == nullptr) return 1;
    Director& director = Director::instance();
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 frameTicks = static_cast<Uint64>(frequency / kFramesPerSecond);
    Uint64 last = SDL_GetPerformanceCounter();

    bool running = true;
    while (running && !director.hasEnded()) {
        Uint64 frameStart = SDL_GetPerformanceCounter();
        SDL_Event event;
        while (running && SDL_PollEvent(&event)) {
            // Shown again, uncovered or resized: the window's pixels may be gone.
            if (event.type == SDL_WINDOWEVENT) frames_->redrawNext();
            running = dispatchWindowEvent(event, window_, director, *windowState_);
        }
        if (!running) break;

        bool wantsText = director.input().wantsTextInput();
        if (wantsText != (SDL_IsTextInputActive() == SDL_TRUE)) {
            wantsText ? SDL_StartTextInput() : SDL_StopTextInput();
        }

        Uint64 now = SDL_GetPerformanceCounter();
        double elapsed = static_cast<double>(now - last) / static_cast<double>(frequency);
        last = now;
        director.advance(std::min(elapsed, kLongestStep));
        if (director.hasEnded()) break;
        if (!windowState_->isMinimised()) director.renderFrame();  // presents in endFrame

        Uint64 spent = SDL_GetPerformanceCounter() - frameStart;
        if (windowState_->isMinimised()) {
            // Nothing to show: wake for the next event or a tenth of a second, which the clock
            // still covers in whole frames.
            SDL_WaitEventTimeout(nullptr, 100);
        } else if (spent < frameTicks) {
            Uint32 waitMs = static_cast<Uint32>((frameTicks - spent) * 1000 / frequency);
            if (waitMs > 0) SDL_Delay(waitMs);
        }
    }
    return 0;
}

void Application::close() {
    if (opened_) {
        // The renderer must go before the window it draws in.
        Director::instance().setRenderer(nullptr);
        frames_ = nullptr;
        Director::instance().setWindowSize(0, 0);
        opened_ = false;
    }
    windowState_.reset();
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        sdlStarted_ = false;
    }
}

}  // namespace engine
