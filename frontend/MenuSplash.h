#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/SceneLayer.h"
#include "engine/core/Geometry.h"

namespace engine {
class Scene;
}

// Scene 0: the title pictures while the settings are brought into shape for the run and the
// menus' resources load, one per frame; then the start menu.
class MenuSplash : public SceneLayer {
  public:
    static std::unique_ptr<engine::Scene> scene();
    static MenuSplash* splashObject;

    static const std::array<std::string, 4> imageList;
    static const std::array<std::string, 2> plistList;
    static const std::array<std::string, 1> bgmList;
    static const std::array<std::string, 4> sfxList;

    MenuSplash();
    ~MenuSplash() override;

    // The splash has no panels; its state is the number of loading steps done.
    int getGameState() const override { return count; }
    void setGameState(int) override {}

    void setCurrentLanguage(float);
    void loadStoredData();
    void updateLoading(float);

  private:
    engine::Size winSize;
    engine::Size frameSize;
    float scaleFactor = 1;
    int count = 0;
};
