/*
 * Builds the match scene and routes its input. The constructor takes its setup from the shared
 * GameController, chooses a driver from it, builds the overlays and the board, enters the Playing
 * state and only then attaches touches and keys. A watched match is prepared before the driver
 * exists and started as one of the last steps. While it lives, the object is published through
 * gamePlayObject for callbacks from outside the scene.
 */
#include "match/GamePlay.h"

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/input/KeyListener.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextField.h"
#include "match/MatchArt.h"
#include "match/MatchDriver.h"
#include "match/Player.h"
#include "match/ReplayFeed.h"

GamePlay* GamePlay::gamePlayObject = nullptr;

std::unique_ptr<engine::Scene> GamePlay::scene(int mode) {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<GamePlay>(mode));
    return scene;
}

GamePlay::GamePlay(int mode) : controller(GameController::getInstance()) {
    gamePlayObject = this;
    GameController& setup = *controller;
    std::string replayProblem;
    // Runs before the driver is made and playerCount is read, because the record fills the setup
    // that both come from. In other modes the && skips it.
    const bool replaying = mode == kReplayMode && prepareReplay(replayProblem);

    // Opened with no menu before it: a local match of four people.
    if (setup.previousScene == 0 && !replaying) {
        setup.isOnline = false;
        setup.playerCount = 4;
        for (int seat = 0; seat < 4; ++seat) {
            setup.seatType[seat] = SeatType::PlaySelf;
            setup.noOfColorSelected[seat] = true;
            // A seat type given at launch replaces the default person; None keeps PlaySelf.
            if (setup.launchSeatTypes[seat] != SeatType::None)
                setup.seatType[seat] = setup.launchSeatTypes[seat];
        }
    }
    driver = makeMatchDriver(setup.isOnline, {setup.seatType, localSeat});
    playerCount = setup.playerCount;
    diceState = driver->dieReadyAtStart() ? DiceState::Ready : DiceState::Idle;
    localSeat = driver->ownSeat(localSeat);
    // The setup keeps the seat the device picked for a match of its own.
    if (driver->remembersOwnSeat(localSeat)) setup.localSeat = localSeat;
    // Comes after the driver's answer so that it wins: -1 leaves no seat to this device.
    if (replaying) localSeat = setup.localSeat = -1;
    gameOver = false;
    match.sixCount = 0;
    sceneMode = (mode == 4 || mode == 5) ? mode : 0;

    for (MatchLayer layer : {MatchLayer::Profile, MatchLayer::Waiting, MatchLayer::Result,
                             MatchLayer::QuitQuestion, MatchLayer::Chat, MatchLayer::Loading})
        createLayerOf(layer);
    declarePossition();
    initGame();
    setGameState(MatchState::Playing);
    createAllListener();
    if (driver->followsRoom()) startOnlineMatch();
    if (driver->rejoinsLostConnection()) resumeHeldRejoin();

    auto produceName = match::makeSprite("produceName.png");
    produceName->setPosition(match::windowCentre().x, 50);
    addChild(std::move(produceName));

    auto touches = std::make_shared<engine::TouchListener>();
    touches->onBegan = [this](engine::Touch& touch) { return onTouchDown(touch.getLocation()); };
    touches->onEnded = [this](engine::Touch& touch) { onTouchUp(touch.getLocation()); };
    setTouchListener(std::move(touches));

    auto keys = std::make_shared<engine::KeyListener>();
    keys->onKeyReleased = [this](engine::KeyCode key) {
        if (key == engine::KeyCode::Back || key == engine::KeyCode::Backspace) onBackKey();
    };
    setKeyListener(std::move(keys));
    if (replaying) startReplay();
    // A refused record still gets a complete scene first, so the refusal works on a fully built
    // object.
    if (mode == kReplayMode && !replaying) refuseReplay(replayProblem);
}

GamePlay::~GamePlay() {
    // The fields outlive this part of the object (the node base destroys them), so they must
    // not call back into it.
    for (engine::TextField* field : {publicChatField, addPublicChatField, privateChatField}) {
        if (field != nullptr) field->setDelegate(nullptr);
    }
    // A newer GamePlay may already have registered itself. Then the close handler and the pointer
    // are left alone.
    if (gamePlayObject == this) {
        engine::Director::instance().setCloseHandler(nullptr);
        gamePlayObject = nullptr;
    }
}

// The range check comes first so that a seat of -1, as localSeat is in a replay, answers false
// instead of indexing outside the array.
bool GamePlay::isSeatType(int seat, SeatType type) const {
    return seat >= 0 && seat < 4 && controller->seatType[seat] == type;
}
