/*
 * Translates one SDL event at a time into calls on the director and its InputDispatcher. Pointer
 * positions go from window points to frame pixels, where they can be tested against the picture,
 * and from there to design units. WindowState carries over from one call to the next whether the
 * window is minimised, which cursor shows and whether the scene has just answered a close. A false
 * return tells the calling loop to stop. Moves and releases are passed on only while a touch is
 * down, so a press that was refused or cancelled has no later effects.
 */
#include "engine/app/WindowInput.h"

#include <SDL.h>

#include <string>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"

namespace engine {

namespace {

// Mouse events come in window points; the frame is in pixels (they differ on high-DPI screens).
Vec2 toWindowPixels(int x, int y, SDL_Window* window, Director& director) {
    int pointsW = 0;
    int pointsH = 0;
    // The ratio is worked out on each call, so it follows a resize. With 400 points across and 800
    // pixels, sx is 2 and x = 100 becomes 200. A size of 0 points gives a ratio of 1 instead of a
    // division by zero.
    SDL_GetWindowSize(window, &pointsW, &pointsH);
    const Size pixels = director.windowSize();
    const float sx = pointsW > 0 ? pixels.width / pointsW : 1;
    const float sy = pointsH > 0 ? pixels.height / pointsH : 1;
    return {x * sx, y * sy};
}

Vec2 toDesign(int x, int y, SDL_Window* window, Director& director) {
    // Does not test whether the point lies on the picture; callers that start something ask
    // onPicture first.
    return director.frameToDesign(toWindowPixels(x, y, window, director));
}

bool onPicture(int x, int y, SDL_Window* window, Director& director) {
    return director.pictureRect().contains(toWindowPixels(x, y, window, director));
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

// The event's own size is not used because it is in points. The renderer's output size is asked
// first, and the window's pixel size stands in when there is no renderer or the query fails.
void windowSizeChanged(SDL_Window* window, Director& director) {
    int w = 0;
    int h = 0;
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
        SDL_GetWindowSizeInPixels(window, &w, &h);
    }
    // A zero size is dropped, so the director keeps its last usable one.
    if (w > 0 && h > 0) director.setWindowSize(float(w), float(h));
}

// The clipboard's text, or nothing when it holds none.
std::string clipboardText() {
    // SDL hands over ownership of this buffer, so the text is copied before the buffer is freed.
    char* text = SDL_GetClipboardText();
    std::string result = text != nullptr ? text : "";
    SDL_free(text);
    return result;
}

// Ctrl+A, and Ctrl+V or Shift+Insert, for the focused field.
void editingShortcut(const SDL_Keysym& key, InputDispatcher& input) {
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    if (ctrl && key.sym == SDLK_a) input.selectAllText();
    if ((ctrl && key.sym == SDLK_v) || ((key.mod & KMOD_SHIFT) != 0 && key.sym == SDLK_INSERT))
        input.pasteText(clipboardText());
}

void toggleFullScreen(SDL_Window* window) {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test
    // recognises both kinds of full screen.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace

WindowState::~WindowState() {
    if (hand_ != nullptr) SDL_FreeCursor(hand_);
    if (arrow_ != nullptr) SDL_FreeCursor(arrow_);
}

// Cursors are created at first need and kept until the destructor frees them. The arrow is needed
// only after a hand has been shown, since handShown_ starts false and a first call with false
// returns at once.
void WindowState::showHand(bool hand) {
    if (hand == handShown_) return;
    // A reference to the member pointer, so that a cursor created below is stored for reuse.
    SDL_Cursor*& cursor = hand ? hand_ : arrow_;
    if (cursor == nullptr)
        cursor = SDL_CreateSystemCursor(hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    if (cursor != nullptr) SDL_SetCursor(cursor);
    // Set even when no cursor could be created, so the attempt is not repeated on each mouse move.
    handShown_ = hand;
}

bool dispatchWindowEvent(const SDL_Event& event, SDL_Window* window, Director& director,
                         WindowState& state) {
    InputDispatcher& input = director.input();
    // Only the quit right after a close the scene answered belongs to that close.
    const bool closeAnswered = std::exchange(state.closeAnswered_, false);
    switch (event.type) {
        case SDL_QUIT:
            // SDL follows the close of the last window with SDL_QUIT. When the scene took that
            // close the flag is still true here and the quit is swallowed; an event in between
            // clears it, and the quit then ends the game.
            if (closeAnswered) break;
            director.end();
            return false;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    windowSizeChanged(window, director);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The button may be released over another window, so the touch is cancelled
                    // rather than left waiting for its end.
                    if (input.isTouchDown()) input.touchCancelled();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The flag pairs one pause with one resume. SHOWN and MAXIMIZED also arrive
                    // for windows that were not minimised, and then no sound is resumed.
                    if (!state.minimised_) {
                        state.minimised_ = true;
                        if (input.isTouchDown()) input.touchCancelled();
                        director.audio().pauseAll();
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (state.minimised_) {
                        state.minimised_ = false;
                        director.audio().resumeAll();
                    }
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    if (director.requestClose()) {
                        state.closeAnswered_ = true;
                        break;
                    }
                    return false;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT &&
                onPicture(event.button.x, event.button.y, window, director)) {
                input.touchBegan(toDesign(event.button.x, event.button.y, window, director));
            }
            break;
        case SDL_MOUSEMOTION:
            // A drag is followed onto the bars too, as only its start had to be on the picture. A
            // press that began on the bars matches neither branch, so it changes neither touch nor
            // cursor.
            if ((event.motion.state & SDL_BUTTON_LMASK) != 0 && input.isTouchDown()) {
                input.touchMoved(toDesign(event.motion.x, event.motion.y, window, director));
            } else if ((event.motion.state & SDL_BUTTON_LMASK) == 0) {
                state.showHand(
                    onPicture(event.motion.x, event.motion.y, window, director) &&
                    input.offersTapAt(toDesign(event.motion.x, event.motion.y, window, director)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && input.isTouchDown()) {
                input.touchEnded(toDesign(event.button.x, event.button.y, window, director));
            }
            break;
        case SDL_MOUSEWHEEL: {
            float lines = event.wheel.preciseY;
            // Undoes the system's reversed scrolling: a flipped -1 becomes 1.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) lines = -lines;
            const int x = event.wheel.mouseX;
            const int y = event.wheel.mouseY;
            if (lines != 0 && !input.isTouchDown() && onPicture(x, y, window, director))
                input.scrolled(toDesign(x, y, window, director), lines);
            break;
        }
        case SDL_KEYDOWN:
            // The repeat test makes a held F11 toggle once. The editing shortcuts have no such
            // test, so they act again as the key repeats.
            if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) toggleFullScreen(window);
            if (input.wantsTextInput()) editingShortcut(event.key.keysym, input);
            break;
        case SDL_KEYUP:
            // Acting on the release gives one call per press, however long the key is held.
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
