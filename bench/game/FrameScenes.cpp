/*
 * Brings up the benchmarked scenes by running the app's launch on the shared director and
 * controller, then stepping virtual time until the wanted picture is there. Callers choose the
 * renderer with useRunMode and then call open, which clears the last scene and the controller's
 * launch state before it builds the next. stillShows and dotsOnBoard look up the running scene on
 * each call, so no pointer to a replaced scene is kept.
 */
#include "FrameScenes.h"

#include <chrono>
#include <cstdlib>

#include "app/AppDelegate.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "frontend/MenuLoginMode.h"
#include "frontend/MenuSplash.h"
#include "match/GamePlay.h"
#include "platform/Extras.h"
#include "rules/BoardGeometry.h"

namespace {

constexpr int kFrameWidth = FrameScenes::kWidth, kFrameHeight = FrameScenes::kHeight;
constexpr double kFrame = 1.0 / 60;
constexpr long kMatchSeed = 5;
// "Busy": at least this many of the sixteen dots on the board; rebuilt below the lower mark.
constexpr int kBusyDots = 10, kStillBusyDots = 8;
// Compared with the director's clock, so these are virtual seconds, not time spent waiting.
constexpr double kLongestBusyWait = 4000;
// Nothing listens here, so the start menu's checks fail at once instead of reaching a server
// that may or may not run on this machine.
constexpr const char* kDeadAddress = "http://127.0.0.1:9";

// The first SceneLayer among the running scene's children, or null when there is no scene or no
// such child.
const SceneLayer* runningLayer() {
    const engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr) return nullptr;
    for (const engine::Node* child : scene->getChildren())
        if (const auto* layer = dynamic_cast<const SceneLayer*>(child)) return layer;
    return nullptr;
}

// A dynamic_cast of null gives null, so having no layer and having another kind of layer look the
// same to callers.
const GamePlay* runningMatch() { return dynamic_cast<const GamePlay*>(runningLayer()); }

bool matchPlaying() {
    const GamePlay* game = runningMatch();
    return game != nullptr && game->gameState == GamePlay::MatchState::Playing;
}

// The controller as a fresh launch has it, as far as the scenes read it.
void relaunchController(GameController& gc) {
    gc.currentScene = gc.previousScene = 0;
    gc.isOnline = gc.isPrivateRoom = false;
    gc.matchFee = 0;
    // Back to None for every seat, or the computers of a BusyMatch would still be set when Spine
    // opens next.
    gc.launchSeatTypes = {};
    gc.clientConfig.internetCheckUrl = std::string(kDeadAddress) + "/healthz";
    gc.clientConfig.promotionHost = kDeadAddress;
}

}  // namespace

FrameScenes::FrameScenes() {
    auto& director = engine::Director::instance();
    // Before anything opens the settings store.
    if (!data_.path().empty()) director.files().setWritablePath(data_.path());
    GameController* gc = GameController::getInstance();
    // These numbers are the scene ids used at launch below: 0 starts at the splash, 5 goes
    // straight to the match.
    gc->registerScene(0, [](int) { return MenuSplash::scene(); });
    gc->registerScene(1, [](int) { return MenuLoginMode::scene(); });
    gc->registerScene(5, [](int mode) { return GamePlay::scene(mode); });
}

FrameScenes::~FrameScenes() {
    auto& director = engine::Director::instance();
    // The director outlives this object, so it must not keep the scenes or the renderer. The
    // scenes go first, while the renderer is still set; the data folder, a member, is removed only
    // after this body ends.
    director.reset();
    director.setRenderer(nullptr);
    GameController::getInstance()->extras.reset();
}

engine::Result<void> FrameScenes::useRunMode(engine::RunMode mode) {
    // mode_ starts as Window, so the first request for Offscreen or Headless gets past this line.
    // Asking again for the current mode keeps its renderer.
    if (mode == mode_) return {};
    auto& director = engine::Director::instance();
    director.setFrameSize(kFrameWidth, kFrameHeight);
    if (mode == engine::RunMode::Offscreen) {
        auto renderer = engine::SdlRenderer::createOffscreen(kFrameWidth, kFrameHeight);
        if (renderer == nullptr) {
            return engine::fail("cannot create the offscreen renderer");
        }
        director.setRenderer(std::move(renderer));
    } else {
        director.setRenderer(std::make_unique<engine::NullRenderer>());
    }
    // Set only once the new renderer is in place: after a failure the old mode stands, and the
    // same request tries again.
    mode_ = mode;
    return {};
}

engine::Result<void> FrameScenes::open(Board board) {
    // The old scene goes before the controller's fields are cleared, and both happen before any
    // launch sets them anew.
    engine::Director::instance().reset();
    relaunchController(*GameController::getInstance());
    switch (board) {
        case Board::Spine:
            return openMatch(false);
        case Board::BusyMatch:
            return openMatch(true);
        case Board::StartMenu:
            return openStartMenu();
    }
    return engine::fail("no such board");
}

engine::Result<void> FrameScenes::openMatch(bool computers) {
    GameController* gc = GameController::getInstance();
    // Must come after relaunchController, which empties the seat types, and before the launch,
    // which opens the match.
    if (computers) gc->launchSeatTypes.fill(SeatType::PlayAi);
    gc->setStringForKey("playWith", computers ? "AI" : "Local");
    AppDelegate().applicationDidFinishLaunching(kFrameWidth, kFrameHeight, 5);
    if (runningMatch() == nullptr) {
        return engine::fail("the match scene did not open");
    }
    if (!computers) return {};

    // Restarts the drand48 family from a fixed seed, so draws made from it while the match
    // advances repeat from run to run.
    srand48(kMatchSeed);
    auto& director = engine::Director::instance();
    while (dotsOnBoard() < kBusyDots) {
        // The loop moves one virtual second at a time and gives up when the clock reaches the
        // limit or the match stops playing, since neither case would ever fill the board.
        if (director.now() >= kLongestBusyWait || !matchPlaying()) {
            return engine::fail("the computers' match never had " + std::to_string(kBusyDots) +
                                " dots on the board");
        }
        director.advance(1);
    }
    return {};
}

engine::Result<void> FrameScenes::openStartMenu() {
    auto& director = engine::Director::instance();
    // A player who has rated the game: the rate prompt would cover the menu on every fifth
    // launch.
    GameController::getInstance()->setBoolForKey("rate", true);
    AppDelegate().applicationDidFinishLaunching(kFrameWidth, kFrameHeight, 0);
    // The splash loads a resource a frame, then hands over.
    for (int frame = 0; frame < 120 && !stillShows(Board::StartMenu); ++frame)
        director.advance(kFrame);
    // The loop above allows 120 frames of 1/60 s, which is 2 virtual seconds.
    if (!stillShows(Board::StartMenu)) {
        return engine::fail("the splash never reached the start menu");
    }
    // Let the failed checks come back and their notice fade, so the menu is the one a player
    // looks at.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Replies arrive in real time while the scene moves on virtual time, so each round waits up to
    // 5 ms for the network and then steps one frame. The deadline is real time as well; passing it
    // is no error, the menu is just checked as it stands.
    while (director.http().pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        director.http().waitForActivity(std::chrono::milliseconds(5));
        director.advance(kFrame);
    }
    director.advance(5);
    if (!stillShows(Board::StartMenu)) {
        const SceneLayer* layer = runningLayer();
        return engine::fail("the start menu left its main panel, state " +
                            std::to_string(layer != nullptr ? layer->getGameState() : -1));
    }
    return {};
}

bool FrameScenes::stillShows(Board board) const {
    if (board == Board::StartMenu) {
        const auto* menu = dynamic_cast<const MenuLoginMode*>(runningLayer());
        // State 3 is the menu with its main panel showing.
        return menu != nullptr && menu->getGameState() == 3;
    }
    if (!matchPlaying()) return false;
    // A single dot leaving its yard ends Spine. BusyMatch opens with at least 10 dots and is kept
    // down to 8, so one capture does not force a rebuild; 7 does.
    if (board == Board::Spine) return dotsOnBoard() == 0;
    return dotsOnBoard() >= kStillBusyDots;
}

int FrameScenes::dotsOnBoard() const {
    const GamePlay* game = runningMatch();
    if (game == nullptr) return 0;
    int count = 0;
    // Counts over all seats: a row with dots at 3, 20, in the yard and at 55 adds 3.
    for (const auto& seat : game->match.positions)
        for (int position : seat)
            if (position != rules::kYard && position != rules::kHome) ++count;
    return count;
}

const char* FrameScenes::name(Board board) {
    switch (board) {
        case Board::Spine:
            return "spine";
        case Board::BusyMatch:
            return "busyMatch";
        case Board::StartMenu:
            return "startMenu";
    }
    return "?";
}

const char* FrameScenes::name(engine::RunMode mode) {
    return mode == engine::RunMode::Offscreen ? "offscreen" : "headless";
}
