#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {
class Action;
class Button;
class Label;
class Node;
class Sprite;
}  // namespace engine

// The look the scenes share (font, press sound, outline) and the small builders that give it.
namespace scenewidgets {

inline constexpr const char* kFont = "Informal011-Blk-BT-Black.ttf";
inline constexpr const char* kPressSound = "sfx_btn_press.mp3";
inline constexpr engine::Color4B kOutlineBrown{124, 61, 11, 255};

// 1.0 above a frame height of 768 pixels, 0.5 above 320, else 0.25: the same in every scene.
float scaleFactorFor(engine::Size frameSize);

// A sprite of the picture file at `at`, added to `parent`; the parent owns it.
engine::Sprite* addSprite(engine::Node& parent, const std::string& file, engine::Vec2 at,
                          int z = 0);
// A picture button whose pressed look is its own picture at `pressedOpacity` (0: no change).
// An empty name or engine::Node::kNoTag leaves the button's own.
engine::Button* addButton(engine::Node& parent, const std::string& file, engine::Vec2 at,
                          std::uint8_t pressedOpacity, std::function<void(engine::Button*)> onTap,
                          const std::string& name = "", int tag = -1);
// White text with the brown outline of width 2; `box` {0, 0} sizes it to the text.
std::unique_ptr<engine::Label> makeOutlinedLabel(const std::string& text, float size,
                                                 engine::Size box = {0, 0});
engine::Label* addOutlinedLabel(engine::Node& parent, const std::string& text, float size,
                                engine::Size box, engine::Vec2 at);
// The node's size as drawn (content size times scale).
engine::Size drawnSize(const engine::Node& node);
// Loading dot `index` (0 to 2) of a loading screen: a 0.3 s fade in and out, the dots lighting
// in turn 0.6 s apart, 1.8 s a round, for ever.
std::unique_ptr<engine::Action> loadingDotBlink(int index);

}  // namespace scenewidgets
