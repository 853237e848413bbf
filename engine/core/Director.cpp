#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionManager.h"
#include "engine/input/InputDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

Director& Director::instance() {
    // Never destroyed: nodes that outlive main() may still ask for it in their destructors.
    static Director* director = new Director();
    return *director;
}

// --- Scenes ---------------------------------------------------------------------------------

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (!running_ && !stepping_ && !pending_) {
        running_ = std::move(scene);
        running_->onEnter();
        return;
    }
    replaceScene(std::move(scene));
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    // A scene replaced before it ever ran is dropped with the next step, like any old scene.
    if (pending_) leavingScenes_.push_back(std::move(pending_));
    pending_ = std::move(scene);
}

void Director::switchScene() {
    if (!pending_) return;
    if (running_) {
        input_->touchCancelled();
        running_->onExit();
        cancelRequestsOf(running_.get());
        leavingScenes_.push_back(std::move(running_));
    }
    running_ = std::move(pending_);
    running_->onEnter();
}

// --- Clock ----------------------------------------------------------------------------------

void Director::setFrameInterval(double seconds) {
    if (seconds > 0) frameInterval_ = seconds;
}

void Director::advance(double seconds) {
    if (!(seconds > 0) || stepping_) return;
    const double target = now_ + seconds;
    while (now_ < target) {
        double end = std::min(now_ + frameInterval_, target);
        // A step also ends on the next timer's deadline, so a callback runs at its own time
        // and timers it starts from there keep exact time too.
        const double deadline = scheduler_.nextDeadline();
        if (deadline > now_ + Scheduler::kTolerance && deadline < end) end = deadline;
        // The last step may come out a hair short through rounding; land on the target.
        if (target - end < 1e-12) end = target;
        if (beforeStep_) beforeStep_();
        const double dt = end - now_;
        now_ = end;
        step(dt);
    }
}

void Director::step(double dt) {
    stepping_ = true;
    ++steps_;
    actions_->beginStep();
    switchScene();
    runQueuedWork();
    pollServices();
    scheduler_.update(static_cast<float>(dt));
    actions_->update(dt);
    stepping_ = false;
    releaseDetached();
}

void Director::runOnMainThread(std::function<void()> work) {
    if (!work) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(work));
}

void Director::runQueuedWork() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        work.swap(queue_);
    }
    // Work queued by this work waits for the next step.
    for (auto& item : work) item();
}

void Director::releaseLater(std::unique_ptr<Node> node) {
    if (node) detached_.push_back(std::move(node));
}

void Director::releaseDetached() {
    // Destructors may detach more nodes; keep going until nothing is left.
    while (!detached_.empty() || !leavingScenes_.empty()) {
        std::vector<std::unique_ptr<Node>> nodes;
        nodes.swap(detached_);
        std::vector<std::unique_ptr<Scene>> scenes;
        scenes.swap(leavingScenes_);
        nodes.clear();
        scenes.clear();
    }
}

// --- Size -----------------------------------------------------------------------------------

void Director::setDesignSize(float width, float height, FitPolicy policy) {
    if (width <= 0 || height <= 0) return;
    designSize_ = {width, height};
    fitPolicy_ = policy;
    updateVisibleArea();
}

void Director::setFrameSize(float widthPx, float heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return;
    frameSize_ = {widthPx, heightPx};
    updateVisibleArea();
}

void Director::updateVisibleArea() {
    const float aspect = frameSize_.height / frameSize_.width;
    if (fitPolicy_ == FitPolicy::FixedWidth) {
        visibleSize_ = {designSize_.width, designSize_.width * aspect};
    } else {
        visibleSize_ = {designSize_.height / aspect, designSize_.height};
    }
    visibleOrigin_ = {0, 0};
}

Rect Director::visibleRect() const {
    return {visibleOrigin_.x, visibleOrigin_.y, visibleSize_.width, visibleSize_.height};
}

void Director::setWindowSize(float widthPx, float heightPx) {
    windowSize_ = widthPx > 0 && heightPx > 0 ? Size{widthPx, heightPx} : Size{0, 0};
}

Size Director::windowSize() const { return windowSize_.width > 0 ? windowSize_ : frameSize_; }

Rect Director::pictureRect() const {
    const Size window = windowSize();
    const float scale =
        std::min(window.width / frameSize_.width, window.height / frameSize_.height);
    const float width = frameSize_.width * scale;
    const float height = frameSize_.height * scale;
    return {(window.width - width) / 2, (window.height - height) / 2, width, height};
}

Vec2 Director::frameToDesign(Vec2 pixel) const {
    const Rect picture = pictureRect();
    const float scale = visibleSize_.width / picture.width;
    return {visibleOrigin_.x + (pixel.x - picture.x) * scale,
            visibleOrigin_.y + (picture.y + picture.height - pixel.y) * scale};
}

// --- Drawing --------------------------------------------------------------------------------

void Director::setRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }

void Director::renderFrame() {
    if (!renderer_) return;
    // The whole window in design units, so that the picture lands on pictureRect().
    const Size window = windowSize();
    const Rect picture = pictureRect();
    const float unitsPerPixel = visibleSize_.width / picture.width;
    const Rect windowArea{
        visibleOrigin_.x - picture.x * unitsPerPixel,
        visibleOrigin_.y - (window.height - picture.y - picture.height) * unitsPerPixel,
        window.width * unitsPerPixel, window.height * unitsPerPixel};
    // Half a pixel of slack: a window of the frame's own shape has no bars.
    const bool letterboxed =
        picture.width < window.width - 0.5f || picture.height < window.height - 0.5f;
    renderer_->setViewport(windowArea, window);
    renderer_->beginFrame(clearColor_);
    // Scenes draw past the visible area (backgrounds, panels waiting off screen); the bars
    // must stay bars.
    if (letterboxed) renderer_->pushClip(visibleRect());
    if (running_) running_->visit(*renderer_);
    if (letterboxed) renderer_->popClip();
    renderer_->endFrame();
}

bool Director::saveFrame(const std::string& pngPath) {
    return renderer_ != nullptr && renderer_->saveFrame(pngPath);
}

// --- Tests ----------------------------------------------------------------------------------

void Director::reset() {
    input_->reset();
    if (pending_) leavingScenes_.push_back(std::move(pending_));
    if (running_) {
        running_->onExit();
        cancelRequestsOf(running_.get());
        leavingScenes_.push_back(std::move(running_));
    }
    releaseDetached();
    scheduler_.clear();
    actions_->clear();
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
    }
    now_ = 0;
    steps_ = 0;
    ended_ = false;
    closeHandler_ = nullptr;
}

bool Director::requestClose() {
    if (closeHandler_) {
        // A copy: the handler may replace itself.
        const std::function<bool()> handler = closeHandler_;
        if (handler()) return true;
    }
    end();
    return false;
}

}  // namespace engine
