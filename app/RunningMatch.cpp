#include "app/RunningMatch.h"

#include "app/GameController.h"

namespace runningmatch {
namespace {

constexpr const char* kKey = "runningMatchSince";

}  // namespace

void mark(GameController& settings, bool running) {
    settings.setDoubleForKey(kKey, running ? static_cast<double>(settings.currentTimeMillis()) : 0);
}

double secondsLeft(GameController& settings) {
    const double since = settings.getDoubleForKey(kKey, 0);
    if (since <= 0) return 0;
    const double age = (static_cast<double>(settings.currentTimeMillis()) - since) / 1000.0;
    return age >= 0 && age < kSeatHeldSeconds ? kSeatHeldSeconds - age : 0;
}

bool held(GameController& settings) { return secondsLeft(settings) > 0; }

}  // namespace runningmatch
