#pragma once

union SDL_Event;
struct SDL_Cursor;
struct SDL_Window;

namespace engine {

class Director;

// What the window loop keeps from one event to the next.
class WindowState {
  public:
    WindowState() = default;
    ~WindowState();
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

    // Minimised: nothing is drawn and the sounds are paused until the window comes back.
    bool isMinimised() const { return minimised_; }
    // The pointer shows a hand (it rests on something a tap would press).
    bool showsHand() const { return handShown_; }

  private:
    friend bool dispatchWindowEvent(const SDL_Event&, SDL_Window*, Director&, WindowState&);
    void showHand(bool hand);

    bool minimised_ = false;
    bool handShown_ = false;
    bool closeAnswered_ = false;  // the scene asks first: the quit that follows is not one
    SDL_Cursor* hand_ = nullptr;
    SDL_Cursor* arrow_ = nullptr;
};

// Hands one SDL event of a window to the director: the left mouse button is the touch (window
// pixels to design units through the picture's fit; presses on the bars around the picture are
// ignored), the wheel scrolls the scroll view under the pointer, which shows a hand over what a
// tap would press; Escape and Android back are Back, typed text goes to the focused field, which
// also takes Ctrl+A (select all) and Ctrl+V or Shift+Insert (paste the clipboard); F11
// toggles full screen; a resize refits the picture at once. The close button ends the game as
// the exit question's Yes does (the director ends) and the function returns false, unless the
// scene's close handler asks first (Director::requestClose).
bool dispatchWindowEvent(const SDL_Event& event, SDL_Window* window, Director& director,
                         WindowState& state);

}  // namespace engine
