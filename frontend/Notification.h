#pragma once

#include <string>

#include "app/SceneLayer.h"
#include "engine/core/Geometry.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

// The one-line banner that tells of a friend coming online or going offline. It is built one
// window width left of the screen; showOn slides it across and removes it (3.5 s in all).
class Notification : public SceneLayer {
  public:
    static Notification* NotificationObject;

    // An empty layer; records NotificationObject.
    Notification();
    // The banner; `kind` plays no part (callers pass 1).
    Notification(int kind, const std::string& text);
    ~Notification() override;

    int getGameState() const override { return 0; }
    void setGameState(int) override {}

    // "%s is online" / "%s is offline", the name cut to 10 characters and "...".
    static std::string bannerText(const std::string& friendName, bool online);
    // Adds a banner above everything of `parent`, runs it in and out, and plays its sound.
    static Notification* showOn(engine::Node& parent, const std::string& friendName, bool online);

    const std::string& text() const;

  private:
    engine::Size winSize;
    engine::Size frameSize;
    float scaleFactor = 1;
    engine::Label* label = nullptr;
};
