/*
 * Runs the stored callback when executed; an empty std::function is skipped rather than throwing.
 */
#include "engine/action/CallFunc.h"

namespace engine {

std::unique_ptr<CallFunc> CallFunc::create(std::function<void()> callback) {
    return std::make_unique<CallFunc>(std::move(callback));
}

void CallFunc::execute() {
    if (callback_) callback_();
}

}  // namespace engine
