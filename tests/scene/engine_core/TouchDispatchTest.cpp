/*
 * Tests which nodes hear a touch or a key, in what order, and what happens when the tree changes
 * while one is being delivered. Probes with listeners are placed in a running scene, raw events go
 * in through the director's input dispatcher, and the shared log is compared with the expected
 * sequence. Nodes removed from the tree are destroyed on a later frame, so tests about destroyed
 * nodes advance the director by one frame first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/KeyListener.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/ClippingRect.h"
#include "engine/scene/Scene.h"
#include "tests/unit/engine_core/CleanDirector.h"

namespace engine {
namespace {

// A square node whose listener claims touches inside it and logs "<name> <event>".
struct Probe {
    Node* node;
    // Shared with the node, so the listener lives on in the test even after its node is destroyed
    // or has dropped it.
    std::shared_ptr<TouchListener> listener;
};

class engine_Touch : public testing::CleanDirector {
  protected:
    void SetUp() override {
        CleanDirector::SetUp();
        auto scene = Scene::create();
        scene_ = scene.get();
        director.runWithScene(std::move(scene));
    }

    // The area's x and y are its lower left corner: {50, 50, 100, 100} covers 50 to 150 both ways.
    // The callbacks copy the name because they outlive this call.
    Probe probe(Node* parent, const std::string& name, Rect area, int z = 0, bool swallow = true) {
        Node* node = parent->addChild(Node::create(), z);
        node->setName(name);
        node->setPosition(area.x, area.y);
        node->setContentSize({area.width, area.height});
        auto listener = std::shared_ptr<TouchListener>(TouchListener::create());
        listener->swallow = swallow;
        // Returning false leaves the touch to the nodes below and logs nothing. The hook runs
        // inside the dispatch, before the claim is returned, so a test can change the tree at the
        // most awkward moment.
        listener->onBegan = [this, node, name](Touch& touch) {
            if (!node->worldBoundingBox().contains(touch.location)) return false;
            log.push_back(name + " began");
            if (onBegan) onBegan(name);
            return true;
        };
        listener->onMoved = [this, name](Touch&) { log.push_back(name + " moved"); };
        listener->onEnded = [this, name](Touch&) {
            log.push_back(name + " ended");
            if (onEnded) onEnded(name);
        };
        listener->onCancelled = [this, name](Touch&) { log.push_back(name + " cancelled"); };
        node->setTouchListener(listener);
        return {node, listener};
    }

    void tap(Vec2 at) {
        director.input().touchBegan(at);
        director.input().touchEnded(at);
    }

    Scene* scene_ = nullptr;
    std::vector<std::string> log;
    // Optional hooks that get the probe's name; left empty, they are skipped.
    std::function<void(const std::string&)> onBegan;
    std::function<void(const std::string&)> onEnded;
};

TEST_F(engine_Touch, TheTopmostNodeThatTakesTheTouchGetsItAlone) {
    probe(scene_, "bottom", {0, 0, 200, 200});
    probe(scene_, "top", {50, 50, 100, 100});
    tap({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "top ended"}));
    log.clear();
    // Inside "bottom" but left of and below "top", which starts at 50, so the upper node declines
    // and the touch falls through.
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"bottom began", "bottom ended"}));
}

TEST_F(engine_Touch, LocalZOrderDecidesWhoIsOnTop) {
    // Added first, so it would lose to the later node if only the order of adding counted; z 5
    // against 0 puts it on top.
    probe(scene_, "raised", {0, 0, 200, 200}, 5);
    probe(scene_, "added later", {0, 0, 200, 200}, 0);
    tap({100, 100});
    EXPECT_EQ(log.front(), "raised began");
}

TEST_F(engine_Touch, ChildrenAreAboveTheirParent) {
    Probe parent = probe(scene_, "parent", {0, 0, 300, 300});
    probe(parent.node, "child", {0, 0, 100, 100});
    // Added last, but its negative z puts it below its sibling. The tap is inside all three areas,
    // so only the order decides.
    probe(parent.node, "under", {0, 0, 100, 100}, -1);
    tap({50, 50});
    EXPECT_EQ(log.front(), "child began");
}

TEST_F(engine_Touch, HiddenNodesAndNodesUnderHiddenAncestorsGetNoTouches) {
    probe(scene_, "bottom", {0, 0, 200, 200});
    Probe hidden = probe(scene_, "hidden", {0, 0, 200, 200});
    Node* panel = scene_->addChild(Node::create());
    probe(panel, "in hidden panel", {0, 0, 200, 200});
    // Both hidden probes were added after "bottom" and would be hit first if visible. The one in
    // the panel is itself visible; its ancestor's state shuts it out.
    hidden.node->setVisible(false);
    panel->setVisible(false);
    tap({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"bottom began", "bottom ended"}));
}

TEST_F(engine_Touch, WithoutSwallowEveryClaimerBelowSeesTheTouchToo) {
    probe(scene_, "bottom", {0, 0, 200, 200});
    // Added last, so it is asked first, but as it does not swallow, the touch goes on to "bottom"
    // as well. Later events go to both claimers in the same order, top before bottom.
    probe(scene_, "top", {0, 0, 200, 200}, 0, false);
    director.input().touchBegan({10, 10});
    director.input().touchMoved({12, 12});
    director.input().touchEnded({12, 12});
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "bottom began", "top moved",
                                             "bottom moved", "top ended", "bottom ended"}));
}

TEST_F(engine_Touch, ANodeRemovedDuringBeganIsSkippedSafely) {
    Probe bottom = probe(scene_, "bottom", {0, 0, 200, 200});
    Probe top = probe(scene_, "top", {0, 0, 200, 200}, 0, false);
    onBegan = [&](const std::string& who) {
        if (who == "top") {
            // This runs while the touch is still on its way down, so "bottom" is gone before its
            // turn and must not be asked. "top" still returns true, but with its listener dropped
            // it hears no end.
            bottom.node->removeFromParent();
            top.node->setTouchListener(nullptr);  // drops its own listener while running
        }
    };
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"top began"}));
    director.advance(1.0 / 60);  // the removed node is destroyed now
    // "top" is still in the scene but has no listener and "bottom" is destroyed, so the log keeps
    // its single entry.
    tap({10, 10});
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(engine_Touch, AClaimerDestroyedBeforeTheTouchEndsHearsNothingMore) {
    Probe node = probe(scene_, "node", {0, 0, 200, 200});
    director.input().touchBegan({10, 10});
    // The probe still holds the listener, so the silence that follows must come from the node
    // being gone and not from the listener having been freed.
    node.node->removeFromParent();
    director.advance(1.0 / 60);
    director.input().touchMoved({20, 20});
    director.input().touchEnded({20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"node began"}));
}

TEST_F(engine_Touch, RemovingNodesFromTheEndedHandlerIsSafe) {
    Probe first = probe(scene_, "first", {0, 0, 200, 200}, 0, false);
    Probe second = probe(scene_, "second", {0, 0, 200, 200}, 1, false);
    onEnded = [&](const std::string& who) {
        if (who == "second") {
            // Clears the scene while the end of the touch is being delivered. "first" has claimed
            // the touch too, but it comes after "second" and must get no event once it is removed.
            scene_->removeAllChildren();
        }
    };
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"second began", "first began", "second ended"}));
    director.advance(1.0 / 60);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(engine_Touch, ChildrenCutAwayByAClipTakeNoTouchesThere) {
    auto* clip = scene_->addChild(ClippingRect::create({100, 100}));
    probe(clip, "item", {0, 0, 100, 300});
    probe(scene_, "behind", {0, 0, 300, 300}, -1);
    // The point lies inside the item, which is 300 high, but above the clip, which ends at 100.
    // The touch must therefore go to the node behind, although that one is lower in order.
    tap({50, 150});
    EXPECT_EQ(log.front(), "behind began");
    log.clear();
    tap({50, 50});
    EXPECT_EQ(log.front(), "item began");
}

TEST_F(engine_Touch, ASceneSwitchCancelsTheTouchInProgress) {
    probe(scene_, "node", {0, 0, 200, 200});
    director.input().touchBegan({10, 10});
    // The claimer is told of the cancel by the time one frame has passed, so it is not left
    // waiting for an end. The touchEnded that follows belongs to no claimer and logs nothing.
    director.replaceScene(Scene::create());
    director.advance(1.0 / 60);
    director.input().touchEnded({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"node began", "node cancelled"}));
}

TEST_F(engine_Touch, KeysReachEveryListenerInTheRunningScene) {
    std::vector<std::string> keys;
    auto listen = [&](Node* node, const std::string& name) {
        auto listener = std::shared_ptr<KeyListener>(KeyListener::create());
        listener->onKeyReleased = [&keys, name](KeyCode key) {
            keys.push_back(name + (key == KeyCode::Back ? " back" : " other"));
        };
        node->setKeyListener(listener);
    };
    listen(scene_, "scene");
    Node* panel = scene_->addChild(Node::create());
    listen(panel, "panel");
    director.input().keyReleased(KeyCode::Back);
    // Unlike a swallowed touch, a key goes to every listener, the child before its parent.
    EXPECT_EQ(keys, (std::vector<std::string>{"panel back", "scene back"}));
    keys.clear();
    // No frame is advanced here: a removed node must stop hearing keys at once, before it is
    // destroyed.
    panel->removeFromParent();
    director.input().keyReleased(KeyCode::Back);
    EXPECT_EQ(keys, (std::vector<std::string>{"scene back"}));
}

}  // namespace
}  // namespace engine
