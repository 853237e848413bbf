/*
 * Runs a real match scene on the shared director, with time and dice in the test's hands. SetUp
 * clears the director and installs recording extras, then an opener writes seats, names and play
 * mode into GameController before createScene builds the match from them. A roll seeds the
 * generator and then taps the die of the seat on turn, so nothing may draw a number in between.
 * The director and the controller are shared by the whole process, so a controller value that
 * neither SetUp nor an opener writes carries over into the next test.
 */
#include "MatchSceneFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "RecordingExtras.h"
#include "app/GameController.h"
#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "engine/scene/Sprite.h"
#include "platform/Extras.h"

namespace {

// A writable folder of this process's own, made before anything opens the settings store and
// removed when the process ends.
struct DataFolder {
    // The process id keeps test processes that run side by side out of each other's files.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("quadrazo-match-tests-" + std::to_string(::getpid()));
    DataFolder() { std::filesystem::create_directories(path); }
    ~DataFolder() {
        // The overload with an error code reports a failed removal instead of throwing; an
        // exception leaving a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

void useFreshDataFolder() {
    static DataFolder folder;
    static bool done = false;
    if (done) return;
    done = true;
    engine::Director::instance().files().setWritablePath(folder.path.string());
}

}  // namespace

void MatchSceneTest::SetUp() {
    useFreshDataFolder();
    auto& director = engine::Director::instance();
    director.reset();
    // Sound counts in a test start from zero because of this.
    director.audio().clearHistory();

    GameController* controller = GameController::getInstance();
    // The factory captures this test object, so TearDown drops the extras before the object goes.
    controller->extras = Extras::createWith(platform::BridgeSettings{}, [this](Extras*) {
        return std::make_unique<RecordingExtras>(host);
    });
    controller->isSFXEnabled = true;
}

void MatchSceneTest::TearDown() {
    engine::Director::instance().reset();
    GameController::getInstance()->extras.reset();
}

void MatchSceneTest::openMatch(const MatchSetup& setup) {
    GameController* controller = GameController::getInstance();
    controller->currentScene = 2;
    controller->isOnline = false;
    controller->isPrivateRoom = false;
    controller->matchFee = 0;
    controller->localSeat = -1;
    controller->launchSeatTypes = {};
    int count = 0;
    for (int s = 0; s < 4; ++s) {
        controller->seatType[s] = setup.types[s];
        controller->noOfColorSelected[s] = setup.inPlay[s];
        controller->seatName[s] = setup.names[s];
        if (setup.inPlay[s]) ++count;
    }
    controller->playerCount = count;
    controller->setStringForKey("playWith", setup.playWith);
    controller->registerScene(5, [](int mode) { return GamePlay::scene(mode); });
    // With no scene running the new one takes over at once.
    controller->createScene(5, 0);
    ASSERT_NE(GamePlay::gamePlayObject, nullptr);
}

void MatchSceneTest::openAtLaunch(std::array<SeatType, 4> launchTypes, const char* playWith) {
    GameController* controller = GameController::getInstance();
    controller->currentScene = 0;
    for (int s = 0; s < 4; ++s) {
        controller->launchSeatTypes[s] = launchTypes[s];
        controller->seatName[s].clear();
    }
    controller->setStringForKey("playWith", playWith);
    controller->registerScene(5, [](int mode) { return GamePlay::scene(mode); });
    controller->createScene(5, 0);
    // Cleared once the scene is built, so that a later match does not start from these seats.
    controller->launchSeatTypes = {};
    ASSERT_NE(GamePlay::gamePlayObject, nullptr);
}

void MatchSceneTest::forceNextDraw(int face) {
    static std::map<int, long> seeds;
    auto found = seeds.find(face);
    if (found == seeds.end()) {
        GameController* controller = GameController::getInstance();
        // Tries seeds 1, 2, 3 and so on until the first draw is the wanted face, then remembers
        // the seed for later calls. A face outside 1 to 6 would keep the loop running.
        for (long seed = 1;; ++seed) {
            srand48(seed);
            if (controller->getRandom(1, 6) == face) {
                found = seeds.emplace(face, seed).first;
                break;
            }
        }
    }
    // The search uses up the draw that matched, so the seed is set again to make that draw the
    // next one.
    srand48(found->second);
}

void MatchSceneTest::rollAs(int face) {
    forceNextDraw(face);
    ASSERT_TRUE(automation.tapNode("dice" + std::to_string(turn())));
}

void MatchSceneTest::rollAndEvaluate(int face) {
    rollAs(face);
    advance(0.56);
}

bool MatchSceneTest::tapDot(int s, int dot) {
    return automation.tapNode("dot" + std::to_string(s) + std::to_string(dot));
}

void MatchSceneTest::place(int s, std::array<int, 4> positions) {
    for (int dot = 0; dot < 4; ++dot) game().match.positions[s][dot] = positions[dot];
    game().setPlayerTilesPos();
}

bool MatchSceneTest::dieShown(int s) const { return seat(s).dice->isVisible(); }

bool MatchSceneTest::hintShown(int s, int dot) const { return seat(s).dots[dot].hint->isVisible(); }
