/*
 * Tests sprites, buttons, check boxes, the scroll view and the progress ring in a running scene.
 * Gestures enter through the input dispatcher and their effect is read from callbacks and widget
 * state. What is drawn is checked with a recording renderer handed to the director, or, for the
 * ring, by measuring the triangles it returns. The scroll view tests extend the common fixture
 * with a list of ten buttons, so they also cover how a view and its items share one touch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ProgressRing.h"
#include "engine/ui/ScrollView.h"
#include "tests/scene/engine_core/TestPictures.h"
#include "tests/unit/engine_core/CleanDirector.h"
#include "tests/unit/engine_core/RecordingRenderer.h"

namespace engine {
namespace {

class engine_Widget : public testing::CleanDirector {
  protected:
    void SetUp() override {
        CleanDirector::SetUp();
        // The widgets load their pictures by bare file name, which works only once this folder is
        // a content root.
        testing::usePictureFolder();
        auto scene = Scene::create();
        scene_ = scene.get();
        director.runWithScene(std::move(scene));
    }

    void tap(Vec2 at) {
        director.input().touchBegan(at);
        director.input().touchEnded(at);
    }

    // Moves in equal steps, 10 units each for a 100-unit drag with the default count. The last
    // step lands on the end point, so the release adds no movement. The float cast keeps i / moves
    // from being an integer division, which would give 0 until the last step.
    void drag(Vec2 from, Vec2 to, int moves = 10) {
        director.input().touchBegan(from);
        for (int i = 1; i <= moves; ++i) {
            director.input().touchMoved(from + (to - from) * (float(i) / moves));
        }
        director.input().touchEnded(to);
    }

    Scene* scene_ = nullptr;
};

TEST_F(engine_Widget, SpritesTakeThePictureSizeAndAMissingOneGivesAnEmptySprite) {
    auto sprite = Sprite::create("item.png");
    EXPECT_EQ(sprite->getContentSize(), (Size{200, 80}));
    EXPECT_EQ(sprite->getFileName(), "item.png");
    auto missing = Sprite::create("not-there.png");
    EXPECT_FALSE(missing->hasPicture());
    EXPECT_EQ(missing->getContentSize(), (Size{0, 0}));
    // The name is kept although no picture was found, so the node can still be told apart by it.
    EXPECT_EQ(missing->getFileName(), "not-there.png");
}

TEST_F(engine_Widget, FlippedSpritesSwapTheirTextureCoordinates) {
    auto* sprite = scene_->addChild(Sprite::create("box.png"));
    sprite->setPosition(100, 100);
    sprite->setFlippedX(true);
    auto renderer = std::make_unique<testing::RecordingRenderer>();
    // Taken before the move, because the director owns the renderer afterwards.
    auto* recording = renderer.get();
    director.setRenderer(std::move(renderer));
    director.renderFrame();
    ASSERT_EQ(recording->draws.size(), 1u);
    const Vertex& bottomLeft = recording->draws[0].vertices[0];
    // The 40 x 40 box is centred on (100, 100), so its lower left corner is at 80, 80. That corner
    // normally has u = 0; the flip makes it 1. Its v stays 1, as the picture's rows run from top
    // to bottom.
    EXPECT_EQ(bottomLeft.position, (Vec2{80, 80}));
    EXPECT_EQ(bottomLeft.uv, (Vec2{1, 1}));
}

TEST_F(engine_Widget, AButtonCallsBackForATapThatBeginsAndEndsOnIt) {
    auto* button = scene_->addChild(Button::create("button.png", "button_pressed.png"));
    button->setPosition(200, 200);
    button->setName("PlayBtn");
    std::vector<std::string> calls;
    button->setCallback([&](Button* b) { calls.push_back(b->getName()); });
    EXPECT_EQ(button->getContentSize(), (Size{100, 50}));

    tap({200, 200});
    EXPECT_EQ(calls, std::vector<std::string>{"PlayBtn"});
    // The button is 100 wide around x = 200 and ends at 250, so this tap misses by 50.
    tap({300, 200});  // outside
    director.input().touchBegan({200, 200});
    EXPECT_TRUE(button->isPressed());
    // Leaving the button drops the pressed look while the finger is still down, and the release
    // out there must not count as a tap.
    director.input().touchMoved({400, 400});
    EXPECT_FALSE(button->isPressed());
    director.input().touchEnded({400, 400});  // slid off before letting go
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(engine_Widget, DisabledButtonsAndButtonsInADisabledMenuTakeNoTaps) {
    auto* menu = scene_->addChild(Menu::create());
    auto* inMenu = menu->addChild(Button::create("button.png"));
    inMenu->setPosition(100, 100);
    auto* alone = scene_->addChild(Button::create("button.png", "", "button_disabled.png"));
    alone->setPosition(400, 100);
    int calls = 0;
    inMenu->setCallback([&](Button*) { ++calls; });
    alone->setCallback([&](Button*) { ++calls; });

    // The button in the menu stays enabled itself; the menu's state must be enough to block it,
    // while the other is disabled directly.
    menu->setEnabled(false);
    alone->setEnabled(false);
    tap({100, 100});
    tap({400, 100});
    EXPECT_EQ(calls, 0);
    // The same two taps now count, which shows that the zero above came from the disabled state
    // and not from missed positions.
    menu->setEnabled(true);
    alone->setEnabled(true);
    tap({100, 100});
    tap({400, 100});
    EXPECT_EQ(calls, 2);
}

TEST_F(engine_Widget, PressedOpacityIsThePressedLook) {
    auto* button = scene_->addChild(Button::create("button.png"));
    button->setPosition(200, 200);
    button->setPressedOpacity(150);
    auto renderer = std::make_unique<testing::RecordingRenderer>();
    auto* recording = renderer.get();
    director.setRenderer(std::move(renderer));
    director.input().touchBegan({200, 200});
    director.renderFrame();
    ASSERT_EQ(recording->draws.size(), 1u);
    // No pressed picture was given, so the alpha of the vertex colour is what shows the press.
    EXPECT_EQ(recording->draws[0].vertices[0].color.a, 150);
    director.input().touchEnded({200, 200});
    director.renderFrame();
    // Reading index 0 again relies on the recorder holding just the latest frame; otherwise the
    // pressed draw with 150 would still be first.
    EXPECT_EQ(recording->draws[0].vertices[0].color.a, 255);
}

TEST_F(engine_Widget, ACheckBoxTogglesOnTapAndReportsTheNewState) {
    auto* box = scene_->addChild(CheckBox::create("box.png", "tick.png"));
    box->setPosition(100, 100);
    std::vector<bool> changes;
    box->setCallback([&](CheckBox*, bool selected) { changes.push_back(selected); });
    tap({100, 100});
    tap({100, 100});
    // Setting the state from code must not call back: the list keeps the two entries made by the
    // taps.
    box->setSelected(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(box->isSelected());
}

class engine_ScrollView : public engine_Widget {
  protected:
    void SetUp() override {
        engine_Widget::SetUp();
        auto view = ScrollView::create({200, 300});
        view->setPosition(100, 100);
        view_ = scene_->addChild(std::move(view));
        // The content is 900 high in a view of 300, so the inner container's y runs from 300 - 900
        // = -600 at the top of the list to 0 at its bottom. The tests below build on these two
        // numbers.
        view_->setInnerContainerSize({200, 900});
        for (int i = 0; i < 10; ++i) {
            auto* item = view_->addChild(Button::create("item.png"));
            // Rows are 90 apart and counted down from the top: item0 is centred at 855 and item9
            // at 45, so ten rows fill the 900 exactly. The pictures are 80 high, which leaves gaps
            // of 10.
            item->setPosition(100, 900 - 45 - 90 * i);
            item->setName("item" + std::to_string(i));
            item->setCallback([this](Button* b) { tapped.push_back(b->getName()); });
        }
    }

    ScrollView* view_ = nullptr;
    std::vector<std::string> tapped;
};

TEST_F(engine_ScrollView, StartsAtTheTopAndJumpsToEitherEnd) {
    EXPECT_EQ(view_->getInnerContainerPosition().y, 300 - 900);
    // Children added to the view go into the inner container, and the view's own child calls look
    // there, so callers need not know about it.
    EXPECT_EQ(view_->getChildren().size(), 10u);
    EXPECT_EQ(view_->getChildByName("item3")->getParent(), view_->getInnerContainer());
    view_->jumpToBottom();
    EXPECT_EQ(view_->getInnerContainerPosition().y, 0);
    EXPECT_EQ(view_->getScrolledPercentVertical(), 100);
    view_->jumpToTop();
    EXPECT_EQ(view_->getScrolledPercentVertical(), 0);
}

TEST_F(engine_ScrollView, ADragMovesTheContentAndTakesTheTouchFromTheButtonUnderIt) {
    // item0 is at the top of the view, around y = 100 + 300 - 45.
    drag({200, 350}, {200, 450});
    // The content follows the finger one to one: 100 up takes it from -600 to -500. No part of the
    // drag may be lost while the view decides that it is a drag and not a tap.
    EXPECT_NEAR(view_->getInnerContainerPosition().y, -600 + 100, 1e-3);
    // The drag begins on item0, so the button has the touch at first; the view must take it over
    // without the button's callback running.
    EXPECT_TRUE(tapped.empty());
    director.advance(2);  // inertia settles, never past the ends
    EXPECT_GE(view_->getInnerContainerPosition().y, -600);
    EXPECT_LE(view_->getInnerContainerPosition().y, 0);
    // A tap (no drag) still reaches the button.
    view_->jumpToTop();
    // Back at the top, item0's centre is at 100 - 600 + 855 = 355.
    tap({200, 355});
    EXPECT_EQ(tapped, std::vector<std::string>{"item0"});
}

TEST_F(engine_ScrollView, WithoutBounceTheContentStopsAtTheEnds) {
    view_->setBounceEnabled(false);
    // Without a limit this drag would take the content 200 further down, to -800; with bounce off
    // it must stay at -600.
    drag({200, 350}, {200, 150});  // pull down at the top
    EXPECT_EQ(view_->getInnerContainerPosition().y, -600);
}

TEST_F(engine_ScrollView, WithBounceItOverscrollsAndSpringsBack) {
    view_->setBounceEnabled(true);
    drag({200, 350}, {200, 150});
    // Checked before any time passes, since the spring back to the end runs on the director's
    // clock.
    EXPECT_LT(view_->getInnerContainerPosition().y, -600);
    director.advance(1);
    // An exact comparison: the content has to settle on the end itself, not merely close to it.
    EXPECT_EQ(view_->getInnerContainerPosition().y, -600);
}

TEST_F(engine_ScrollView, ItemsScrolledOutOfTheViewTakeNoTaps) {
    // item9 sits below the view while the top is shown.
    const Vec2 item9 = view_->getChildByName("item9")->worldBoundingBox().center();
    // With the top shown the centre works out at 100 - 600 + 45 = -455, below the view's lower
    // edge at 100. The assertion makes sure that the tap really is outside the view.
    ASSERT_LT(item9.y, 100);
    tap(item9);
    EXPECT_TRUE(tapped.empty());
}

TEST_F(engine_ScrollView, TheScrollBarCanStayVisible) {
    EXPECT_FALSE(view_->isScrollBarVisible());
    view_->setScrollBarAutoHide(false);
    view_->setScrollBarColor({255, 0, 0});
    EXPECT_TRUE(view_->isScrollBarVisible());
    auto renderer = std::make_unique<testing::RecordingRenderer>();
    auto* recording = renderer.get();
    director.setRenderer(std::move(renderer));
    director.renderFrame();
    ASSERT_FALSE(recording->draws.empty());
    // The bar has to be the last draw, so that it lies over the items, and it has no texture, just
    // the colour set above.
    EXPECT_EQ(recording->draws.back().texture, nullptr);
    EXPECT_EQ(recording->draws.back().vertices[0].color.r, 255);
}

// Adds up the areas of a triangle list, three vertices each, as half the absolute cross product of
// two edges. For (0,0), (50,0), (0,50) that is 2500 / 2 = 1250. Taking the absolute value makes
// the winding irrelevant, so both sweep directions can be measured. Overlapping triangles would be
// counted twice. Writing the bound as i + 2 < size avoids an unsigned wrap on an empty list, which
// gives 0.
double fanArea(const std::vector<Vertex>& v) {
    double area = 0;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        area +=
            std::abs(
                (v[i + 1].position.x - v[i].position.x) * (v[i + 2].position.y - v[i].position.y) -
                (v[i + 2].position.x - v[i].position.x) * (v[i + 1].position.y - v[i].position.y)) /
            2;
    }
    return area;
}

TEST_F(engine_Widget, AProgressRingShowsTheSweptPartOfItsPicture) {
    auto ring = ProgressRing::create("ring.png");
    EXPECT_EQ(ring->getContentSize(), (Size{100, 100}));
    // A new ring stands at zero percent and must give no triangles at all, not flat ones.
    EXPECT_TRUE(ring->fan({}, {255, 255, 255, 255}).empty());
    // Each eighth of a turn sweeps an eighth of a square.
    for (float percent : {12.5f, 25.0f, 37.5f, 50.0f, 87.5f, 100.0f}) {
        ring->setPercentage(percent);
        // For a square the swept area is in proportion to the percentage at these steps: 12.5
        // percent of 100 x 100 is 1250, 87.5 percent is 8750. Too large a sum would point to
        // overlapping triangles, too small a one to a missing corner.
        EXPECT_NEAR(fanArea(ring->fan({}, {})), 100 * 100 * percent / 100, 1) << percent;
    }
    // A quarter clockwise from twelve o'clock covers the top right; reversed, the top left.
    ring->setPercentage(25);
    for (const Vertex& v : ring->fan({}, {})) EXPECT_GE(v.position.x, 50 - 1e-3);
    // The percentage stays at 25; changing the direction alone must move the fan to the other
    // half.
    ring->setReverseDirection(true);
    for (const Vertex& v : ring->fan({}, {})) {
        EXPECT_LE(v.position.x, 50 + 1e-3);
        // The picture must stay fixed while the sweep uncovers it, so each vertex takes its
        // texture coordinates from its own position: x = 25 gives u = 0.25. The vertical one is
        // turned over, since y grows upwards and the picture's rows run down: y = 100 gives v = 0.
        EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-4);
        EXPECT_NEAR(v.uv.y, 1 - v.position.y / 100, 1e-4);
    }
}

}  // namespace
}  // namespace engine
