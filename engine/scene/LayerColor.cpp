/*
 * Draws its content rectangle as one untextured quad in the displayed colour, which already
 * includes the tint and opacity of its ancestors.
 */
#include "engine/scene/LayerColor.h"

#include <vector>

#include "engine/scene/Picture.h"

namespace engine {

std::unique_ptr<LayerColor> LayerColor::create(Color4B color) {
    return std::make_unique<LayerColor>(color);
}

std::unique_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    auto layer = std::make_unique<LayerColor>(color);
    // Replaces the visible size that the Layer constructor set.
    layer->setContentSize({width, height});
    return layer;
}

// Splits the colour into node colour and opacity, so later setColor and setOpacity calls change
// the fill.
LayerColor::LayerColor(Color4B color) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) {
    const Size size = getContentSize();
    if (displayed.a == 0 || size.width <= 0 || size.height <= 0) return;
    std::vector<Vertex> vertices;
    picture::appendSolidQuad(vertices, {0, 0, size.width, size.height}, world, displayed);
    renderer.drawTriangles(nullptr, vertices);
}

}  // namespace engine
