/*
 * Fits the director to the frame it is given, then hands over to the controller, which builds the
 * first scene with those settings already in place.
 */
#include "app/AppDelegate.h"

#include "app/DesignFit.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"

void AppDelegate::applicationDidFinishLaunching(int frameWidthPx, int frameHeightPx,
                                                int firstScene) {
    GameController* controller = GameController::getInstance();

    auto& director = engine::Director::instance();
    director.setFrameSize(float(frameWidthPx), float(frameHeightPx));
    const DesignFit fit = chooseDesignFit(float(frameWidthPx), float(frameHeightPx));
    director.setDesignSize(720, 1280,
                           fit == DesignFit::KeepWidth ? engine::FitPolicy::FixedWidth
                                                       : engine::FitPolicy::FixedHeight);
    director.files().setSearchPaths({"flage"});
    director.setFrameInterval(1.0 / 60);
    // createScene opens nothing when no factory is registered for the number, so the scenes must
    // be registered before this point.
    controller->createScene(firstScene, 0);
}
