// Resident memory over a long evening of computer matches, in one process: each match is
// opened the way the game opens it, played on the virtual clock to its result, and replaced
// by the next. Prints the resident size after chosen matches and the growth per match.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "app/AppDelegate.h"
#include "app/GameController.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "match/GamePlay.h"

namespace {

constexpr int kFrameWidth = 720, kFrameHeight = 1280;
constexpr int kMatches = 300;
// A four-computer match ends inside this: most take 1000 to 2000 s, the longest seen over 300
// seeds about 4400 s (a last dot in the home column waiting for its exact roll).
constexpr double kLongestMatch = 12000;
const int kReportAfter[] = {1, 10, 25, 50, 100, 150, 200, 250, 300};

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

const GamePlay* runningMatch() {
    const engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr) return nullptr;
    for (const engine::Node* child : scene->getChildren())
        if (const auto* game = dynamic_cast<const GamePlay*>(child)) return game;
    return nullptr;
}

// Plays the running match to its result; false when it does not get there.
bool playToResult() {
    auto& director = engine::Director::instance();
    const double until = director.now() + kLongestMatch;
    while (director.now() < until) {
        const GamePlay* game = runningMatch();
        if (game != nullptr && game->gameState == GamePlay::MatchState::Result) return true;
        director.advance(1);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::atoi(argv[1]) : kMatches;
    TempFolder data("quadrazo-bench-memory");
    auto& director = engine::Director::instance();
    if (!data.path().empty()) director.files().setWritablePath(data.path());
    director.setFrameSize(kFrameWidth, kFrameHeight);
    director.setRenderer(std::make_unique<engine::NullRenderer>());

    GameController* gc = GameController::getInstance();
    gc->registerScene(5, [](int mode) { return GamePlay::scene(mode); });
    gc->launchSeatTypes.fill(SeatType::PlayAi);
    gc->setStringForKey("playWith", "AI");
    // As the splash leaves them on a fresh install: every sound asked for is played.
    gc->isSFXEnabled = gc->isBGMEnabled = true;

    std::printf("%-8s %14s %16s\n", "matches", "resident MiB", "sounds recorded");
    double residentAt10 = 0;
    int unfinished = 0;
    std::size_t next = 0;
    for (int match = 1; match <= matches; ++match) {
        srand48(match);
        if (match == 1) {
            AppDelegate().applicationDidFinishLaunching(kFrameWidth, kFrameHeight, 5);
        } else {
            gc->createScene(5, 0);
        }
        // The new match takes over at the next step.
        director.advance(1.0 / 60);
        const GamePlay* game = runningMatch();
        if (game == nullptr || game->gameState == GamePlay::MatchState::Result) {
            std::fprintf(stderr, "match %d did not open\n", match);
            return 1;
        }
        // A match that never ends is the match's fault, not this figure's: note it, go on.
        if (!playToResult()) {
            std::fprintf(stderr, "match %d (seed %d) had no result after %.0f s\n", match, match,
                         kLongestMatch);
            ++unfinished;
        }
        if (match == 10) residentAt10 = residentMiB();
        if (next < std::size(kReportAfter) && match == kReportAfter[next]) {
            std::printf("%-8d %14.1f %16zu\n", match, residentMiB(),
                        director.audio().history().size());
            std::fflush(stdout);
            ++next;
        }
    }
    if (matches > 10)
        std::printf("growth after the 10th match: %.1f KiB a match\n",
                    (residentMiB() - residentAt10) * 1024 / (matches - 10));
    if (unfinished > 0) std::printf("%d matches had no result in time\n", unfinished);
    director.reset();
    director.setRenderer(nullptr);
    return 0;
}
