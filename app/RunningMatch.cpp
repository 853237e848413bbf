/*
 * Keeps two separate records in the settings: when a match last marked itself as running, and the
 * fee and balance of a match whose connection was lost. In both, zero means no record.
 */
#include "app/RunningMatch.h"

#include "app/GameController.h"

namespace runningmatch {
namespace {

constexpr const char* kKey = "runningMatchSince";
constexpr const char* kLostFeeKey = "lostMatchFee";
constexpr const char* kLostCoinsKey = "lostMatchCoins";

}  // namespace

void mark(GameController& settings, bool running) {
    settings.setDoubleForKey(kKey, running ? static_cast<double>(settings.currentTimeMillis()) : 0);
}

double secondsLeft(GameController& settings) {
    const double since = settings.getDoubleForKey(kKey, 0);
    if (since <= 0) return 0;
    const double age = (static_cast<double>(settings.currentTimeMillis()) - since) / 1000.0;
    // A mark 20 s old leaves 60 - 20 = 40 s. A negative age, from a clock set back, gives 0.
    return age >= 0 && age < kSeatHeldSeconds ? kSeatHeldSeconds - age : 0;
}

bool held(GameController& settings) { return secondsLeft(settings) > 0; }

void rememberLostMatch(GameController& settings, int fee, int coinsAfterFee) {
    settings.setIntegerForKey(kLostFeeKey, fee);
    settings.setIntegerForKey(kLostCoinsKey, coinsAfterFee);
}

std::optional<int> refundedFee(GameController& settings) {
    const int fee = settings.getIntegerForKey(kLostFeeKey, 0);
    if (fee <= 0) return std::nullopt;
    const int before = settings.getIntegerForKey(kLostCoinsKey, 0);
    // Cleared before the balance is compared, so either outcome forgets the match.
    settings.setIntegerForKey(kLostFeeKey, 0);
    if (settings.coins < before + fee) return std::nullopt;
    return fee;
}

}  // namespace runningmatch
