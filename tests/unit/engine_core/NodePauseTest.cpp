/*
 * Checks that pausing a node freezes its timers and actions with the time they had left, and that
 * resuming continues them from there. The director's clock keeps running during a pause, so
 * expected times are the original ones shifted by the length of the pause. The tests also cover
 * work added or removed during a pause and a node destroyed while paused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "tests/unit/engine_core/CleanDirector.h"

namespace engine {
namespace {

using engine_NodePause = testing::CleanDirector;
// Has to match the frame interval set by the fixture.
constexpr double kFrame = 1.0 / 60;

TEST_F(engine_NodePause, TimersKeepTheTimeTheyHadLeft) {
    auto node = Node::create();
    std::vector<double> once, repeating, scheduledWhilePaused;
    node->scheduleOnce(
        "once", [&](float) { once.push_back(director.now()); }, 1.0);
    node->schedule(
        "every", [&](float) { repeating.push_back(director.now()); }, 0.5);
    director.advance(0.4);
    node->pause();
    EXPECT_TRUE(node->isPaused());
    node->scheduleOnce(
        "late", [&](float) { scheduledWhilePaused.push_back(director.now()); }, 0.25);
    director.advance(10);
    EXPECT_TRUE(once.empty());
    EXPECT_TRUE(repeating.empty());
    EXPECT_TRUE(scheduledWhilePaused.empty());

    // The clock stands at 10.4. "once" had 0.6 s left and fires at 11.0; "every" had 0.1 left and
    // fires at 10.5, then 11.0; "late" was added during the pause, so its full 0.25 starts now and
    // ends at 10.65.
    node->resume();
    EXPECT_FALSE(node->isPaused());
    director.advance(2);
    ASSERT_EQ(scheduledWhilePaused.size(), 1u);
    EXPECT_NEAR(scheduledWhilePaused[0], 10.65, 1e-9);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_NEAR(once[0], 11.0, 1e-9);
    ASSERT_GE(repeating.size(), 2u);
    EXPECT_NEAR(repeating[0], 10.5, 1e-9);
    EXPECT_NEAR(repeating[1], 11.0, 1e-9);
}

TEST_F(engine_NodePause, ActionsHoldStillAndGoOnFromWhereTheyStood) {
    auto node = Node::create();
    node->runAction(MoveTo::create(1.0f, {100, 0}));
    director.advance(0.5);
    EXPECT_NEAR(node->getPosition().x, 50, 0.01);
    node->pause();
    node->runAction(ScaleTo::create(0.5f, 2.0f));  // started while paused: waits too
    director.advance(3);
    EXPECT_NEAR(node->getPosition().x, 50, 0.01);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    node->resume();
    // Both actions have 0.5 s to go, the move its second half and the scaling its whole length.
    // Stopping one frame short shows that neither the pause nor the resume counted as progress.
    director.advance(0.5 - kFrame);
    EXPECT_LT(node->getPosition().x, 100);
    director.advance(kFrame);
    EXPECT_NEAR(node->getPosition().x, 100, 0.01);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(engine_NodePause, OnlyThePausedNodeWaitsNotItsChildrenNorOthers) {
    auto parent = Node::create();
    Node* child = parent->addChild(Node::create());
    auto other = Node::create();
    int parentFired = 0, childFired = 0, otherFired = 0;
    parent->scheduleOnce(
        "t", [&](float) { ++parentFired; }, 0.5);
    child->scheduleOnce(
        "t", [&](float) { ++childFired; }, 0.5);
    other->scheduleOnce(
        "t", [&](float) { ++otherFired; }, 0.5);
    // A pause belongs to the one node and is not passed down the tree.
    parent->pause();
    director.advance(1);
    EXPECT_EQ(parentFired, 0);
    EXPECT_EQ(childFired, 1);
    EXPECT_EQ(otherFired, 1);
}

TEST_F(engine_NodePause, UnschedulingAndStoppingWorkWhilePaused) {
    auto node = Node::create();
    int fired = 0;
    node->scheduleOnce(
        "t", [&](float) { ++fired; }, 0.5);
    node->runAction(MoveTo::create(1.0f, {100, 0}));
    node->pause();
    // Removal has to reach timers and actions that are being held, or resume would bring them
    // back.
    node->unschedule("t");
    node->stopAllActions();
    node->resume();
    director.advance(2);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(node->getPosition().x, 0, 0.01);
}

TEST_F(engine_NodePause, ANodeGoneWhilePausedLeavesNothingPaused) {
    auto node = Node::create();
    // Used only as a key after the node is gone. A pause entry left behind would also hold up a
    // later node that happened to get the same address.
    const Node* address = node.get();
    node->pause();
    node.reset();
    EXPECT_FALSE(director.scheduler().isTargetPaused(address));
    EXPECT_FALSE(director.actions().isTargetPaused(address));
}

}  // namespace
}  // namespace engine
