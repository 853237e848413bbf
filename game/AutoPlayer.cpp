/*
 * Plays the local seat by tapping at screen positions, and turns the shown match into text. The
 * caller repeats step() until it answers true; a call makes at most one tap and stores its time,
 * from which later calls measure the pause. matchRecord() reads the same kind of match object and
 * changes nothing in it.
 */
#include "game/AutoPlayer.h"

#include <chrono>
#include <sstream>

#include "engine/automation/Automation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "match/GamePlay.h"
#include "match/Player.h"
#include "online/SEngineIO.h"

namespace {

// A person does not tap faster than this; it also lets a tap's effect show before the next.
constexpr double kTapPause = 0.25;

double wallNow() {
    using namespace std::chrono;
    // The steady clock is not moved by changes to the system time, so the difference of two
    // readings is real elapsed time.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool AutoPlayer::step() {
    GamePlay* match = GamePlay::gamePlayObject;
    // No match yet means keep waiting; no match after one was seen means it is over.
    if (match == nullptr) return sawMatch_;
    sawMatch_ = true;
    if (match->gameState == GamePlay::MatchState::Result) return true;
    const double now = wallNow();
    if (now - lastTap_ < kTapPause) return false;
    if (match->gameState != GamePlay::MatchState::Playing) return false;
    if (match->waitingLayer != nullptr && match->waitingLayer->isVisible()) return false;
    const int turn = match->match.turn;
    // The negative turn is refused here, before turn is used as an index into players.
    if (turn < 0 || turn != match->localSeat) return false;
    Player& seat = *match->players[turn];
    if (match->awaitingChoice) {
        for (const Player::playerDot& dot : seat.dots) {
            if (dot.hint == nullptr || !dot.hint->isVisible()) continue;
            tapAt(dot.sprite->worldBoundingBox(), now);
            return false;
        }
    } else if (match->diceState == GamePlay::DiceState::Ready && seat.dice->isVisible()) {
        tapAt(seat.dice->worldBoundingBox(), now);
    }
    return false;
}

void AutoPlayer::tapAt(const engine::Rect& box, double now) {
    // The tap lands in the middle: x 100 with width 40 gives 120.
    automation_.tap({box.x + box.width / 2, box.y + box.height / 2});
    lastTap_ = now;
}

std::string matchRecord(const GamePlay& match) {
    std::ostringstream out;
    for (int seat = 0; seat < 4; ++seat) {
        out << "seat " << seat << (match.match.inPlay[seat] ? " in" : " out");
        for (int pos : match.match.positions[seat]) out << ' ' << pos;
        out << '\n';
    }
    out << "winner " << match.winnerSeat << '\n';
    out << "title " << match.resultTitle->getString() << '\n';
    out << "paid " << match.resultWinCoin->getString() << '\n';
    out << "dice " << match.resultDice->getString() << '\n';
    out << "local " << match.localSeat << '\n';
    int computers = 0;  // seats the server's computer players took
    for (const SEngineIO::userInfo& seat : SEngineIO::getInstance()->seatList())
        computers += seat.computerPicture.empty() ? 0 : 1;
    out << "computers " << computers << '\n';
    return out.str();
}
