#pragma once

#include <memory>

namespace engine {
class Node;
class Texture;
}  // namespace engine

// Shows a downloaded profile photo on an avatar (a button or a sprite): a child picture named
// "photo", centred and scaled to cover the avatar's own picture. A later photo replaces it.
void showPhoto(engine::Node& avatar, std::shared_ptr<engine::Texture> photo);
