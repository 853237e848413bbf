/*
 * Shows the title pictures and loads shared resources in small steps, then opens scene 1. The
 * constructor builds the pictures, schedules the per-frame update, and prepares the language, the
 * stored data and the online listeners before the first step runs. Each update uses count to pick
 * one entry from four lists taken in a fixed order: images, sprite sheets, music, effects. The
 * same count serves as the splash's game state.
 */
#include "frontend/MenuSplash.h"

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "frontend/SocialSignIn.h"

MenuSplash* MenuSplash::splashObject = nullptr;

const std::array<std::string, 4> MenuSplash::imageList{"ingame_bg.jpg", "table.png",
                                                       "spriteSheet.png", "spriteSheet1.png"};
const std::array<std::string, 2> MenuSplash::plistList{"spriteSheet.plist", "spriteSheet1.plist"};
const std::array<std::string, 1> MenuSplash::bgmList{"bgm_ingame.mp3"};
const std::array<std::string, 4> MenuSplash::sfxList{"sfx_dice_roll.mp3", "sfx_player_walk.mp3",
                                                     "sfx_btn_press.mp3", "sfx_notification.mp3"};

std::unique_ptr<engine::Scene> MenuSplash::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<MenuSplash>());
    return scene;
}

MenuSplash::MenuSplash() {
    splashObject = this;
    auto& director = engine::Director::instance();
    winSize = director.visibleSize();
    frameSize = director.frameSize();
    scaleFactor = scenewidgets::scaleFactorFor(frameSize);

    const engine::Vec2 origin = director.visibleOrigin();
    const engine::Vec2 centre{origin.x + winSize.width / 2, origin.y + winSize.height / 2};
    using scenewidgets::addSprite;
    addSprite(*this, "gameBg.jpg", centre);
    addSprite(*this, "gameTable.png", centre);
    addSprite(*this, "gameTitle.png", {centre.x, centre.y + 350});
    addSprite(*this, "produceName.png", {centre.x, origin.y + 50});
    addSprite(*this, "splashTxt.png", {centre.x, centre.y - 350});

    count = 0;
    scheduleUpdate([this](float dt) { updateLoading(dt); });

    setCurrentLanguage(0);
    loadStoredData();
    // The first use of the instance also sets up the Facebook and push plug-ins, which reads
    // clientConfig.
    SocialSignIn::instance().setSEngineIOListener(0);
}

MenuSplash::~MenuSplash() {
    // A newer splash may already have put itself here; its pointer must survive the end of the
    // older one.
    if (splashObject == this) splashObject = nullptr;
}

void MenuSplash::updateLoading(float) {
    auto& director = engine::Director::instance();
    const int c = count;
    // Each bound is the end of one list in the running count, here 4, 6, 7 and 11. Step 5 loads
    // plistList[1], step 10 loads sfxList[3], and step 11 changes the scene. The bounds follow the
    // list sizes, so a new entry needs no change here.
    constexpr int kImages = static_cast<int>(imageList.size());
    constexpr int kSheets = kImages + static_cast<int>(plistList.size());
    constexpr int kMusic = kSheets + static_cast<int>(bgmList.size());
    constexpr int kEffects = kMusic + static_cast<int>(sfxList.size());
    if (c < kImages) {
        director.textures().get(imageList[c]);
    } else if (c < kSheets) {
        director.spriteFrames().addSpriteFramesWithFile(plistList[c - kImages]);
    } else if (c < kMusic) {
        director.audio().preloadMusic(bgmList[c - kSheets]);
    } else if (c < kEffects) {
        director.audio().preloadEffect(sfxList[c - kMusic]);
    } else {
        // Stops the updates first, so that the scene change is requested only once.
        unscheduleUpdate();
        GameController::getInstance()->createScene(1, 0);
    }
    count = c + 1;
}
