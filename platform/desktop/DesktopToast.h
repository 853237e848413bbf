#pragma once

#include <string>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace platform {

// The desktop's stand-in for a host toast: white text in a dark rounded box near the bottom of
// the screen, over everything in the scene, gone after `seconds`. A new toast replaces the one
// still shown. Node names: "Toast" (the whole), "ToastLabel" (the text).
class DesktopToast {
  public:
    static constexpr const char* kNodeName = "Toast";
    static constexpr const char* kLabelName = "ToastLabel";
    static constexpr int kZOrder = 100000;
    static constexpr float kFadeSeconds = 0.3f;

    static engine::Node* show(engine::Scene& scene, const std::string& text, double seconds);
};

}  // namespace platform
