/*
 * Tests the hand-over of reports from the host to the game. NativeEvents::post only queues an
 * entry, from whichever thread calls it, and the queued entries run when the director advances.
 * The handler is looked up at that later moment, so setting or clearing a slot after the post
 * still decides what happens. The slots belong to one shared instance, which the PlatformTest
 * fixture empties around each test.
 */
#include <thread>
#include <vector>

#include "PlatformTest.h"

using platform::NativeEntry;
using platform::NativeEvents;

namespace {

class platform_NativeEvents : public PlatformTest {
  protected:
    // Every entry records its name and whether it ran on this (the main) thread.
    void recordAll() {
        // The entry is captured by value because the loop variable changes with each round. The
        // captured this stays valid for as long as the handlers do, since TearDown clears them
        // before the fixture is destroyed.
        for (auto entry :
             {NativeEntry::SetUserAvatar, NativeEntry::ExitGame, NativeEntry::AddCashBagPoint,
              NativeEntry::BtnEnable, NativeEntry::LoadRewardedVideoAds}) {
            NativeEvents::instance().setHandler(entry, [this, entry] {
                delivered.push_back(platform::nativeEntryName(entry));
                // The && makes a failure stick: one delivery on another thread leaves the flag
                // false whatever follows.
                onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
            });
        }
    }
    std::vector<std::string> delivered;
    std::thread::id mainThread = std::this_thread::get_id();
    bool onMainThread = true;
};

TEST_F(platform_NativeEvents, ReportsFromAnotherThreadRunOnTheMainThreadAtTheNextStep) {
    recordAll();
    std::thread host([] {
        NativeEvents::post(NativeEntry::SetUserAvatar);
        NativeEvents::post(NativeEntry::ExitGame);
        NativeEvents::post(NativeEntry::AddCashBagPoint);
        NativeEvents::post(NativeEntry::BtnEnable);
        NativeEvents::post(NativeEntry::LoadRewardedVideoAds);
    });
    // Joining first guarantees that the five posts are done, so the empty list shows that posting
    // runs no handler by itself, not that the thread was late.
    host.join();
    EXPECT_TRUE(delivered.empty());
    advance(kFrame);
    EXPECT_EQ(delivered, (std::vector<std::string>{"setUserAvatar", "exitGame", "addCashBagPoint",
                                                   "btnEnable", "loadRewardedVideoAds"}));
    EXPECT_TRUE(onMainThread);
    // A second step with nothing new posted must leave the count at 5.
    advance(kFrame);
    EXPECT_EQ(delivered.size(), 5u) << "each report runs once";
}

TEST_F(platform_NativeEvents, EmptySlotsIgnoreReports) {
    recordAll();
    // Here the slot is already empty when the report is posted.
    NativeEvents::instance().clearHandler(NativeEntry::ExitGame);
    NativeEvents::post(NativeEntry::ExitGame);
    advance(kFrame);
    EXPECT_TRUE(delivered.empty());

    // The scene goes between the report and the step that runs it.
    NativeEvents::post(NativeEntry::BtnEnable);
    NativeEvents::instance().clearHandler(NativeEntry::BtnEnable);
    advance(kFrame);
    EXPECT_TRUE(delivered.empty());
    EXPECT_FALSE(NativeEvents::instance().hasHandler(NativeEntry::BtnEnable));
}

TEST_F(platform_NativeEvents, TheHandlerSetWhenTheQueueRunsIsTheOneCalled) {
    int first = 0, second = 0;
    // The post falls between the two setHandler calls. Had the handler been bound at posting time,
    // first would be 1 and second 0.
    NativeEvents::instance().setHandler(NativeEntry::AddCashBagPoint, [&] { ++first; });
    NativeEvents::post(NativeEntry::AddCashBagPoint);
    NativeEvents::instance().setHandler(NativeEntry::AddCashBagPoint, [&] { ++second; });
    advance(kFrame);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(platform_NativeEvents, HandlerMayEmptyItsOwnSlotWhileItRuns) {
    std::string captured = "kept alive by the handler";
    std::string seen;
    NativeEvents::instance().setHandler(NativeEntry::SetUserAvatar, [captured, &seen] {
        // Clearing the slot drops the stored handler while its body is still running. The copy of
        // captured lives inside that closure, so the next line works only if the caller keeps the
        // closure alive until it returns.
        NativeEvents::instance().clearHandler(NativeEntry::SetUserAvatar);
        seen = captured;
    });
    NativeEvents::post(NativeEntry::SetUserAvatar);
    // The first report empties the slot, so this second one finds no handler in the same step and
    // has to be ignored.
    NativeEvents::post(NativeEntry::SetUserAvatar);
    advance(kFrame);
    EXPECT_EQ(seen, captured);
    EXPECT_FALSE(NativeEvents::instance().hasHandler(NativeEntry::SetUserAvatar));
}

}  // namespace
