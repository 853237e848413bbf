#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

// Radial progress (anchor 0.5, 0.5): shows the part of its picture swept clockwise from
// twelve o'clock through percentage * 3.6 degrees (anticlockwise when reversed). Drawn as a fan
// of triangles from the picture's centre.
class ProgressRing : public Node {
  public:
    static std::unique_ptr<ProgressRing> create(const std::string& picture);
    explicit ProgressRing(const std::string& picture);

    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    std::string getFileName() const override { return file_; }

    // The fan's triangles for the given transform (empty at 0 % or without a picture).
    std::vector<Vertex> fan(const AffineTransform& world, Color4B color) const;

  protected:
    void draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) override;

  private:
    std::string file_;
    std::optional<SpriteFrame> frame_;
    float percent_ = 0;
    bool reverse_ = false;
};

}  // namespace engine
