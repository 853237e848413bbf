/*
 * Drives the about page of the start menu in a headless game and checks its layout, its repeating
 * scroll, and how taps, the back key, drags and the wheel act on it. The fixture opens the page by
 * way of the settings panel, so a test body starts with the text already scrolling. The menu
 * reports the column's height and scroll range, while the fixture's helpers walk the scene tree
 * and compare world boxes. Time passes only when a test advances the virtual clock, so a position
 * follows from the seconds advanced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontendTestBed.h"
#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "frontend/MenuLoginMode.h"

namespace {

class AboutPageTest : public ::testing::Test {
  protected:
    // A fatal assertion here keeps the test body from running, so the tests use menu without
    // checking it again.
    void SetUp() override {
        bed.launch();
        // The menu opens at 0.2 s and its overlay lifts at 0.7 s, so 0.75 s leaves a margin of
        // 0.05 s before the first tap.
        bed.advance(0.75);
        menu = MenuLoginMode::menuLoginObject;
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(bed.tap("settingBtn.png"));
        ASSERT_TRUE(bed.tap("about_button.png"));
        ASSERT_TRUE(menu->aboutOpen());
    }

    engine::InputDispatcher& input() { return bed.director.input(); }

    // Depth-first search that returns the first match, or null when nothing matches. It does not
    // look at whether a node is enabled or shown. The callers dereference the result at once, so
    // the name must exist in the running scene.
    engine::Node* node(const std::string& name) const {
        std::vector<engine::Node*> found;
        collect(bed.director.getRunningScene(), name, found);
        return found.empty() ? nullptr : found.front();
    }
    // Matches a node by its name or, for a sprite, by its image file. A sprite that matches both
    // ways is added twice, which does no harm as node() takes the front entry.
    static void collect(engine::Node* from, const std::string& name,
                        std::vector<engine::Node*>& found) {
        if (from == nullptr) return;
        if (from->getName() == name) found.push_back(from);
        if (auto* sprite = dynamic_cast<engine::Sprite*>(from);
            sprite && sprite->getFileName() == name)
            found.push_back(from);
        for (engine::Node* child : from->getChildren()) collect(child, name, found);
    }
    // The comparisons are strict, so boxes that merely touch do not overlap: spans 0 to 10 and 10
    // to 20 fail on 10 < 10.
    static bool overlaps(const engine::Rect& a, const engine::Rect& b) {
        return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() &&
               b.minY() < a.maxY();
    }
    // Lines of the column that show, at least in part, inside the text window.
    int visibleLines() const {
        const engine::Rect window = node("aboutWindow")->worldBoundingBox();
        int shown = 0;
        for (engine::Node* line : node("aboutColumn")->getChildren())
            if (overlaps(line->worldBoundingBox(), window)) ++shown;
        return shown;
    }
    // Goes on past a matching line that lies outside the window, so a text that occurs more than
    // once counts as visible when one of its copies shows.
    bool lineVisible(const std::string& nameOrText) const {
        const engine::Rect window = node("aboutWindow")->worldBoundingBox();
        for (engine::Node* line : node("aboutColumn")->getChildren()) {
            const auto* label = dynamic_cast<engine::Label*>(line);
            const bool named = line->getName() == nameOrText ||
                               (label != nullptr && label->getString() == nameOrText);
            if (named && overlaps(line->worldBoundingBox(), window)) return true;
        }
        return false;
    }

    FrontendTestBed bed;
    MenuLoginMode* menu = nullptr;
};

// CTest selects the area's tests by this name.
using frontendAboutPage = AboutPageTest;

TEST_F(frontendAboutPage, TheTextWindowSitsInsideThePanel) {
    // Once the window stood taller than the panel: the first rule showed below it, the last
    // over its top border.
    const engine::Rect panel = node("ratebg.png")->worldBoundingBox();
    const engine::Rect window = node("aboutWindow")->worldBoundingBox();
    EXPECT_GE(window.minX(), panel.minX() + 30);
    EXPECT_LE(window.maxX(), panel.maxX() - 30);
    EXPECT_GE(window.minY(), panel.minY() + 30);
    EXPECT_LE(window.maxY(), panel.maxY() - 30);
    EXPECT_GT(window.width, 400) << "room for the 430-unit note";
    EXPECT_EQ(bed.automation.labelText("aboutVersion"), "V 2.4.1");
}

TEST_F(frontendAboutPage, EveryMomentOfTheLoopShowsTextAndEveryLineComesBy) {
    // Once the page stood blank for about 7 s of every 24 s round.
    const MenuLoginMode::AboutScroll range = menu->aboutScrollRange();
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), range.start);
    EXPECT_TRUE(lineVisible("aboutVersion")) << "the page opens with its top lines shown";
    // Seconds for one round at 2590 units in 24 s, about 107.9 units a second, plus one 0.1 s
    // sample. A range of 2590 units would give 24.1 s.
    const double round = (range.end - range.start) / (2590.0 / 24) + 0.1;
    bool closingSeen = false;
    int blankSamples = 0;
    // Two rounds are sampled, so the jump from the last line back to the first falls inside the
    // samples and not just at their edge.
    for (double t = 0; t < 2 * round; t += 0.1) {
        if (visibleLines() == 0) ++blankSamples;
        closingSeen = closingSeen || lineVisible("########################");
        bed.advance(0.1);
    }
    // At most the instant the last line leaves and the first comes back.
    EXPECT_LE(blankSamples, 2);
    EXPECT_TRUE(closingSeen) << "the round reaches the last line";
}
TEST_F(frontendAboutPage, ButtonsUnderThePageAreOffWhileItIsOpen) {
    // The automation finds no node for these buttons while the page is open and finds them again
    // after the close below.
    EXPECT_EQ(bed.automation.findNode("PlayWithAI"), nullptr) << "disabled";
    EXPECT_EQ(bed.automation.findNode("like_button.png"), nullptr);
    EXPECT_EQ(bed.automation.findNode("sound_icon1.png"), nullptr);
    EXPECT_EQ(bed.automation.findNode("more_games.png"), nullptr);
    ASSERT_TRUE(bed.tap("aboutClose"));
    EXPECT_FALSE(menu->aboutOpen());
    EXPECT_NE(bed.automation.findNode("PlayWithAI"), nullptr);
    EXPECT_NE(bed.automation.findNode("sound_icon1.png"), nullptr);
    EXPECT_EQ(bed.state(), 5) << "the settings panel is still open under it";
    // Five seconds of scrolling would move the text by some 540 units, so an unchanged height
    // shows that closing stopped it.
    const float parked = menu->aboutColumnY();
    bed.advance(5);
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), parked) << "a closed page does not scroll";
}

// Each press undoes one level: the page closes with the settings panel still in state 5, then the
// panel gives way to the menu in state 3, then the menu moves on to state 8.
TEST_F(frontendAboutPage, BackKeyClosesThePageFirstThenThePanel) {
    bed.automation.pressBack();
    EXPECT_FALSE(menu->aboutOpen());
    EXPECT_EQ(bed.state(), 5);
    bed.automation.pressBack();
    EXPECT_EQ(bed.state(), 3);
    bed.automation.pressBack();
    EXPECT_EQ(bed.state(), 8);
}

TEST_F(frontendAboutPage, DraggingMovesTheTextWithinItsBoundsAndReleaseScrollsOn) {
    const MenuLoginMode::AboutScroll range = menu->aboutScrollRange();
    bed.advance(3);
    const float start = menu->aboutColumnY();
    // Three seconds at 2590 / 24 units a second make 323.75 units, which is also the room left for
    // the backward moves below.
    ASSERT_NEAR(start, range.start + 3 * 2590 / 24.0, 0.5);

    const engine::Vec2 inside = node("ratebg.png")->worldBoundingBox().center();
    input().touchBegan(inside);
    EXPECT_TRUE(menu->dragging());
    bed.advance(1);
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), start) << "the finger holds the text";

    // The text moves by the distance from the previous touch point, not from where the finger went
    // down.
    input().touchMoved(inside + engine::Vec2{0, 100});
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), start + 100);
    // Past the last line, or back before the first, the text does not follow.
    input().touchMoved(inside + engine::Vec2{0, 100 + 5000});
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), start + 100);
    // The finger goes from 5100 back to 5000, a step of -100, and the text returns to start. A
    // step that would leave the range is thus dropped whole, not cut to the limit, yet the touch
    // point still advances.
    input().touchMoved(inside + engine::Vec2{0, 5000});
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), start);
    input().touchMoved(inside + engine::Vec2{0, 5000 - 2000});
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), start);
    EXPECT_GT(visibleLines(), 0);

    // Released at the same point as the last move, so letting go adds no step of its own.
    input().touchEnded(inside + engine::Vec2{0, 3000});
    EXPECT_FALSE(menu->dragging());
    // On to the last line at 1720 units in 18 s, then the rounds start over.
    const double toEnd = (range.end - start) * 18 / 1720;
    bed.advance(toEnd / 2);
    EXPECT_NEAR(menu->aboutColumnY(), (start + range.end) / 2, 1.0);
    // The extra 0.02 s carries the text just past the end, so it must already be back near the
    // start of the range.
    bed.advance(toEnd / 2 + 0.02);
    EXPECT_NEAR(menu->aboutColumnY(), range.start, 5);
}

TEST_F(frontendAboutPage, TheWheelMovesTheTextAsADragDoes) {
    const engine::Vec2 inside = node("ratebg.png")->worldBoundingBox().center();
    // After 3 s the text is about 324 units into its range, so pulling it back by 120 stays inside
    // the bounds and is not dropped.
    bed.advance(3);
    // A drag that pulls the text 120 units down, then lets go.
    const float before = menu->aboutColumnY();
    input().touchBegan(inside);
    input().touchMoved(inside + engine::Vec2{0, -120});
    input().touchEnded(inside + engine::Vec2{0, -120});
    const float dragged = menu->aboutColumnY();
    // One second after the release gives the run-on distance that the wheel has to match below.
    bed.advance(1);
    const float dragRunOn = menu->aboutColumnY() - dragged;
    EXPECT_FLOAT_EQ(dragged, before - 120);

    // Two lines of the wheel away from the player: the same 120 units, the same run on.
    const float wheelStart = menu->aboutColumnY();
    // A wheel line is worth 60 units with the sign turned round: 2 lines give -120 and -1 line
    // gives +60.
    EXPECT_TRUE(input().scrolled(inside, 2));
    EXPECT_FALSE(menu->dragging());
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), wheelStart - 120);
    bed.advance(1);
    EXPECT_NEAR(menu->aboutColumnY() - (wheelStart - 120), dragRunOn, 0.01);
    // Toward the player it shows what follows; outside the panel the wheel is not taken.
    const float here = menu->aboutColumnY();
    EXPECT_TRUE(input().scrolled(inside, -1));
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), here + 60);
    EXPECT_FALSE(input().scrolled({5, 5}, 1));
}

TEST_F(frontendAboutPage, TouchesOutsideThePanelDoNotDrag) {
    input().touchBegan({5, 5});
    EXPECT_FALSE(menu->dragging());
    input().touchEnded({5, 5});
}

}  // namespace
