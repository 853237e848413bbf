/*
 * Exercises the director as the owner of the running scene, the clock, queued work and the
 * renderer. Scene switches are followed through a shared log in which each scene records being
 * built, entered, left and destroyed, so the order of those events is what gets compared.
 * replaceScene only notes the new scene and the next step carries out the switch, so tests advance
 * the clock before they look at the result. Other tests cover reset, the mapping from frame pixels
 * to design units, drawing through a recording renderer and the end flag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "tests/unit/engine_core/CleanDirector.h"
#include "tests/unit/engine_core/RecordingRenderer.h"

namespace engine {
namespace {

// The director holds the last scene until the reset in TearDown, and that scene's destructor still
// writes to the log. A log local to a test body would already be gone by then, while a fixture
// member lives until after TearDown.
class engine_Director : public testing::CleanDirector {
  protected:
    // Outlives the scenes: they are released in TearDown.
    std::vector<std::string> log;
};

// Writes what happens to it in a shared log.
class LoggingScene : public Scene {
  public:
    LoggingScene(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {
        log_.push_back(name_ + " built");
    }
    ~LoggingScene() override { log_.push_back(name_ + " destroyed"); }
    void onEnter() override { log_.push_back(name_ + " entered"); }
    void onExit() override { log_.push_back(name_ + " left"); }

  private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST_F(engine_Director, ANewSceneIsBuiltInTheCallAndTheOldGoesWhenTheSwitchTakesEffect) {
    director.runWithScene(std::make_unique<LoggingScene>("menu", log));
    // The first scene is in place as soon as runWithScene returns; no step is needed.
    Scene* menu = director.getRunningScene();
    ASSERT_NE(menu, nullptr);
    // Drops the entries for building and entering the menu, so the comparisons below hold only
    // what the switch causes.
    log.clear();

    // Switching from inside a step, as a button handler or timer would.
    menu->scheduleOnce(
        "switch",
        [&](float) {
            // The new scene is constructed as the argument, so "match built" comes before "after
            // call", while leaving and entering wait for the next step.
            director.replaceScene(std::make_unique<LoggingScene>("match", log));
            log.push_back("after call");
        },
        0.1);
    director.advance(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"match built", "after call"}));
    EXPECT_EQ(director.getRunningScene(), menu) << "the old scene runs to the end of the step";

    // The old scene is left before the new one is entered, and destroyed only after that.
    director.advance(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"match built", "after call", "menu left",
                                             "match entered", "menu destroyed"}));
    // menu points to a destroyed scene by now, so only its address may be used. The new scene was
    // built while the old one was alive, so the two addresses cannot be equal.
    EXPECT_NE(director.getRunningScene(), menu);
}

TEST_F(engine_Director, ReplacingTwiceBeforeAStepKeepsOnlyTheLast) {
    director.runWithScene(std::make_unique<LoggingScene>("a", log));
    director.replaceScene(std::make_unique<LoggingScene>("b", log));
    director.replaceScene(std::make_unique<LoggingScene>("c", log));
    director.advance(1.0 / 60);
    // b is built and destroyed but never entered or left. It is not destroyed by the second
    // replaceScene call; it goes when the switch takes effect, just before a.
    EXPECT_EQ(log, (std::vector<std::string>{"a built", "a entered", "b built", "c built", "a left",
                                             "c entered", "b destroyed", "a destroyed"}));
}

TEST_F(engine_Director, TheOldScenesRequestsAreCancelledWhenItGoes) {
    director.runWithScene(Scene::create());
    Scene* old = director.getRunningScene();
    bool answered = false;
    // Nothing listens on the discard port, so an uncancelled request would be answered (failed).
    director.http().get("http://127.0.0.1:9/", old, [&](const HttpResponse&) { answered = true; });
    // Shows that the request is still open before the switch, so the 0 below comes from what
    // happens after it. The scene passed to get() is what ties the request to its owner.
    ASSERT_EQ(director.http().pending(), 1u);
    director.replaceScene(Scene::create());
    director.advance(0.5);
    EXPECT_EQ(director.http().pending(), 0u);
    EXPECT_FALSE(answered);
}

TEST_F(engine_Director, ResetDropsScenesTimersActionsAndQueuedWork) {
    director.runWithScene(std::make_unique<LoggingScene>("a", log));
    director.getRunningScene()->scheduleOnce(
        "x", [](float) {}, 1);
    bool ran = false;
    director.runOnMainThread([&] { ran = true; });
    // Runs the first queued function. The second, queued afterwards, is still waiting when reset
    // is called, and ran is cleared so that only this second one could set it again.
    director.advance(0.25);
    director.runOnMainThread([&] { ran = true; });
    ran = false;
    director.reset();
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.scheduler().size(), 0u);
    EXPECT_EQ(director.now(), 0);
    EXPECT_EQ(log.back(), "a destroyed");
    // Work that had survived the reset would run in these steps.
    director.advance(0.1);
    EXPECT_FALSE(ran);
}

// frame is the window in pixels and visible is the part of the 720 x 1280 design, in design units,
// that is expected to show in it.
struct FitCase {
    const char* name;
    FitPolicy policy;
    Size frame;
    Size visible;
    // Keeps test names short in CTest.
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class engine_DirectorFit : public testing::CleanDirector,
                           public ::testing::WithParamInterface<FitCase> {};

TEST_P(engine_DirectorFit, KeepsOneDesignSideWholeAndFollowsTheFrameShape) {
    director.setDesignSize(720, 1280, GetParam().policy);
    director.setFrameSize(GetParam().frame.width, GetParam().frame.height);
    EXPECT_NEAR(director.visibleSize().width, GetParam().visible.width, 1e-2);
    EXPECT_NEAR(director.visibleSize().height, GetParam().visible.height, 1e-2);
    EXPECT_EQ(director.visibleOrigin(), (Vec2{0, 0}));
    // Pixels from the top-left corner map onto design units from the bottom left.
    const Vec2 topLeft = director.frameToDesign({0, 0});
    EXPECT_NEAR(topLeft.y, director.visibleSize().height, 1e-2);
    const Vec2 bottomRight =
        director.frameToDesign({GetParam().frame.width, GetParam().frame.height});
    EXPECT_NEAR(bottomRight.x, director.visibleSize().width, 1e-2);
    EXPECT_NEAR(bottomRight.y, 0, 1e-2);
}

// The fixed side keeps its design length and the other follows the frame's shape. With fixed
// width, 1080 x 2400 gives 720 * 2400 / 1080 = 1600 units of height; with fixed height, 1440 x
// 1920 gives 1280 * 1440 / 1920 = 960 units of width. The small window shows that only the shape
// matters and not the pixel count.
INSTANTIATE_TEST_SUITE_P(
    Frames, engine_DirectorFit,
    ::testing::Values(FitCase{"sameShape", FitPolicy::FixedWidth, {1080, 1920}, {720, 1280}},
                      FitCase{"tallerPhone", FitPolicy::FixedWidth, {1080, 2400}, {720, 1600}},
                      FitCase{"widerWindow", FitPolicy::FixedHeight, {1440, 1920}, {960, 1280}},
                      FitCase{"smallWindow", FitPolicy::FixedWidth, {360, 640}, {720, 1280}}),
    [](const auto& info) { return info.param.name; });

TEST_F(engine_Director, DrawsNothingWithoutARendererAndForwardsSaveFrame) {
    director.runWithScene(Scene::create());
    // With no renderer set this has to return quietly, and saveFrame has to report failure.
    director.renderFrame();
    EXPECT_FALSE(director.saveFrame("/tmp/never.png"));
    auto renderer = std::make_unique<testing::RecordingRenderer>();
    // The director takes over the renderer below and keeps it until TearDown sets it to null, so
    // this pointer stays valid for the whole test.
    auto* recording = renderer.get();
    director.setRenderer(std::move(renderer));
    director.renderFrame();
    EXPECT_EQ(recording->frames, 1);
    EXPECT_EQ(recording->viewport, (Rect{0, 0, 720, 1280}));
    EXPECT_TRUE(director.saveFrame("shot.png"));
    EXPECT_EQ(recording->savedTo, std::vector<std::string>{"shot.png"});
}

TEST_F(engine_Director, EndIsSeenByTheApplicationAndClearedByReset) {
    EXPECT_FALSE(director.hasEnded());
    director.end();
    EXPECT_TRUE(director.hasEnded());
    // The director is one shared instance, so an end flag that outlived reset would carry over
    // into later tests.
    director.reset();
    EXPECT_FALSE(director.hasEnded());
}

}  // namespace
}  // namespace engine
