/*
 * Checks how the controller switches scenes and keeps track of the current and previous one. The
 * fixture registers factories that build probe scenes, whose counters show when each was built and
 * destroyed. A switch is requested with createScene() and takes effect on the Director's next
 * advance().
 */
#include "AppTestEnvironment.h"
#include "app/GameController.h"
#include "engine/scene/Scene.h"

namespace {

// A scene that records when it is built and when it goes.
struct Probe {
    int built = 0;
    int destroyed = 0;
    int lastArg = -1;
};

class ProbeScene : public engine::Scene {
  public:
    ProbeScene(Probe& probe, int arg) : probe_(probe) {
        ++probe_.built;
        probe_.lastArg = arg;
    }
    ~ProbeScene() override { ++probe_.destroyed; }

  private:
    // Written to from the destructor as well, so the probe must outlive the scene.
    Probe& probe_;
};

class SceneFlow : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        gc = GameController::getInstance();
        // The controller is shared between tests, so numbers left by an earlier one are cleared.
        gc->currentScene = gc->previousScene = 0;
        for (int type : {0, 1, 2, 5})
            gc->registerScene(type, [this, type](int arg) {
                return std::make_unique<ProbeScene>(probes[type], arg);
            });
    }
    void TearDown() override {
        // The factories capture this fixture and must not stay registered after it is gone.
        for (int type : {0, 1, 2, 5}) gc->registerScene(type, nullptr);
        AppTest::TearDown();
    }
    GameController* gc = nullptr;
    Probe probes[6];
};

TEST_F(SceneFlow, NewSceneIsBuiltInsideTheCallAndTheOldGoesWhenTheSwitchTakesEffect) {
    gc->createScene(0, 0);
    engine::Director::instance().advance(1.0 / 60);
    gc->createScene(1, 0);
    EXPECT_EQ(probes[1].built, 1);
    EXPECT_EQ(probes[0].destroyed, 0);
    engine::Director::instance().advance(1.0 / 60);
    EXPECT_EQ(probes[0].destroyed, 1);
    EXPECT_EQ(gc->currentScene, 1);
    EXPECT_EQ(gc->previousScene, 0);
}

TEST_F(SceneFlow, MatchArgumentReachesTheMatchScene) {
    gc->createScene(5, 4);
    EXPECT_EQ(probes[5].lastArg, 4);
}

TEST_F(SceneFlow, UnknownNumbersSwitchNothingButKeepTheBookkeeping) {
    gc->createScene(2, 0);
    engine::Director::instance().advance(1.0 / 60);
    engine::Scene* shown = engine::Director::instance().getRunningScene();
    // None of these numbers has a factory in this fixture.
    for (int type : {3, 4, 7}) {
        gc->createScene(type, 0);
        engine::Director::instance().advance(1.0 / 60);
        EXPECT_EQ(engine::Director::instance().getRunningScene(), shown);
        EXPECT_EQ(gc->currentScene, type);
    }
    // The bookkeeping went 3, 4, 7, so the one before last is 4 although it was never shown.
    EXPECT_EQ(gc->previousScene, 4);
    EXPECT_EQ(probes[2].destroyed, 0);
}

}  // namespace
