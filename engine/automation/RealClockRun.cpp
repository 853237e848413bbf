/*
 * Ties the director's clock to real time in a loop of `step`, time limit, advance, optional
 * drawing and sleep; since `step` is asked before the limit is checked, it runs at least once even
 * when `wallSeconds` is 0.
 */
#include "engine/automation/RealClockRun.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

bool runOnRealClockUntil(Director& director, const std::function<bool()>& step,
                         double wallSeconds) {
    using Clock = std::chrono::steady_clock;
    constexpr double kLongestFrame = 0.1;
    const auto start = Clock::now();
    auto last = start;
    const auto interval = std::chrono::duration<double>(director.frameInterval());
    for (;;) {
        if (step()) return true;
        const auto now = Clock::now();
        if (std::chrono::duration<double>(now - start).count() >= wallSeconds) return false;
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        // On the first pass hardly any time has elapsed; the lower bound still moves the clock, by
        // about 4.2 ms at 60 frames a second.
        director.advance(std::clamp(elapsed, director.frameInterval() / 4, kLongestFrame));
        // A bot in a window is watched: show its frames (offscreen ones are drawn on demand).
        if (director.renderer() && director.renderer()->showsFrames()) director.renderFrame();
        // Counted from the start of this pass, so work done in the frame shortens the sleep.
        std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(interval));
    }
}

}  // namespace engine
