#pragma once

#include <memory>
#include <string>

#include "engine/action/Animation.h"
#include "engine/action/IntervalAction.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

// Shows an animation's frames on a Sprite (does nothing on other nodes).
class Animate : public IntervalAction {
  public:
    static std::unique_ptr<Animate> create(Animation animation);
    explicit Animate(Animation animation);
    void update(float t) override;

  protected:
    void onStart() override;

  private:
    void show(std::size_t frame);

    Animation animation_;
    std::size_t shown_ = static_cast<std::size_t>(-1);
    SpriteFrame original_;
    std::string originalName_;
};

}  // namespace engine
