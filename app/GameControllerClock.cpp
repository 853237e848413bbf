/*
 * Reads the clock, tracks the last recorded day and draws random numbers. The day fields hold raw
 * tm values, with years since 1900 and months from 0. initLastDay has to run before
 * isDayHasPassed, since a lastYear still at 0 makes today look later; setTodayAsLastDay then moves
 * the store and the fields on together.
 */
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/GameController.h"
#include "engine/storage/SettingsStore.h"

void GameController::setWallClockForTesting(std::function<std::time_t()> clock) {
    wallClock_ = std::move(clock);
}

std::tm GameController::localNow() const {
    const std::time_t now = wallClock_ ? wallClock_() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void GameController::initLastDay() {
    const std::tm now = localNow();
    // With nothing stored, the default is a year back, so a first run counts as a day passed.
    lastYear = getIntegerForKey("lastYear", now.tm_year - 1);
    lastMonth = getIntegerForKey("lastMonth", now.tm_mon);
    lastMDay = getIntegerForKey("lastMDay", now.tm_mday);
}

void GameController::setTodayAsLastDay() {
    const std::tm now = localNow();
    // One commit: a year from today beside last year's month and day would read as a date to
    // come, and keep the daily bonus away until then.
    const std::string year = std::to_string(now.tm_year);
    const std::string month = std::to_string(now.tm_mon);
    const std::string day = std::to_string(now.tm_mday);
    store().setStrings({{"lastYear", year}, {"lastMonth", month}, {"lastMDay", day}});
    lastYear = now.tm_year;
    lastMonth = now.tm_mon;
    lastMDay = now.tm_mday;
}

bool GameController::isDayHasPassed() {
    const std::tm now = localNow();
    // A clock set back to before the recorded day reports no new day.
    if (now.tm_year < lastYear) return false;
    if (now.tm_year > lastYear) return true;
    if (now.tm_mon > lastMonth) return true;
    return now.tm_mon == lastMonth && now.tm_mday > lastMDay;
}

std::int64_t GameController::currentTimeMillis() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t nanos = std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    return nanos / 1000000;
}

int GameController::getRandom(int a, int b) {
    // Both ends are included: 1 and 6 give 1 plus 0 to 5. b must not be below a.
    return a + static_cast<int>(lrand48() % (long(b) - a + 1));
}

int GameController::getRandom(int a, int b, int step) {
    // Draws a multiple of step, with the lower bound rounded up and the upper one down. For 3, 20
    // and step 5, lo is 1 and hi is 4, giving 5, 10, 15 or 20. The range must contain a multiple.
    long lo = a / step;
    if (a % step != 0) lo += 1;
    const long hi = b / step;
    return static_cast<int>(step * (lo + lrand48() % (hi - lo + 1)));
}
