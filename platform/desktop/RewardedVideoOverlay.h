#pragma once

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace platform {

// The desktop's stand-in for a rewarded video: a dark full-screen overlay that takes every
// touch and counts down, removed after `seconds`. Reporting the reward is the caller's part.
// Node names: "RewardedVideo", "RewardedVideoCountdown".
class RewardedVideoOverlay {
  public:
    static constexpr const char* kNodeName = "RewardedVideo";
    static constexpr const char* kCountdownName = "RewardedVideoCountdown";
    static constexpr int kZOrder = 99000;

    static engine::Node* show(engine::Scene& scene, double seconds);
};

}  // namespace platform
