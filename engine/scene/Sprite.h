#pragma once

#include <memory>
#include <string>

#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

// Shows a picture file or a sprite-sheet frame (anchor 0.5, 0.5; content size = the picture's
// size before trimming). A missing picture gives an empty sprite and one log line.
class Sprite : public Node {
  public:
    static std::unique_ptr<Sprite> create();
    static std::unique_ptr<Sprite> create(const std::string& file);
    static std::unique_ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static std::unique_ptr<Sprite> createWithSpriteFrame(const SpriteFrame& frame);
    Sprite();

    // False (and the sprite shows nothing) when the picture cannot be found.
    bool setTexture(const std::string& file);
    bool setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(const SpriteFrame& frame);
    // Shows only this part of the current texture (pixels, top-left origin).
    void setTextureRect(Rect pixelRect);
    const SpriteFrame& getSpriteFrame() const { return frame_; }
    bool hasPicture() const { return frame_.texture != nullptr; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // The picture file or frame name last set (also when it was missing).
    std::string getFileName() const override { return fileName_; }

  protected:
    void draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) override;

  private:
    SpriteFrame frame_;
    std::string fileName_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
