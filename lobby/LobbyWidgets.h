#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Button;
class Node;
class Sprite;
}  // namespace engine

// Small builders the lobby's panels share.
namespace lobbywidgets {

inline constexpr const char* kFont = "Informal011-Blk-BT-Black.ttf";
inline constexpr const char* kPressSound = "sfx_btn_press.mp3";

engine::Sprite* addSprite(engine::Node& parent, const std::string& file, engine::Vec2 at,
                          int z = 0);
// A picture button whose pressed look is its own picture at `pressedOpacity` (0: no change).
engine::Button* addButton(engine::Node& parent, const std::string& file, engine::Vec2 at,
                          std::uint8_t pressedOpacity, std::function<void(engine::Button*)> onTap,
                          const std::string& name = "", int tag = -1);
// The node's size as drawn (content size times scale).
engine::Size drawnSize(const engine::Node& node);

}  // namespace lobbywidgets
