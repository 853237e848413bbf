#pragma once

#include <memory>

#include "app/SceneLayer.h"

namespace engine {
class Button;
class Scene;
}  // namespace engine

// The least of a match for the road through the menus while the real one is not built: the
// back key asks to quit (state 5) and "yes_button.png" goes home to the start menu.
class StandInMatch : public SceneLayer {
  public:
    static std::unique_ptr<engine::Scene> scene(int mode);
    explicit StandInMatch(int mode);

    int getGameState() const override { return gameState_; }
    void setGameState(int state) override;
    int mode() const { return mode_; }

  private:
    int mode_;
    int gameState_ = -1;
    engine::Button* yes_ = nullptr;
};
