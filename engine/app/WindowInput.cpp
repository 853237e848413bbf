#include "engine/app/WindowInput.h"

#include <SDL.h>

#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"

namespace engine {

namespace {

// Mouse events come in window points; the frame is in pixels (they differ on high-DPI screens).
Vec2 toDesign(int x, int y, SDL_Window* window, Director& director) {
    int pointsW = 0;
    int pointsH = 0;
    SDL_GetWindowSize(window, &pointsW, &pointsH);
    Size frame = director.frameSize();
    float sx = pointsW > 0 ? frame.width / pointsW : 1;
    float sy = pointsH > 0 ? frame.height / pointsH : 1;
    return director.frameToDesign({x * sx, y * sy});
}

KeyCode keyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        default:
            return KeyCode::Unknown;
    }
}

void frameSizeChanged(SDL_Window* window, Director& director) {
    int w = 0;
    int h = 0;
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
        SDL_GetWindowSizeInPixels(window, &w, &h);
    }
    if (w > 0 && h > 0) director.setFrameSize(float(w), float(h));
}

}  // namespace

bool dispatchWindowEvent(const SDL_Event& event, SDL_Window* window, Director& director) {
    InputDispatcher& input = director.input();
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                frameSizeChanged(window, director);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input.isTouchDown()) {
                input.touchCancelled();
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                return false;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                input.touchBegan(toDesign(event.button.x, event.button.y, window, director));
            }
            break;
        case SDL_MOUSEMOTION:
            if ((event.motion.state & SDL_BUTTON_LMASK) != 0 && input.isTouchDown()) {
                input.touchMoved(toDesign(event.motion.x, event.motion.y, window, director));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && input.isTouchDown()) {
                input.touchEnded(toDesign(event.button.x, event.button.y, window, director));
            }
            break;
        case SDL_KEYUP:
            if (KeyCode key = keyOf(event.key.keysym.sym); key != KeyCode::Unknown) {
                input.keyReleased(key);
            }
            break;
        case SDL_TEXTINPUT:
            input.textInput(event.text.text);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace engine
