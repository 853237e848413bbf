#pragma once

#include "engine/scene/Layer.h"

// The full-screen layer of each of the four scenes. Every scene drives its panels through one
// integer state; the automation surface reads it to know what the player sees.
class SceneLayer : public engine::Layer {
  public:
    virtual int getGameState() const = 0;
    virtual void setGameState(int state) = 0;
};
