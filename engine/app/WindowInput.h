#pragma once

union SDL_Event;
struct SDL_Window;

namespace engine {

class Director;

// Hands one SDL event of a window to the director's input: the left mouse button is the touch
// (window points to design units), Escape and Android back are Back, typed text goes to the
// focused field. Returns false when the event asks the application to quit.
bool dispatchWindowEvent(const SDL_Event& event, SDL_Window* window, Director& director);

}  // namespace engine
