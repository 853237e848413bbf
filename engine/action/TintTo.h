/*
 * A timed action that holds a start and an end colour; its factories take either a ready Color3B
 * or three 8-bit channels and hand the caller sole ownership.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "engine/action/IntervalAction.h"
#include "engine/core/Color.h"

namespace engine {

class TintTo : public IntervalAction {
  public:
    static std::unique_ptr<TintTo> create(float seconds, Color3B color);
    static std::unique_ptr<TintTo> create(float seconds, std::uint8_t r, std::uint8_t g,
                                          std::uint8_t b);
    TintTo(float seconds, Color3B color);
    void update(float t) override;

  protected:
    void onStart() override;

  private:
    Color3B start_;
    Color3B end_;
};

}  // namespace engine
