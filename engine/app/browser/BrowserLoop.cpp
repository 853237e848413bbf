#include "engine/app/browser/BrowserLoop.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/app/WindowInput.h"
#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"

namespace engine {
namespace {

constexpr double kLongestStep = 0.1;  // a tab in the background must not jump the game

struct LoopState {
    Application* application = nullptr;
    double lastMs = 0;
};

void frame(void* user) {
    auto& state = *static_cast<LoopState*>(user);
    Application& application = *state.application;
    Director& director = Director::instance();
    SDL_Event event;
    bool running = true;
    while (running && SDL_PollEvent(&event)) {
        running =
            dispatchWindowEvent(event, application.window(), director, *application.windowState());
    }
    const bool wantsText = director.input().wantsTextInput();
    if (wantsText != (SDL_IsTextInputActive() == SDL_TRUE))
        wantsText ? SDL_StartTextInput() : SDL_StopTextInput();

    const double now = emscripten_get_now();
    const double elapsed = (now - state.lastMs) / 1000.0;
    state.lastMs = now;
    if (running && !director.hasEnded()) director.advance(std::clamp(elapsed, 0.0, kLongestStep));
    if (!running || director.hasEnded()) {
        // A page cannot close itself; it stops drawing and says so.
        emscripten_cancel_main_loop();
        EM_ASM(document.body.classList.add('ended'));
        return;
    }
    director.renderFrame();
}

}  // namespace

void runBrowserLoop(Application& application) {
    static LoopState state;
    state.application = &application;
    state.lastMs = emscripten_get_now();
    // 0: the browser's own paint rate; no simulated infinite loop, main() has returned.
    emscripten_set_main_loop_arg(&frame, &state, 0, 0);
}

}  // namespace engine
