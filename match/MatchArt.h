#pragma once

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "rules/BoardGeometry.h"

namespace engine {
class Animation;
class Sprite;
}  // namespace engine

// Small helpers shared by the match's files: pictures by name and board offsets on screen.
namespace match {

// A sprite-sheet frame when one of that name is loaded, else the picture file.
std::unique_ptr<engine::Sprite> makeSprite(const std::string& name);
void setPicture(engine::Sprite& sprite, const std::string& name);
// Frames by name at `delay` seconds each (sheet frames where loaded, else files).
engine::Animation makeAnimation(const char* nameFormat, int first, int last, float delay);

// The middle of the visible area, (cx, cy).
engine::Vec2 windowCentre();
// A board offset from the window centre, on screen.
engine::Vec2 screenPoint(rules::Point offset);
engine::Vec2 screenPoint(float dx, float dy);

}  // namespace match
