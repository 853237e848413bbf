/*
 * Checks how the game remembers the last day played and decides whether a new one has begun. The
 * fixture replaces the GameController's wall clock with a settable time, so tests can move across
 * midnight and new year without waiting. The last test forks a process and kills it in the middle
 * of saving, to show that the stored date is never a mix of two days.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppTestEnvironment.h"
#include "app/GameController.h"
#include "engine/storage/SettingsStore.h"

namespace {

// Takes the ordinary year and month and converts them to the offsets std::tm uses: 2026 becomes
// 126 and December becomes 11.
std::time_t localTime(int year, int month, int day, int hour = 12) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    // A negative value lets mktime() work out whether daylight saving time applies.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class DayBookkeeping : public AppTest {
  protected:
    void setNow(std::time_t t) {
        now_ = t;
        GameController::getInstance()->setWallClockForTesting([this] { return now_; });
    }
    void TearDown() override {
        // The clock function captures this fixture, and the controller is shared between tests, so
        // it must be removed before the fixture goes.
        GameController::getInstance()->setWallClockForTesting(nullptr);
        AppTest::TearDown();
    }
    std::time_t now_ = 0;
};

TEST_F(DayBookkeeping, NothingStoredMeansTheSameDateAYearAgo) {
    auto* gc = GameController::getInstance();
    setNow(localTime(2026, 12, 22));
    gc->initLastDay();
    // 2026 is stored as 126, and a year earlier is 125; month 11 is December.
    EXPECT_EQ(gc->lastYear, 125);
    EXPECT_EQ(gc->lastMonth, 11);
    EXPECT_EQ(gc->lastMDay, 22);
    EXPECT_TRUE(gc->isDayHasPassed());
}

TEST_F(DayBookkeeping, TodayRecordedHasNotPassedUntilTheDateChanges) {
    auto* gc = GameController::getInstance();
    setNow(localTime(2026, 12, 22, 0));
    gc->setTodayAsLastDay();
    EXPECT_EQ(gc->getIntegerForKey("lastYear", 0), 126);
    EXPECT_EQ(gc->getIntegerForKey("lastMonth", 0), 11);
    EXPECT_EQ(gc->getIntegerForKey("lastMDay", 0), 22);
    setNow(localTime(2026, 12, 22, 23));
    EXPECT_FALSE(gc->isDayHasPassed());
    setNow(localTime(2026, 12, 23, 0));
    EXPECT_TRUE(gc->isDayHasPassed());

    // Wiped so that the values checked next can only come from the store.
    gc->lastYear = gc->lastMonth = gc->lastMDay = 0;
    gc->initLastDay();  // loads what was stored
    EXPECT_EQ(gc->lastMDay, 22);
}

TEST_F(DayBookkeeping, ComparesYearThenMonthThenDay) {
    auto* gc = GameController::getInstance();
    struct Case {
        int lastYear, lastMonth, lastDay;  // years since 1900, 0-11, 1-31
        bool passed;
    };
    setNow(localTime(2027, 1, 1));
    const Case cases[] = {
        {126, 11, 31, true},  // new year's day after 31 December
        {128, 0, 1, false},   // the clock was set back
        {127, 0, 1, false},   // same day
        {127, 0, 2, false},   // later day of the same month
        {126, 0, 5, true},
    };
    for (const Case& c : cases) {
        gc->lastYear = c.lastYear;
        gc->lastMonth = c.lastMonth;
        gc->lastMDay = c.lastDay;
        EXPECT_EQ(gc->isDayHasPassed(), c.passed)
            << c.lastYear << "/" << c.lastMonth << "/" << c.lastDay;
    }
}

TEST_F(DayBookkeeping, TheRecordedDayIsStoredInOneCommit) {
    auto* gc = GameController::getInstance();
    // The two dates differ in year and day, so a half-finished update would be visible.
    setNow(localTime(2025, 12, 30));
    gc->setTodayAsLastDay();
    setNow(localTime(2026, 12, 24));
    engine::SettingsStore& store = engine::Director::instance().settings();
    // Killed right after the first commit: with a commit per field the stored day would read
    // 30 December 2026, a date to come.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        store.setCommitObserver([] { raise(SIGKILL); });
        gc->setTodayAsLastDay();
        // Reached only if no commit was observed. _exit() skips the test program's own exit
        // handlers in the child, and the parent then fails on the missing signal.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
    // A second store on the same database reads what reached the disk, not values held in memory.
    engine::SettingsStore reopened(store.databasePath());
    EXPECT_EQ(reopened.getString("lastYear", ""), "126");
    EXPECT_EQ(reopened.getString("lastMonth", ""), "11");
    EXPECT_EQ(reopened.getString("lastMDay", ""), "24");
}

}  // namespace
