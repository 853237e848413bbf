/*
 * Checks the timing of callbacks against the director's simulated clock, which moves only when a
 * test calls advance. An advance is divided into frame steps of 1/60 s, and the callbacks record
 * the time they see, so the tests can compare exact due times and not just counts. The cases cover
 * one-shot and repeating timers, replacement, cancelling during an update, node destruction and
 * work queued by other threads. The last test drives a Scheduler directly with a clock of its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "tests/unit/engine_core/CleanDirector.h"

namespace engine {
namespace {

using engine_Clock = testing::CleanDirector;

// Half a second is 30 frames of 1/60 s. The extra 0.001 s is shorter than a frame but still takes
// a step of its own, the 31st, so that the clock ends on the requested time.
TEST_F(engine_Clock, AdvanceLandsExactlyOnTheTargetInFrameSteps) {
    director.advance(0.5);
    EXPECT_EQ(director.now(), 0.5);
    EXPECT_EQ(director.stepCount(), 30u);
    director.advance(0.001);
    EXPECT_EQ(director.stepCount(), 31u);
    EXPECT_DOUBLE_EQ(director.now(), 0.501);
}

struct StepPattern {
    const char* name;
    std::vector<double> advances;
    // Keeps test names short in CTest.
    friend void PrintTo(const StepPattern& c, std::ostream* os) { *os << c.name; }
};

class engine_ClockWait : public testing::CleanDirector,
                         public ::testing::WithParamInterface<StepPattern> {};

// The roll animation's 0.56 s wait, reached by very different step patterns.
TEST_P(engine_ClockWait, AWaitOf056FiresInTheStepThatReaches056AndNeverBefore) {
    auto node = Node::create();
    std::vector<double> firedAt;
    node->scheduleOnce(
        "roll", [&](float) { firedAt.push_back(director.now()); }, 0.56);
    for (double seconds : GetParam().advances) {
        director.advance(seconds);
        // The margin allows for rounding when the slices are added up. The 2 s advance never
        // enters this branch; the time noted by its callback is what proves it fired on time.
        if (director.now() < 0.56 - 1e-9) {
            EXPECT_TRUE(firedAt.empty()) << "at " << director.now();
        }
    }
    ASSERT_EQ(firedAt.size(), 1u);
    // 0.56 s is 33.6 frames, so the callback must see the due time itself and not the next frame
    // boundary at 34/60, about 0.567.
    EXPECT_NEAR(firedAt[0], 0.56, 1e-9);
}

// The first pattern stops 1 ms short and the last one 0.1 microseconds short (0.3 + 0.2599999 =
// 0.5599999), so firing too early would show.
INSTANTIATE_TEST_SUITE_P(
    Patterns, engine_ClockWait,
    ::testing::Values(StepPattern{"justShortThenTheRest", {0.559, 0.001, 0.5}},
                      StepPattern{"oneLongAdvance", {2.0}},
                      StepPattern{"tenthsOfASecond", {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}},
                      StepPattern{"oddSlices", {0.3, 0.2599999, 0.0000001, 0.1}}),
    [](const auto& info) { return info.param.name; });

TEST_F(engine_Clock, IntervalTimerFiresOnExactMultiplesWithoutDrift) {
    auto node = Node::create();
    std::vector<double> times;
    // Three repeats after the first: four fires, a dot step every 0.18 s.
    node->schedule(
        "step", [&](float) { times.push_back(director.now()); }, 0.18, 3);
    director.advance(2.0);
    ASSERT_EQ(times.size(), 4u);
    // The expected times are 0.18, 0.36, 0.54 and 0.72. They are multiplied out, not summed, so
    // lateness carried from one fire to the next would show: 0.18 s is 10.8 frames, and rounding
    // up to whole frames would drift.
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 0.18 * (i + 1), 1e-9);
    // A timer removes itself once its repeats are used up.
    EXPECT_FALSE(node->isScheduled("step"));
}

TEST_F(engine_Clock, DelayComesBeforeTheFirstIntervalAndDtIsTheTimeSinceLastFire) {
    auto node = Node::create();
    std::vector<std::pair<double, float>> fires;
    node->schedule(
        "t", [&](float dt) { fires.emplace_back(director.now(), dt); }, 0.25, 1, 1.0);
    director.advance(3);
    ASSERT_EQ(fires.size(), 2u);
    // The delay replaces the first interval and isn't added to it: the fires come at 1.0 and 1.25,
    // not 1.25 and 1.5. The first dt counts from the moment of scheduling.
    EXPECT_NEAR(fires[0].first, 1.0, 1e-9);
    EXPECT_NEAR(fires[0].second, 1.0, 1e-6);
    EXPECT_NEAR(fires[1].first, 1.25, 1e-9);
    EXPECT_NEAR(fires[1].second, 0.25, 1e-6);
}

TEST_F(engine_Clock, SchedulingAPendingKeyReplacesIt) {
    auto node = Node::create();
    std::vector<std::string> fired;
    node->scheduleOnce(
        "turn", [&](float) { fired.push_back("first"); }, 1.0);
    director.advance(0.5);
    // Replacing restarts the wait: the new timer is due at 0.5 + 1.0 = 1.5. The clock then stops
    // at 1.4, past the old due time, and at 1.6, past the new one.
    node->scheduleOnce(
        "turn", [&](float) { fired.push_back("second"); }, 1.0);
    director.advance(0.9);
    EXPECT_TRUE(fired.empty()) << "the replaced timer must not fire at 1.0";
    director.advance(0.2);
    EXPECT_EQ(fired, std::vector<std::string>{"second"});
    director.advance(5);
    EXPECT_EQ(fired.size(), 1u);
}

// A key is unique only within its target, so the second call doesn't replace the first.
TEST_F(engine_Clock, SameKeyOnDifferentNodesIsIndependent) {
    auto a = Node::create();
    auto b = Node::create();
    int fires = 0;
    a->scheduleOnce(
        "k", [&](float) { ++fires; }, 0.1);
    b->scheduleOnce(
        "k", [&](float) { ++fires; }, 0.1);
    director.advance(0.2);
    EXPECT_EQ(fires, 2);
}

TEST_F(engine_Clock, EveryFrameCallbacksRunOncePerStepUntilUnscheduled) {
    auto node = Node::create();
    int frames = 0;
    node->scheduleUpdate([&](float dt) {
        ++frames;
        EXPECT_NEAR(dt, 1.0 / 60, 1e-6);
    });
    director.advance(0.5);
    EXPECT_EQ(frames, 30);
    node->unscheduleUpdate();
    director.advance(0.5);
    EXPECT_EQ(frames, 30);
}

TEST_F(engine_Clock, CallbacksMayUnscheduleAndRescheduleDuringTheUpdate) {
    auto node = Node::create();
    Node* raw = node.get();
    std::vector<double> chain;
    // The callback refers to itself by reference to schedule the next link, so this variable must
    // outlive the last call. The links fire at 0.3, 0.6 and 0.9.
    std::function<void(float)> link = [&](float) {
        chain.push_back(director.now());
        if (chain.size() < 3) raw->scheduleOnce("chain", link, 0.3);
    };
    node->scheduleOnce("chain", link, 0.3);
    int other = 0;
    node->scheduleOnce(
        "victim", [&](float) { ++other; }, 0.3);
    // Due at 0.29, in the same frame as the victim at 0.3 (frames end at 0.283 and 0.3) but
    // scheduled after it. It must run first by due time, and its cancellation must count at once.
    node->scheduleOnce(
        "killer", [&](float) { raw->unschedule("victim"); }, 0.29);
    director.advance(2);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_NEAR(chain[2], 0.9, 1e-9);
    EXPECT_EQ(other, 0);
}

TEST_F(engine_Clock, UnscheduleAllStopsEveryCallbackOfTheTarget) {
    auto node = Node::create();
    int fires = 0;
    node->schedule(
        "a", [&](float) { ++fires; }, 0.1);
    node->scheduleOnce(
        "b", [&](float) { ++fires; }, 0.2);
    node->unscheduleAll();
    director.advance(1);
    EXPECT_EQ(fires, 0);
}

TEST_F(engine_Clock, DestroyingANodeUnschedulesItsCallbacks) {
    int fires = 0;
    {
        auto node = Node::create();
        node->schedule(
            "a", [&](float) { ++fires; }, 0.1);
    }
    // Checked before the clock moves: the destructor itself has to drop the timer, whose callback
    // would otherwise outlive its node.
    EXPECT_EQ(director.scheduler().size(), 0u);
    director.advance(1);
    EXPECT_EQ(fires, 0);
}

TEST_F(engine_Clock, WorkFromOtherThreadsRunsAtTheStartOfTheNextStep) {
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 100; ++j) director.runOnMainThread([&] { ++ran; });
        });
    }
    for (auto& t : threads) t.join();
    // The threads have been joined, so the 4 x 100 calls are queued by now; zero shows that none
    // ran on the calling thread.
    EXPECT_EQ(ran.load(), 0);
    director.advance(1.0 / 60);
    EXPECT_EQ(ran.load(), 400);
}

TEST(engine_Scheduler, WorksOnAnyClockItIsGiven) {
    double clock = 0;
    Scheduler scheduler(clock);
    // Only the address matters here: it identifies the target, which needn't be a node.
    int target = 0;
    int fires = 0;
    scheduler.scheduleOnce(
        &target, "x", [&](float) { ++fires; }, 1.0);
    // The clock is moved first and update is then told the same step, so the two agree when due
    // times are checked.
    clock = 0.999;
    scheduler.update(0.999f);
    EXPECT_EQ(fires, 0);
    clock = 1.0;
    scheduler.update(0.001f);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(scheduler.isScheduled(&target, "x"));
}

}  // namespace
}  // namespace engine
