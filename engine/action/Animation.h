#pragma once

#include <string>
#include <vector>

namespace engine {

// The frames of a frame animation: sprite-sheet frame names or picture files, shown for
// `delayPerUnit` seconds each, `loops` times over.
class Animation {
  public:
    struct Frame {
        std::string name;
        bool isFile = false;
    };

    static Animation withFrameNames(const std::vector<std::string>& names, float delayPerUnit);
    static Animation withFiles(const std::vector<std::string>& files, float delayPerUnit);

    void addSpriteFrameName(const std::string& frameName) { frames_.push_back({frameName, false}); }
    void addSpriteFrameWithFile(const std::string& file) { frames_.push_back({file, true}); }
    const std::vector<Frame>& frames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // Show the sprite's own picture again when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

  private:
    std::vector<Frame> frames_;
    float delayPerUnit_ = 0.1f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
