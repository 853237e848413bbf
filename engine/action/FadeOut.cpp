/*
 * Builds a FadeTo whose end opacity is fixed at 0.
 */
#include "engine/action/FadeOut.h"

namespace engine {

std::unique_ptr<FadeOut> FadeOut::create(float seconds) {
    return std::make_unique<FadeOut>(seconds);
}

}  // namespace engine
