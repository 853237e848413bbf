/*
 * Builds a wait whose only effect is the time it takes.
 */
#include "engine/action/DelayTime.h"

namespace engine {

std::unique_ptr<DelayTime> DelayTime::create(float seconds) {
    return std::make_unique<DelayTime>(seconds);
}

}  // namespace engine
