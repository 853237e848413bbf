#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "RecordingExtras.h"
#include "TempFolder.h"
#include "engine/automation/Automation.h"
#include "tests/support/EventWait.h"

class GameController;
class SceneLayer;

namespace engine {
class Director;
class Node;
}  // namespace engine

// A headless game for scene tests: a fresh data folder, the scenes registered, the controller
// as a new process would have it and a host that records what it was asked.
//
// The settings store opens once per process, so each test that relies on a fresh install must
// run in its own process; CTest does so (one process per test case).
class FrontendTestBed {
  public:
    FrontendTestBed();
    virtual ~FrontendTestBed();

    // The controller and the engine as at a new launch; the data folder is kept.
    void relaunchProcessState();
    // createScene(0, 0) as the application does at launch.
    void launch();

    void advance(double seconds);
    void advanceFrames(int frames);
    // Steps the clock a frame at a time until `done` holds, waiting for real network
    // completions in between; false after the real-time deadline.
    bool pumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds deadline = quadrazo::test::kEventWaitLimit);

    // The running scene's layer, or null while none (or another kind) runs.
    SceneLayer* runningLayer() const;
    int currentScene() const;
    int state() const;

    // Shown where a player could see it: not hidden, transparent, sizeless, off the frame or
    // under a layer that takes the touches.
    bool visible(const std::string& name) const {
        const engine::Node* node = automation.findNode(name);
        return node != nullptr && automation.reachable(*node);
    }
    // Waits for the game's real I/O to reach its outcome (every step does so first).
    void settle() const;
    // Taps the node as a player would; when it cannot, says why on the test's output.
    bool tap(const std::string& name);
    // Shows a panel's frame in the offscreen renderer (a no-op without one).
    bool shot(const std::string& file);

    // Saved frames go here (the build folder), so that people can look at them.
    static std::string framesFolder();
    // An address on 127.0.0.1 where nothing listens.
    static std::string deadUrl(const std::string& path = "/");

    const std::string& dataFolder() const { return dataFolder_.path(); }
    std::vector<std::string> audioHistory() const;
    void clearAudioHistory();
    std::vector<std::string> openedUrls() const;

    engine::Director& director;
    GameController& controller;
    engine::Automation automation;
    RecordingExtras::Log host;

  protected:
    // Before every step the bed waits for the game's real I/O to reach its outcome, and for
    // these ends of its own (a fake server having read what the game wrote).
    virtual bool ownEndsSettled() const { return true; }

  private:
    quadrazo::test::TempFolder dataFolder_;
    mutable bool settling_ = true;  // off once a wait ran out, so one hang fails a test only once
};
