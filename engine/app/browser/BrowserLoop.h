#pragma once

namespace engine {

class Application;

// The window loop of the browser: one frame each time the browser paints (input, the director
// advanced by real time, at most 0.1 s, then drawn). Returns at once; the page goes on running.
void runBrowserLoop(Application& application);

}  // namespace engine
