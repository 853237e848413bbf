#pragma once

// The application entry object: what the game does once the engine has a view.
class AppDelegate {
  public:
    // Steps of the launch: the controller (seeding the random generator), the design size with
    // the aspect fit of the frame, the search path of the country flags, 60 frames a second,
    // and the first scene (the splash, or `firstScene` for a run that opens another scene).
    void applicationDidFinishLaunching(int frameWidthPx, int frameHeightPx, int firstScene = 0);
};
