/*
 * Checks when automation agrees to press a button and when it refuses, and that the refusal says
 * why. The fixture puts one button in a panel and counts its presses; the parameterised cases
 * spoil that scene in one way each and expect the same reason from the direct query and from
 * script lines, with no press. The remaining tests cover the other side: layers, labels and
 * pictures that leave the button reachable, a holder without a size, and a button partly off the
 * frame. Where nodes overlap, the outcome turns on z order, opacity, size and whether a listener
 * swallows the touch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/automation/Automation.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Director.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "tests/scene/engine_core/TestPictures.h"
#include "tests/unit/engine_core/CleanDirector.h"

namespace engine {
namespace {

// A button inside a panel, and a way to spoil it the way a faulty scene would: automation must
// refuse whatever a player could not see or touch, and must not press it.
class engine_AutomationReach : public testing::CleanDirector {
  public:
    void SetUp() override {
        CleanDirector::SetUp();
        // The picture folder has to be a content root before the button is made from "button.png",
        // whose 100 x 50 size the positions below count on.
        testing::usePictureFolder();
        auto owned = Scene::create();
        // Plain pointers are taken while the scene is still in hand; its ownership moves to the
        // director in the last line.
        scene_ = owned.get();
        panel_ = scene_->addChild(Node::create(), 1, "Panel");
        button_ = panel_->addChild(Button::create("button.png"), 0, "LeaveBtn");
        // Centred here, the button covers x 310 to 410 and y 615 to 665.
        button_->setPosition(360, 640);
        button_->setCallback([this](Button*) { ++taps_; });
        director.runWithScene(std::move(owned));
    }

    // A full-screen layer at `z` over the scene, taking every touch when `swallow`.
    Node* addBlocker(int z, bool swallow) {
        // Alpha 128 lets the button show through, so a refusal under this layer comes from the
        // touch and not from being hidden.
        auto layer = LayerColor::create({0, 0, 0, 128});
        auto touches = TouchListener::create();
        // Returning true claims the touch; `swallow` decides whether what lies beneath still gets
        // it.
        touches->onBegan = [](Touch&) { return true; };
        touches->swallow = swallow;
        layer->setTouchListener(std::move(touches));
        return scene_->addChild(std::move(layer), z, "Blocker");
    }

    // Runs one script line and gives back its error message, or an empty string when it succeeded.
    std::string runLine(const std::string& line) {
        ScriptRunner runner(automation);
        const ScriptResult result = runner.runText(line);
        return result ? std::string() : result.error().message;
    }

    Automation automation{Director::instance()};
    // Not owned: the running scene holds these nodes. They are public because the Spoil lambdas,
    // which are not members, use the fixture from outside.
    Scene* scene_ = nullptr;
    Node* panel_ = nullptr;
    Button* button_ = nullptr;
    int taps_ = 0;
};

// One way to make the button unreachable. `name` becomes the test's suffix and `reason` is a part
// of the message that must come back, not the whole of it.
struct Spoil {
    const char* name;
    std::function<void(engine_AutomationReach&, Node& panel, Button& button)> apply;
    const char* reason;
    // Prints the case by its name; GoogleTest would otherwise dump the bytes of the struct.
    friend void PrintTo(const Spoil& c, std::ostream* os) { *os << c.name; }
};

class engine_AutomationRefuses : public engine_AutomationReach,
                                 public ::testing::WithParamInterface<Spoil> {};

TEST_P(engine_AutomationRefuses, WhatAPlayerCouldNotTouch) {
    // Reachable before the change, so the refusal below can only come from the spoil.
    ASSERT_TRUE(automation.reachable(*button_)) << "the unspoilt button is reachable";
    GetParam().apply(*this, *panel_, *button_);

    const engine::Result<void> reach = automation.reachable(*button_);
    ASSERT_FALSE(reach);
    EXPECT_NE(reach.error().find(GetParam().reason), std::string::npos) << reach.error();
    EXPECT_FALSE(automation.tapNode("LeaveBtn"));
    // The script commands must refuse for the same reason as the direct query, not just fail.
    for (const char* line : {"tap-node LeaveBtn", "expect-visible LeaveBtn"}) {
        const std::string message = runLine(line);
        EXPECT_NE(message.find(GetParam().reason), std::string::npos) << line << ": " << message;
    }
    EXPECT_EQ(taps_, 0) << "a refused node must not be pressed";
}

// The moved cases work by position: at y -200 the button spans -225 to -175, below the frame, and
// a panel moved to x 800 carries its button to x 1160. In the covering cases the other node has a
// higher z than the panel's 1.
INSTANTIATE_TEST_SUITE_P(
    Spoils, engine_AutomationRefuses,
    ::testing::Values(
        Spoil{"fullyTransparent", [](auto&, Node&, Button& b) { b.setOpacity(0); }, "transparent"},
        Spoil{"parentTransparent", [](auto&, Node& p, Button&) { p.setOpacity(0); }, "transparent"},
        Spoil{"zeroSized", [](auto&, Node&, Button& b) { b.setScale(0); }, "no size"},
        Spoil{"belowTheFrame", [](auto&, Node&, Button& b) { b.setPosition(360, -200); },
              "outside the frame"},
        Spoil{"rightOfTheFrame", [](auto&, Node& p, Button&) { p.setPosition(800, 0); },
              "outside the frame"},
        Spoil{"underASwallowingLayer", [](auto& t, Node&, Button&) { t.addBlocker(5, true); },
              "covered by 'Blocker'"},
        Spoil{"underAnOpaqueLayerThatLetsTouchesThrough",
              [](auto& t, Node&, Button&) {
                  // Fully opaque but without a touch listener: a touch would still reach the
                  // button, yet the player could not see it.
                  t.scene_->addChild(LayerColor::create({20, 20, 20, 255}), 5, "Overlay");
              },
              "hidden under 'Overlay'"},
        Spoil{"underAPictureDrawnOverItAll",
              [](auto& t, Node&, Button&) {
                  auto picture = Sprite::create("button.png");
                  picture->setPosition(360, 640);
                  // Three times 100 x 50 is 300 x 150 around the same centre, so the picture
                  // covers the whole button.
                  picture->setScale(3);
                  t.scene_->addChild(std::move(picture), 4, "Backdrop");
              },
              "hidden under 'Backdrop'"},
        Spoil{"underASwallowingButton",
              [](auto& t, Node&, Button&) {
                  auto* other = t.scene_->addChild(Button::create("item.png"), 2, "OtherBtn");
                  // At 200 x 80 this button covers x 270 to 470 and y 610 to 690, which takes in
                  // all of LeaveBtn although the centres differ.
                  other->setPosition(370, 650);
              },
              "covered by 'OtherBtn'"}),
    [](const auto& info) { return info.param.name; });

TEST_F(engine_AutomationReach, AHiddenAncestorIsNamedInTheReason) {
    panel_->setVisible(false);
    EXPECT_EQ(automation.reachable(*button_).error(), "its parent 'Panel' is hidden");
    button_->setVisible(false);
    // With the panel shown again, the button's own flag is the one cause left and the reason
    // changes with it.
    panel_->setVisible(true);
    EXPECT_EQ(automation.reachable(*button_).error(), "it is hidden");
    // The script's search skips a hidden node, so the message says that none was found, not that
    // it is hidden.
    EXPECT_NE(runLine("tap-node LeaveBtn").find("found none"), std::string::npos);
}

// Layers that let touches through, or that the node sits on, or that are drawn beneath it,
// leave it reachable; and the tap does press it.
TEST_F(engine_AutomationReach, LayersThatDoNotTakeTheTouchLeaveTheNodeReachable) {
    // In front of the button, but it passes touches on.
    addBlocker(5, false);
    addBlocker(0, true);  // drawn below the panel (z 1)
    auto dialog = LayerColor::create({0, 0, 0, 200});
    auto touches = TouchListener::create();
    touches->onBegan = [](Touch&) { return true; };
    touches->swallow = true;
    dialog->setTouchListener(std::move(touches));
    // At z 9 the dialog is above everything else. Its button is its child and stays reachable,
    // while LeaveBtn, far from OkBtn at y 200, is under the bare dialog.
    Node* modal = scene_->addChild(std::move(dialog), 9, "Dialog");
    auto* ok = modal->addChild(Button::create("button.png"), 0, "OkBtn");
    ok->setPosition(360, 200);
    int oks = 0;
    ok->setCallback([&oks](Button*) { ++oks; });

    EXPECT_TRUE(automation.reachable(*ok)) << "a dialog's own button is on the dialog";
    EXPECT_TRUE(automation.tapNode("OkBtn"));
    EXPECT_EQ(oks, 1);
    EXPECT_NE(runLine("tap-node LeaveBtn").find("covered by 'Dialog'"), std::string::npos)
        << "the dialog takes the touches over the rest of the screen";
    // Both blockers are still in the scene, so the successful tap shows that neither stands in the
    // way.
    modal->removeFromParent();
    EXPECT_EQ(runLine("tap-node LeaveBtn"), "");
    EXPECT_EQ(taps_, 1);
}

// What is drawn over a node without hiding it: a dimming layer, a label, a smaller picture, a
// picture drawn beneath it.
TEST_F(engine_AutomationReach, WhatDoesNotHideTheNodeLeavesItVisible) {
    scene_->addChild(LayerColor::create({0, 0, 0, 150}), 6, "Dimmer");
    // The label's box of 400 x 200 is larger than the button, yet text does not count as hiding
    // what is behind it.
    auto caption = Label::createWithTTF("LEAVE", "no-such-font.ttf", 40, {400, 200});
    caption->setPosition(360, 640);
    scene_->addChild(std::move(caption), 7, "Caption");
    // 40 x 40 on the button's centre hides x 340 to 380 and leaves both sides showing.
    auto badge = Sprite::create("box.png");
    badge->setPosition(360, 640);
    scene_->addChild(std::move(badge), 8, "Badge");
    auto under = Sprite::create("button.png");
    under->setPosition(360, 640);
    under->setScale(3);
    // The same enlarged picture that hides the button at z 4 does no harm at z 0, below the panel.
    scene_->addChild(std::move(under), 0, "Backdrop");
    EXPECT_TRUE(automation.reachable(*button_)) << automation.reachable(*button_).error();
    EXPECT_EQ(runLine("tap-node LeaveBtn"), "");
    EXPECT_EQ(taps_, 1);
}

// A holder without a size of its own shows where its children do.
TEST_F(engine_AutomationReach, ASizelessHolderIsAsLargeAsWhatItHolds) {
    EXPECT_TRUE(automation.reachable(*panel_));
    EXPECT_EQ(runLine("expect-visible Panel"), "");
    // With its one child hidden, the panel has nothing left to take a size from.
    button_->setVisible(false);
    EXPECT_NE(runLine("expect-visible Panel").find("no size"), std::string::npos);
}

// Half off the frame, the tap lands on the half a player can reach.
TEST_F(engine_AutomationReach, APartlyShownNodeIsTappedWhereItShows) {
    button_->setPosition(20, 640);  // 100 wide: x from -30 to 70
    // The shown part is x 0 to 70, and the tap point must not fall to the left of it.
    const Vec2 at = automation.tapPoint(*button_);
    EXPECT_GE(at.x, 0);
    EXPECT_TRUE(automation.tapNode("LeaveBtn"));
    EXPECT_EQ(taps_, 1);
}

}  // namespace
}  // namespace engine
