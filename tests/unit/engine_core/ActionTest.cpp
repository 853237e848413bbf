/*
 * Runs actions on nodes while the test moves the director's clock by hand, then checks positions,
 * callback times and how many actions are left. The tests use the clean director fixture, so time
 * starts at 0 and steps are 1/60 s unless a test sets another interval. Within a step timers fire
 * before actions, which several expectations depend on. Callbacks capture locals of the test by
 * reference, and some of them stop actions or destroy nodes in the middle of a step, to pin down
 * what the action manager has to survive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/action/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ProgressRing.h"
#include "tests/unit/engine_core/CleanDirector.h"

namespace engine {
namespace {

using engine_Action = testing::CleanDirector;

// Counts its own destruction, to see when the director lets go of a node.
class TrackedNode : public Node {
  public:
    // Keeps a reference, so the flag must outlive the node that writes to it in its destructor.
    explicit TrackedNode(bool& destroyed) : destroyed_(destroyed) {}
    ~TrackedNode() override { destroyed_ = true; }

  private:
    bool& destroyed_;
};

TEST_F(engine_Action, ADelayOf056InASequenceCallsBackAt056AndNotBefore) {
    auto node = Node::create();
    std::vector<double> calls;
    node->runAction(Sequence::create(DelayTime::create(0.56f),
                                     CallFunc::create([&] { calls.push_back(director.now()); })));
    // 0.559 s is 33.54 frames, so the advance ends between two frame borders and the next one goes
    // on from there.
    director.advance(0.559);
    EXPECT_TRUE(calls.empty());
    // As a float 0.56 is about 2.4e-9 larger than the double, so the call has to come at 0.559 +
    // 0.001 despite that rounding.
    director.advance(0.001);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 0.56, 1e-9);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(engine_Action, AnActionStartedByATimerOrAnotherActionStartsAtThatMoment) {
    auto node = Node::create();
    std::vector<double> ends;
    // Shared by the timer and by the later action, so both ways of starting are held to the same
    // 0.56 s delay.
    auto startRoll = [&] {
        node->runAction(Sequence::create(
            DelayTime::create(0.56f), CallFunc::create([&] { ends.push_back(director.now()); })));
    };
    node->scheduleOnce(
        "roll", [&](float) { startRoll(); }, 1.35);
    // The timer fires at 1.35 and the delay counts from that moment, so the end is due at 1.35 +
    // 0.56 = 1.91, whatever the frame borders are.
    director.advance(1.35 + 0.559);
    EXPECT_TRUE(ends.empty());
    director.advance(0.001);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0], 1.91, 1e-9);

    // Started from the end of another action, mid-frame.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(startRoll)));
    director.advance(0.1 + 0.559);
    EXPECT_EQ(ends.size(), 1u);
    director.advance(0.001);
    ASSERT_EQ(ends.size(), 2u);
    // The first delay ends at 1.91 + 0.1 = 2.01, and the action it starts ends 0.56 later, at
    // 2.57. Rounding the start up to the next step would miss the tolerance.
    EXPECT_NEAR(ends[1], 1.91 + 0.66, 1e-9);
}

TEST_F(engine_Action, TimeLeftWhenAPartEndsGoesToTheNextPart) {
    director.setFrameInterval(1.0);  // one step for the whole advance
    auto node = Node::create();
    node->runAction(Sequence::create(MoveBy::create(0.1f, {100, 0}), MoveBy::create(0.1f, {0, 100}),
                                     MoveBy::create(0.1f, {0, 1000})));
    // A single step of 0.15: the first move uses 0.1 and the remaining 0.05 covers half of the
    // second, so y is 50.
    director.advance(0.15);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    // Another 0.1: 0.05 finishes the second move at y 100, and 0.05 covers half of the third,
    // adding 500.
    director.advance(0.1);
    EXPECT_NEAR(node->getPositionY(), 100 + 500, 1e-2);
}

TEST_F(engine_Action, SequenceStepsMatchTheirSumWhateverTheFrameRate) {
    // Three dot steps of 0.18 s each end together at 0.54 s.
    for (double interval : {1.0 / 60, 1.0 / 7, 0.5}) {
        // Puts the clock back to 0 for each interval, since endedAt is compared with absolute
        // times.
        director.reset();
        director.setFrameInterval(interval);
        auto node = Node::create();
        double endedAt = -1;
        node->runAction(Sequence::create(
            MoveBy::create(0.18f, {10, 0}), MoveBy::create(0.18f, {10, 0}),
            MoveBy::create(0.18f, {10, 0}), CallFunc::create([&] { endedAt = director.now(); })));
        director.advance(2);
        EXPECT_NEAR(node->getPositionX(), 30, 1e-3) << interval;
        // The call back comes in the step that reaches 0.54.
        EXPECT_GE(endedAt, 0.54 - 1e-9) << interval;
        // At an interval of 0.5 the steps end at 0.5 and 1.0, so the call comes at 1.0, below the
        // limit of 1.04.
        EXPECT_LT(endedAt, 0.54 + interval) << interval;
    }
}

TEST_F(engine_Action, RepeatForeverRunsUntilStoppedByTag) {
    auto node = Node::create();
    int beats = 0;
    auto pulse = RepeatForever::create(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++beats; })));
    // Tagged before the move, because pulse no longer holds the action afterwards. The second
    // action is tagged through what runAction returns.
    pulse->setTag(7);
    node->runAction(std::move(pulse));
    node->runAction(MoveBy::create(10.0f, {100, 0}))->setTag(8);
    director.advance(2.0);
    // One beat each at 0.5, 1.0, 1.5 and 2.0; the beat due exactly at the end of the advance
    // counts.
    EXPECT_EQ(beats, 4);
    ASSERT_NE(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    director.advance(2.0);
    EXPECT_EQ(beats, 4);
    EXPECT_NE(node->getActionByTag(8), nullptr) << "other tags keep running";
}

TEST_F(engine_Action, RepeatRunsItsActionTheGivenNumberOfTimes) {
    auto node = Node::create();
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.1f, {1, 0}), CallFunc::create([&] { ++calls; })), 3));
    director.advance(1);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(node->getPositionX(), 3, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(engine_Action, RepeatForeverOfAnInstantActionRunsOncePerStep) {
    auto node = Node::create();
    int calls = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    director.advance(0.5);
    // An instant action uses up no time, so repeating it until the step's time is spent would
    // never end. Once per step gives 0.5 s * 60 = 30 calls.
    EXPECT_EQ(calls, 30);
}

TEST_F(engine_Action, SpawnRunsPartsTogetherAndEndsWithTheLongest) {
    auto node = Node::create();
    bool after = false;
    node->runAction(
        Sequence::create(Spawn::create(MoveTo::create(0.2f, {50, 50}), ScaleTo::create(0.4f, 2.0f)),
                         CallFunc::create([&] { after = true; })));
    director.advance(0.2);
    // At 0.2 the move is done but the scaling is only half way, so the sequence must still hold
    // back its callback.
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_FALSE(after);
    director.advance(0.2);
    EXPECT_TRUE(after);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
}

// One row of the end value table. make builds the action inside the test, because the unique_ptr
// it returns could not be copied along with the parameter. prepare may be null when the node's
// default state will do. reached must be false at 0.3 s and true at 0.5 s, so each action has to
// last 0.5 s and start away from its end value.
struct EndValueCase {
    const char* name;
    std::function<std::unique_ptr<Action>()> make;
    std::function<void(Node&)> prepare;
    std::function<bool(const Node&)> reached;
    // Keeps test names short in CTest.
    friend void PrintTo(const EndValueCase& c, std::ostream* os) { *os << c.name; }
};

class engine_ActionEnd : public testing::CleanDirector,
                         public ::testing::WithParamInterface<EndValueCase> {};

TEST_P(engine_ActionEnd, ReachesItsEndValueExactlyWhenItsTimeIsUp) {
    auto node = Node::create();
    if (GetParam().prepare) GetParam().prepare(*node);
    node->runAction(GetParam().make());
    // The early check catches an action that jumps to its end, and a case whose node already
    // starts there.
    director.advance(0.3);
    EXPECT_FALSE(GetParam().reached(*node)) << "too early";
    director.advance(0.2);
    EXPECT_TRUE(GetParam().reached(*node));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The By cases build on the prepared value: scale 2 * 3 = 6 and rotation 10 + 90 = 100. From 10 to
// 350 degrees is either +340 or -20; the short way is -20, so the node ends at -10, the same
// direction as 350. The comparisons are exact, so the last step has to land on the end value
// without leftover rounding.
INSTANTIATE_TEST_SUITE_P(
    Actions, engine_ActionEnd,
    ::testing::Values(
        EndValueCase{"MoveTo",
                     [] {
                         return MoveTo::create(0.5f, {30, 40});
                     },
                     nullptr,
                     [](const Node& n) {
                         return n.getPosition() == Vec2{30, 40};
                     }},
        EndValueCase{"ScaleBy", [] { return ScaleBy::create(0.5f, 3.0f); },
                     [](Node& n) { n.setScale(2); },
                     [](const Node& n) { return n.getScaleX() == 6 && n.getScaleY() == 6; }},
        EndValueCase{"RotateBy", [] { return RotateBy::create(0.5f, 90); },
                     [](Node& n) { n.setRotation(10); },
                     [](const Node& n) { return n.getRotation() == 100; }},
        EndValueCase{"RotateToTurnsTheShortWay", [] { return RotateTo::create(0.5f, 350); },
                     [](Node& n) { n.setRotation(10); },
                     [](const Node& n) { return n.getRotation() == -10; }},
        EndValueCase{"FadeOut", [] { return FadeOut::create(0.5f); }, nullptr,
                     [](const Node& n) { return n.getOpacity() == 0; }},
        EndValueCase{"FadeInFromHalf", [] { return FadeIn::create(0.5f); },
                     [](Node& n) { n.setOpacity(128); },
                     [](const Node& n) { return n.getOpacity() == 255; }},
        EndValueCase{"FadeTo", [] { return FadeTo::create(0.5f, 150); }, nullptr,
                     [](const Node& n) { return n.getOpacity() == 150; }},
        EndValueCase{"TintTo", [] { return TintTo::create(0.5f, 255, 0, 0); }, nullptr,
                     [](const Node& n) {
                         return n.getColor() == Color3B{255, 0, 0};
                     }},
        EndValueCase{"EaseBackIn",
                     [] {
                         return EaseBackIn::create(MoveTo::create(0.5f, {100, 0}));
                     },
                     nullptr, [](const Node& n) { return n.getPositionX() == 100; }},
        EndValueCase{"HideAfterDelay",
                     [] { return Sequence::create(DelayTime::create(0.5f), Hide::create()); },
                     nullptr, [](const Node& n) { return !n.isVisible(); }},
        EndValueCase{"ShowAfterDelay",
                     [] { return Sequence::create(DelayTime::create(0.5f), Show::create()); },
                     [](Node& n) { n.setVisible(false); },
                     [](const Node& n) { return n.isVisible(); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(engine_Action, EaseBackInWindsUpBackwardsFirst) {
    auto node = Node::create();
    node->runAction(EaseBackIn::create(MoveTo::create(1.0f, {100, 0})));
    director.advance(0.2);
    // A fifth of the way in, the eased progress is still negative, so the node sits behind its
    // start although the target lies ahead.
    EXPECT_LT(node->getPositionX(), 0);
}

TEST_F(engine_Action, ProgressFromToDrivesARing) {
    // The percentage is independent of the picture, so a file name that does not exist is enough
    // here.
    auto ring = ProgressRing::create("no-such-picture.png");
    ring->runAction(ProgressFromTo::create(1.0f, 100, 0));
    director.advance(0.25);
    EXPECT_NEAR(ring->getPercentage(), 75, 0.01);
    // Runs to 1.25 s, past the end of the action; the value must stay at 0 and not go below.
    director.advance(1);
    EXPECT_EQ(ring->getPercentage(), 0);
}

TEST_F(engine_Action, RemoveSelfInASequenceDetachesAtOnceAndTheRestNeverRuns) {
    auto scene = Scene::create();
    bool destroyed = false;
    auto* node = scene->addChild(std::make_unique<TrackedNode>(destroyed));
    bool ranAfter = false;
    // Starts as true so that the test also fails if the probe timer never fires.
    bool destroyedDuringStep = true;
    // The last callback needs no time and would be due in the same step as the removal, so only
    // the removal itself can keep it from running.
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                     CallFunc::create([&] { ranAfter = true; })));
    scene->scheduleOnce(
        "probe", [&](float) { destroyedDuringStep = destroyed; }, 0.1);
    director.advance(0.1);
    EXPECT_FALSE(ranAfter);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(destroyedDuringStep);
    EXPECT_TRUE(destroyed) << "released after the step that removed it";
}

TEST_F(engine_Action, ACallbackThatStopsItsOwnNodesActionsEndsTheSequenceThere) {
    auto node = Node::create();
    Node* raw = node.get();
    bool ranAfter = false;
    // The callback stops the very sequence that is being stepped, so the action manager has to
    // keep it alive until the call returns and must not go on to the next part.
    node->runAction(Sequence::create(CallFunc::create([raw] { raw->stopAllActions(); }),
                                     CallFunc::create([&] { ranAfter = true; })));
    node->runAction(MoveBy::create(1.0f, {10, 0}));
    director.advance(0.1);
    EXPECT_FALSE(ranAfter);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // If the move had survived the stop, this second would bring x close to 10.
    director.advance(1);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4);
}

TEST_F(engine_Action, ACallbackMayDestroyAnotherNodeWithRunningActions) {
    auto victim = Node::create();
    auto killer = Node::create();
    // The victim gets one action before the killer's and one after it, so entries on both sides of
    // the running one vanish in the middle of the step.
    victim->runAction(MoveBy::create(1.0f, {10, 0}));
    killer->runAction(CallFunc::create([&] { victim.reset(); }));
    // The victim's action comes after the killer's in this step; it must simply not run.
    victim->runAction(MoveBy::create(1.0f, {10, 0}));
    director.advance(0.2);
    EXPECT_EQ(victim, nullptr);
    // The killer's own action is instant and finished in that step, so nothing at all is left.
    EXPECT_EQ(director.actions().size(), 0u);
}

TEST_F(engine_Action, AnimateShowsEachFrameForItsDelay) {
    // Frames that are missing still name themselves: the sprite shows nothing but says which.
    Animation animation = Animation::withFiles({"f0.png", "f1.png", "f2.png"}, 0.1f);
    auto sprite = Sprite::create();
    sprite->runAction(Animate::create(animation));
    std::vector<std::string> shown;
    // The update runs once per step, so 0.3 s gives 18 samples. Each picture lasts 0.1 s, or 6
    // samples: 0 to 5 show f0, 6 to 11 show f1 and 12 to 17 show f2.
    sprite->scheduleUpdate([&](float) { shown.push_back(sprite->getFileName()); });
    director.advance(0.3);
    ASSERT_EQ(shown.size(), 18u);
    // Timers fire before actions in a step, so sample i shows the frame of time i/60.
    EXPECT_EQ(shown[5], "f0.png");
    EXPECT_EQ(shown[6], "f1.png");
    EXPECT_EQ(shown[11], "f1.png");
    EXPECT_EQ(shown[12], "f2.png");
    // After its last frame the animation leaves that picture in place and does not return to the
    // first one.
    EXPECT_EQ(sprite->getFileName(), "f2.png");
}

}  // namespace
}  // namespace engine
