// The pause of a match on this device while a question or a card covers the board: the player
// who stops to think loses nothing behind the overlay. Online the server keeps the time, so an
// online match (and a room filled with computer players, which plays like one) runs on.
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/scene/Node.h"
#include "match/GamePlay.h"
#include "match/MatchDriver.h"

namespace {

// Every node under `root` except the overlays that stay live, which go on running (the chat
// list's scrolling, for one).
void forEachNodeBelow(engine::Node* root, const std::vector<engine::Node*>& live,
                      const std::function<void(engine::Node*)>& visit) {
    if (root == nullptr || std::find(live.begin(), live.end(), root) != live.end()) return;
    visit(root);
    for (engine::Node* child : root->getChildren()) forEachNodeBelow(child, live, visit);
}

}  // namespace

bool GamePlay::pausesUnder(MatchState state) const {
    if (replayPaused) return true;
    const bool covered = state == MatchState::QuitQuestion || state == MatchState::Chat ||
                         state == MatchState::Profile;
    return covered && driver->pausesUnderCover();
}

void GamePlay::pauseMatch() {
    if (matchPaused) return;
    matchPaused = true;
    forEachNodeBelow(this, {quitLayer, chatLayer, profileLayer},
                     [](engine::Node* node) { node->pause(); });
}

void GamePlay::resumeMatch() {
    if (!matchPaused) return;
    matchPaused = false;
    forEachNodeBelow(this, {quitLayer, chatLayer, profileLayer},
                     [](engine::Node* node) { node->resume(); });
}
