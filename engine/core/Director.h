#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

class ActionManager;
class Audio;
class Device;
class Files;
class HttpClient;
class InputDispatcher;
class SettingsStore;
class SocketIO;
class SpriteFrameCache;
class TextRenderer;
class TextureCache;

// Which design side the aspect fit keeps whole; the other follows the frame's shape.
enum class FitPolicy { FixedWidth, FixedHeight };

// The one director: runs the scene, owns the clock, the scheduler, the actions and every
// service. Only runOnMainThread may be called from other threads.
class Director {
  public:
    static Director& instance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Scenes: the caller has built the scene; it becomes the running scene at the start of the
    // next step and the old one is destroyed then (its HTTP requests are cancelled). When no
    // scene runs and no step is under way, runWithScene takes effect at once.
    void runWithScene(std::unique_ptr<Scene> scene);
    void replaceScene(std::unique_ptr<Scene> scene);
    Scene* getRunningScene() const { return running_.get(); }
    // The scene waiting for the next step, or null.
    Scene* getPendingScene() const { return pending_.get(); }

    // The clock: moves it `seconds` forward in steps of the frame interval, the last step cut
    // so the clock lands exactly on the target, and a step cut short where a timer is due, so
    // callbacks see now() == their deadline. Each step switches to a pending scene, runs the
    // main-thread queue, polls HTTP and Socket.IO, fires timers, steps actions, then releases
    // detached nodes and the old scene.
    void advance(double seconds);
    // Seconds on the director's clock since start (or the last reset).
    double now() const { return now_; }
    std::uint64_t stepCount() const { return steps_; }
    bool isStepping() const { return stepping_; }
    void setFrameInterval(double seconds);
    double frameInterval() const { return frameInterval_; }

    // Tests: runs before every step of advance(), where a test bed waits for real I/O to reach
    // its outcome so that it lands at a virtual time the test controls. Empty: nothing runs.
    void setBeforeStep(std::function<void()> hook) { beforeStep_ = std::move(hook); }

    // The one call other threads may make; the work runs at the start of the next step.
    void runOnMainThread(std::function<void()> work);

    // Design size and aspect fit (720 x 1280, FixedWidth by default); frame in pixels.
    void setDesignSize(float width, float height, FitPolicy policy);
    Size designSize() const { return designSize_; }
    void setFrameSize(float widthPx, float heightPx);
    Size frameSize() const { return frameSize_; }
    Size visibleSize() const { return visibleSize_; }
    Vec2 visibleOrigin() const { return visibleOrigin_; }
    Rect visibleRect() const;
    // The drawable of a window that was resized (or went full screen) after the fit was taken.
    // The picture keeps the frame's shape and is drawn centred, as large as the window allows,
    // with bars of the clear colour beside or above it. Until set (or after 0 x 0), the window is
    // the frame.
    void setWindowSize(float widthPx, float heightPx);
    Size windowSize() const;
    // Where the picture lies in the window, in window pixels (origin top left).
    Rect pictureRect() const;
    // A window pixel (top-left origin, as windows report) to design units, through the same fit
    // the picture is drawn with.
    Vec2 frameToDesign(Vec2 pixel) const;

    // The application leaves its loop after the current step.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    // The window's close button. A handler that answers the request itself (it asks first)
    // returns true; without one, or when it returns false, the application ends.
    void setCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }
    // True when the handler took the request and the application goes on.
    bool requestClose();

    // Drawing: with no renderer nothing is drawn and saveFrame fails.
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* renderer() const { return renderer_.get(); }
    void setClearColor(Color4B color) { clearColor_ = color; }
    void renderFrame();
    // Writes the last frame as PNG; false when the renderer keeps no pixels.
    bool saveFrame(const std::string& pngPath);

    // Tests: drops the scenes, detached nodes, timers, actions, queued work and touch state,
    // and sets the clock back to 0. Services and the renderer stay.
    void reset();

    // Engine parts.
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return *actions_; }
    InputDispatcher& input() { return *input_; }

    // Services, each made on first use (a test that never plays a sound opens no audio).
    Files& files();
    TextureCache& textures();
    SpriteFrameCache& spriteFrames();
    TextRenderer& fonts();
    Audio& audio();
    SettingsStore& settings();
    Device& device();
    HttpClient& http();
    SocketIO& socketIO();
    // Whether audio() opens a sound device when it is first made (the window mode wants one;
    // tests and offscreen runs do not). Off by default.
    void setOpensAudioDevice(bool open) { opensAudioDevice_ = open; }
    // The settings file's name inside the writable folder ("settings.sqlite" unless set).
    void setSettingsFileName(std::string name) { settingsFileName_ = std::move(name); }

    // For Node: keeps a detached node until the end of the current (or next) step.
    void releaseLater(std::unique_ptr<Node> node);

  private:
    Director();
    ~Director();

    void step(double dt);
    void switchScene();
    void runQueuedWork();
    void releaseDetached();
    void updateVisibleArea();
    void pollServices();
    void cancelRequestsOf(const void* owner);

    double now_ = 0;
    double frameInterval_ = 1.0 / 60;
    std::uint64_t steps_ = 0;
    bool stepping_ = false;
    bool ended_ = false;
    std::function<bool()> closeHandler_;

    Size designSize_{720, 1280};
    FitPolicy fitPolicy_ = FitPolicy::FixedWidth;
    Size frameSize_{720, 1280};
    Size windowSize_{0, 0};  // 0 x 0: the same as the frame
    Size visibleSize_{720, 1280};
    Vec2 visibleOrigin_{0, 0};

    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> pending_;
    std::vector<std::unique_ptr<Scene>> leavingScenes_;
    std::vector<std::unique_ptr<Node>> detached_;

    std::function<void()> beforeStep_;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;

    Scheduler scheduler_{now_};
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<InputDispatcher> input_;

    std::unique_ptr<Renderer> renderer_;
    Color4B clearColor_{0, 0, 0, 255};

    std::unique_ptr<Files> files_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> spriteFrames_;
    std::unique_ptr<TextRenderer> fonts_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<SocketIO> socketIO_;
    bool opensAudioDevice_ = false;
    std::string settingsFileName_ = "settings.sqlite";
};

}  // namespace engine
