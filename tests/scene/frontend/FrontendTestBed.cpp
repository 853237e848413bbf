/*
 * Runs the game without a window for the scene tests. The constructor gives the director a
 * 720x1280 frame and a temporary data folder, puts the controller back to its starting values and
 * registers the scene factories; launch() then opens scene 0. From there a test moves the clock
 * with advance(), advanceFrames() or pumpUntil(), and the hook set in the constructor calls
 * settle() before a step, so that real network work has come to its outcome first. Director and
 * controller are singletons that outlive the bed, so the destructor has to take back what points
 * into it.
 */
#include "FrontendTestBed.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/GameController.h"
#include "app/SceneLayer.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/device/Device.h"
#include "engine/files/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "frontend/MenuLoginMode.h"
#include "frontend/MenuSplash.h"
#include "lobby/MenuMain.h"
#include "match/GamePlay.h"
#include "platform/Extras.h"
#include "tests/support/RealIoSettle.h"

namespace {

// Binds to port 0, which lets the system choose a free port, reads the number back and closes the
// socket. The port is not reserved afterwards, so another process could take it later. If one of
// the socket calls fails, the result is 9.
int unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 9;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace

FrontendTestBed::FrontendTestBed()
    : director(engine::Director::instance()),
      controller(*GameController::getInstance()),
      automation(director) {
    director.reset();
    director.setFrameSize(720, 1280);
    director.setDesignSize(720, 1280, engine::FitPolicy::FixedWidth);
    director.files().setWritablePath(dataFolder_.path());
    relaunchProcessState();

    controller.registerScene(0, [](int) { return MenuSplash::scene(); });
    controller.registerScene(1, [](int) { return MenuLoginMode::scene(); });
    controller.registerScene(2, [](int) { return MenuMain::scene(); });
    controller.registerScene(5, [](int mode) { return GamePlay::scene(mode); });
    director.setBeforeStep([this] { settle(); });
}

FrontendTestBed::~FrontendTestBed() {
    // The hook captures `this`, so it goes before the director is reset and before the members it
    // uses are destroyed.
    director.setBeforeStep({});
    director.reset();
    // The recording host writes into `host`, a member of this bed, and the controller must not
    // keep it any longer than that.
    controller.extras.reset();
}

// Resets the fields in memory one by one and leaves the stored keys alone, which is how
// RatePromptTest can count launches across runs. A field added to GameController that should start
// afresh needs a line here, or its value leaks from one run into the next.
void FrontendTestBed::relaunchProcessState() {
    director.reset();
    director.audio().clearHistory();
    GameController& gc = controller;
    gc.currentScene = gc.previousScene = 0;
    gc.playerCount = 0;
    gc.localSeat = 0;
    gc.noOfColorSelected = {};
    gc.seatType = {};
    gc.seatName = {};
    gc.isOnline = gc.isPrivateRoom = false;
    gc.matchFee = 0;
    gc.coins = gc.level = gc.xpPoints = 0;
    gc.totalMatch = gc.totalWin = gc.totalLose = 0;
    gc.playerMatch2 = gc.playerMatch3 = gc.playerMatch4 = 0;
    gc.friendsList.clear();
    gc.xpWin = gc.xpLose = gc.dailyBonusDay = gc.normalMatchFee = 0;
    gc.videoBonusTime = gc.videoBonusCoin = gc.fbBonus = 0;
    gc.dailyBonusCoins.clear();
    gc.roomFeeCoins.clear();
    gc.roomWinCoins.clear();
    gc.roomNames.clear();
    gc.isInternetOn = gc.isMoreGamesVisible = false;
    gc.moreGamesAppUrls.clear();
    gc.moreGamesImageUrls.clear();
    gc.isSFXEnabled = gc.isBGMEnabled = gc.isVibrateEnabled = false;
    gc.launchSeatTypes = {};

    gc.clientConfig = ClientConfig{};
    // With this default the internet check is refused, so a test that needs an answer must put its
    // own URL here after the bed is built and before the check starts.
    gc.clientConfig.internetCheckUrl = deadUrl("/generate_204");
    gc.clientConfig.promotionHost = deadUrl("");
    // Never the default port: a local server left running by `./quadrazo play` would answer.
    gc.clientConfig.serverPort = unusedPort();
    gc.extras = Extras::createWith(platform::BridgeSettings{}, [this](Extras*) {
        return std::make_unique<RecordingExtras>(host);
    });
}

void FrontendTestBed::launch() { controller.createScene(0, 0); }

void FrontendTestBed::advance(double seconds) { director.advance(seconds); }

void FrontendTestBed::advanceFrames(int frames) {
    for (int i = 0; i < frames; ++i) director.advance(director.frameInterval());
}

// `done` is tested before the first step, so a condition that already holds costs no game time.
// The deadline runs on the real clock while the game moves one frame a turn, so the game time that
// passes differs from run to run, and a test should not count on it afterwards.
bool FrontendTestBed::pumpUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        director.http().waitForActivity(std::chrono::milliseconds(5));
        advanceFrames(1);
    }
    return true;
}

SceneLayer* FrontendTestBed::runningLayer() const {
    engine::Scene* scene = director.getRunningScene();
    if (scene == nullptr) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<SceneLayer*>(child)) return layer;
    return nullptr;
}

int FrontendTestBed::currentScene() const { return controller.currentScene; }

// Without a layer the result is -100, so a comparison in a test fails with a readable number
// instead of following a null pointer.
int FrontendTestBed::state() const {
    SceneLayer* layer = runningLayer();
    return layer != nullptr ? layer->getGameState() : -100;
}

void FrontendTestBed::settle() const {
    // The virtual call is made at the time of the wait, so the override of a derived bed counts
    // even though the hook was set in this class's constructor.
    if (settling_)
        settling_ = quadrazo::test::settleRealIo(director, [this] { return ownEndsSettled(); });
}

// The reason is worked out only after the tap has failed, and reachable() is asked only about a
// node that was found. The result is left to the caller, so a test that depends on the tap must
// assert it.
bool FrontendTestBed::tap(const std::string& name) {
    if (automation.tapNode(name)) return true;
    const engine::Node* node = automation.findNode(name);
    std::cerr << "cannot tap " << name << ": "
              << (node == nullptr ? std::string("found none") : automation.reachable(*node).error())
              << "\n";
    return false;
}

bool FrontendTestBed::shot(const std::string& file) {
    if (director.renderer() == nullptr) return false;
    director.renderFrame();
    std::filesystem::create_directories(framesFolder());
    return director.saveFrame(framesFolder() + "/" + file);
}

std::string FrontendTestBed::framesFolder() {
    return std::string(QUADRAZO_BINARY_DIR) + "/frames/frontend";
}

std::string FrontendTestBed::deadUrl(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(unusedPort()) + path;
}

std::vector<std::string> FrontendTestBed::audioHistory() const {
    return director.audio().history();
}

void FrontendTestBed::clearAudioHistory() { director.audio().clearHistory(); }

std::vector<std::string> FrontendTestBed::openedUrls() const {
    return director.device().openedUrls();
}
