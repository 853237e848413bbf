/*
 * Exercises the scene graph through public calls: child order, transforms, colour cascade, drawing
 * and removal. The fixture supplies the director, and the tests that look at output put a
 * RecordingRenderer into it, run a scene, render one frame and read back what was recorded. Both
 * the renderer and the scene are moved into the director, so each test takes the raw pointers it
 * needs beforehand. The remaining tests work on nodes alone and need neither a renderer nor a
 * running scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/action/MoveBy.h"
#include "engine/scene/ClippingRect.h"
#include "engine/scene/DrawRect.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/unit/engine_core/CleanDirector.h"
#include "tests/unit/engine_core/RecordingRenderer.h"

namespace engine {
namespace {

using engine_Node = testing::CleanDirector;

// Reports its own destruction through a flag that belongs to the test. The node holds a reference,
// so the flag has to outlive it.
class TrackedNode : public Node {
  public:
    explicit TrackedNode(bool& destroyed) : destroyed_(destroyed) {}
    ~TrackedNode() override { destroyed_ = true; }

  private:
    bool& destroyed_;
};

// The tolerance absorbs float rounding from sines and cosines. A failure is reported at these
// lines, not at the caller's, but it doesn't stop the test, so later checks still run.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

// Local z sorts first and equal values keep the order of arrival: z values 1, -1, 1, 0 for a, b,
// c, d give b, d, a, c.
TEST_F(engine_Node, ChildrenDrawByLocalZThenByArrival) {
    auto parent = Node::create();
    Node* a = parent->addChild(Node::create(), 1, 1);
    Node* b = parent->addChild(Node::create(), -1, 2);
    Node* c = parent->addChild(Node::create(), 1, 3);
    Node* d = parent->addChild(Node::create(), 0, 4);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, a, c}));
    // Changing z on a child already in place must re-sort its siblings: d leaves the second slot
    // for the last, while a and c keep their relative order.
    d->setLocalZOrder(5);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, a, c, d}));
    EXPECT_EQ(parent->getChildByTag(3), c);
    c->setName("third");
    EXPECT_EQ(parent->getChildByName("third"), c);
}

TEST_F(engine_Node, WorldTransformAppliesAnchorScaleRotationAndPosition) {
    auto root = Node::create();
    root->setPosition(100, 200);
    Node* child = root->addChild(Node::create());
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    // The anchor sits on the position.
    expectNear(child->convertToWorldSpace({20, 10}), {110, 210});
    // The anchor is at half of 40 x 20, so (20, 10) locally, and sits at (110, 210) in the world.
    // The corner is that minus (20, 10).
    expectNear(child->convertToWorldSpace({0, 0}), {90, 200});
    child->setScale(2, 3);
    // Scaling happens around the anchor: the corner's offset grows from (20, 10) to (40, 30),
    // which gives (110 - 40, 210 - 30).
    expectNear(child->convertToWorldSpace({0, 0}), {70, 180});
    child->setScale(1);
    // Clockwise: the local +x axis turns to point down.
    child->setRotation(90);
    // This point lies 10 to the right of the anchor. A clockwise quarter turn puts it 10 below, at
    // (110, 210 - 10). The next check takes the same point back through the inverse.
    expectNear(child->convertToWorldSpace({30, 10}), {110, 200});
    expectNear(child->convertToNodeSpace({110, 200}), {30, 10});
    const Rect box = child->getBoundingBox();
    // A quarter turn swaps the sides of the 40 x 20 content. The centre stays put because the
    // anchor is the middle.
    EXPECT_NEAR(box.width, 20, 1e-3);
    EXPECT_NEAR(box.height, 40, 1e-3);
    expectNear(child->worldBoundingBox().center(), {110, 210});
}

TEST_F(engine_Node, IgnoringTheAnchorPutsTheCornerOnThePosition) {
    auto node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    node->setIgnoreAnchorPointForPosition(true);
    // With the anchor honoured, the corner would be at (80, 90) instead.
    expectNear(node->convertToWorldSpace({0, 0}), {100, 100});
}

TEST_F(engine_Node, OpacityAndColourCascadeToChildren) {
    auto scene = Scene::create();
    Node* parent = scene->addChild(Node::create());
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    auto* layer = parent->addChild(LayerColor::create({200, 100, 255, 255}, 10, 10));
    layer->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is 64.25, kept as 64. Colour
    // channels do the same one by one: 200 * 255 / 255 = 200, 100 * 0 = 0 and 255 * 128 / 255 =
    // 128.
    EXPECT_EQ(layer->getDisplayedOpacity(), 64);
    EXPECT_EQ(layer->getDisplayedColor(), (Color3B{200, 0, 128}));

    auto renderer = std::make_unique<testing::RecordingRenderer>();
    // Taken before the move, since the unique_ptr is null afterwards. The director owns the
    // recorder from then on.
    auto* recording = renderer.get();
    director.setRenderer(std::move(renderer));
    director.runWithScene(std::move(scene));
    director.renderFrame();
    ASSERT_EQ(recording->draws.size(), 1u);
    // The displayed values must reach the vertices too, with the opacity as alpha.
    const Color4B drawn = recording->draws[0].vertices[0].color;
    EXPECT_EQ(drawn, (Color4B{200, 0, 128, 64}));
}

TEST_F(engine_Node, HiddenNodesAndTheirChildrenDrawNothing) {
    auto scene = Scene::create();
    Node* hidden = scene->addChild(Node::create());
    hidden->addChild(LayerColor::create({255, 0, 0, 255}, 10, 10));
    scene->addChild(LayerColor::create({0, 255, 0, 255}, 10, 10));
    hidden->setVisible(false);
    auto renderer = std::make_unique<testing::RecordingRenderer>();
    auto* recording = renderer.get();
    director.setRenderer(std::move(renderer));
    director.runWithScene(std::move(scene));
    director.renderFrame();
    ASSERT_EQ(recording->draws.size(), 1u);
    // The hidden layer is red with a green channel of 0, so 255 here shows that the one draw came
    // from the visible sibling.
    EXPECT_EQ(recording->draws[0].vertices[0].color.g, 255);
}

TEST_F(engine_Node, NegativeZChildrenDrawUnderTheirParent) {
    auto scene = Scene::create();
    auto* parent = scene->addChild(LayerColor::create({255, 255, 255, 255}, 10, 10));
    // Children below zero are drawn before the parent's own content and the others after it, so
    // the expected widths are 20, 10, 30.
    parent->addChild(LayerColor::create({255, 255, 255, 255}, 20, 20), -1);
    parent->addChild(LayerColor::create({255, 255, 255, 255}, 30, 30), 0);
    auto renderer = std::make_unique<testing::RecordingRenderer>();
    auto* recording = renderer.get();
    director.setRenderer(std::move(renderer));
    director.runWithScene(std::move(scene));
    director.renderFrame();
    ASSERT_EQ(recording->draws.size(), 3u);
    // Told apart by width: the bottom-right corner is the second vertex.
    EXPECT_EQ(recording->draws[0].vertices[1].position.x, 20);
    EXPECT_EQ(recording->draws[1].vertices[1].position.x, 10);
    EXPECT_EQ(recording->draws[2].vertices[1].position.x, 30);
}

TEST_F(engine_Node, ClippingRectClipsOnlyItsChildren) {
    auto scene = Scene::create();
    auto* clip = scene->addChild(ClippingRect::create({100, 50}));
    clip->setPosition(10, 20);
    clip->addChild(LayerColor::create({255, 0, 0, 255}, 500, 500));
    scene->addChild(LayerColor::create({0, 255, 0, 255}, 10, 10));
    auto renderer = std::make_unique<testing::RecordingRenderer>();
    auto* recording = renderer.get();
    director.setRenderer(std::move(renderer));
    director.runWithScene(std::move(scene));
    director.renderFrame();
    // The clip must be popped before the sibling draws, otherwise the second layer would be cut as
    // well.
    EXPECT_EQ(recording->events, (std::vector<std::string>{"push", "draw", "pop", "draw"}));
    ASSERT_EQ(recording->clips.size(), 1u);
    // The clip's origin is the node's position, because the scene above it adds no offset.
    EXPECT_EQ(recording->clips[0], (Rect{10, 20, 100, 50}));
}

TEST_F(engine_Node, DrawRectOutlinesWithoutOverlap) {
    auto shape = DrawRect::create();
    // The outline is made of four strips and the solid rectangle adds a fifth. At two triangles
    // each, that is the 30 vertices expected below.
    shape->drawRect({0, 0}, {10, 20}, {255, 255, 255, 255}, 2);
    shape->drawSolidRect({5, 5}, {1, 1}, {0, 0, 0, 255});
    EXPECT_EQ(shape->rectCount(), 5u);
    auto scene = Scene::create();
    scene->addChild(std::move(shape));
    auto renderer = std::make_unique<testing::RecordingRenderer>();
    auto* recording = renderer.get();
    director.setRenderer(std::move(renderer));
    director.runWithScene(std::move(scene));
    director.renderFrame();
    ASSERT_EQ(recording->draws.size(), 1u);
    ASSERT_EQ(recording->draws[0].vertices.size(), 30u);
    double area = 0;
    const auto& v = recording->draws[0].vertices;
    // The first 24 vertices are the outline's eight triangles, as it was added first. Half the
    // absolute cross product is a triangle's area, whichever way it winds.
    for (std::size_t i = 0; i + 2 < 24; i += 3) {
        area +=
            std::abs(
                (v[i + 1].position.x - v[i].position.x) * (v[i + 2].position.y - v[i].position.y) -
                (v[i + 2].position.x - v[i].position.x) * (v[i + 1].position.y - v[i].position.y)) /
            2;
    }
    // A border 2 thick leaves a 6 x 16 hole, so the area is 200 - 96 = 104. Strips overlapping at
    // the four 2 x 2 corners would add up to 120.
    EXPECT_NEAR(area, 10 * 20 - 6 * 16, 1e-3);
}

TEST_F(engine_Node, RemovedNodesDetachAtOnceAndAreDestroyedAfterTheStep) {
    auto scene = Scene::create();
    bool destroyed = false;
    auto* node = scene->addChild(std::make_unique<TrackedNode>(destroyed));
    bool childDestroyed = false;
    auto* child = node->addChild(std::make_unique<TrackedNode>(childDestroyed));
    int fires = 0;
    child->schedule("tick", [&](float) { ++fires; });
    child->runAction(MoveBy::create(1.0f, {10, 0}));
    Scene* running = scene.get();
    director.runWithScene(std::move(scene));

    // The node leaves the tree at once but must stay alive until the step is over, which is why
    // the raw pointers may still be used up to the advance below.
    node->removeFromParent();
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(running->getChildrenCount(), 0u);
    EXPECT_FALSE(node->isInRunningScene());
    EXPECT_FALSE(destroyed);
    // The subtree no longer ticks.
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    // One frame both completes the destruction and would have given the child's timer and action a
    // chance to run.
    director.advance(1.0 / 60);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(childDestroyed);
    EXPECT_EQ(fires, 0);
}

// The third argument of addChild is either a tag or a name. Removing tag 1 and then "named" leaves
// just the child tagged 3.
TEST_F(engine_Node, RemoveAllChildrenAndByTagOrName) {
    auto parent = Node::create();
    parent->addChild(Node::create(), 0, 1);
    parent->addChild(Node::create(), 0, "named");
    parent->addChild(Node::create(), 0, 3);
    parent->removeChildByTag(1);
    parent->removeChildByName("named");
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace engine
