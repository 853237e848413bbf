#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Button;
class Label;
class Node;
class Sprite;
}  // namespace engine

// Small builders the start menu's layers share.
namespace menuwidgets {

inline constexpr const char* kFont = "Informal011-Blk-BT-Black.ttf";

engine::Sprite* addSprite(engine::Node& parent, const std::string& file, engine::Vec2 at,
                          int z = 0);
// A picture button whose pressed look is its own picture at `pressedOpacity` (0: no change).
engine::Button* addButton(engine::Node& parent, const std::string& file, engine::Vec2 at,
                          std::uint8_t pressedOpacity, std::function<void(engine::Button*)> onTap,
                          const std::string& name = "", int z = 0);
// White text with the menus' brown outline.
engine::Label* addOutlinedLabel(engine::Node& parent, const std::string& text, float size,
                                engine::Size box, engine::Vec2 at);

}  // namespace menuwidgets
