/*
 * Takes the Director's visible size once, when the layer is constructed.
 */
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"

namespace engine {

std::unique_ptr<Layer> Layer::create() { return std::make_unique<Layer>(); }

Layer::Layer() { setContentSize(Director::instance().visibleSize()); }

}  // namespace engine
