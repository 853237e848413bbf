#pragma once

#include <memory>

#include "engine/scene/Layer.h"

namespace engine {

// A solid rectangle of one colour; the colour's alpha is the layer's opacity.
class LayerColor : public Layer {
  public:
    // Full screen.
    static std::unique_ptr<LayerColor> create(Color4B color);
    static std::unique_ptr<LayerColor> create(Color4B color, float width, float height);
    explicit LayerColor(Color4B color);

  protected:
    void draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) override;
};

}  // namespace engine
