/*
 * Builds a FadeTo whose end opacity is fixed at 255.
 */
#include "engine/action/FadeIn.h"

namespace engine {

std::unique_ptr<FadeIn> FadeIn::create(float seconds) { return std::make_unique<FadeIn>(seconds); }

}  // namespace engine
