// The computer player: when it rolls and which dot it moves.
#include "app/GameController.h"
#include "engine/action/Actions.h"
#include "match/GamePlay.h"
#include "match/MatchDriver.h"
#include "rules/ComputerPlayer.h"
#include "rules/Turns.h"

namespace {

constexpr float kComputerPickDelay = 1.5f;

}  // namespace

void GamePlay::aiPlayerPlay(float) {
    const int turn = match.turn;
    if (gameState == MatchState::Result || !driver->computerPlays(turn)) return;
    diceValue = rules::rollDie(randomSource());
    rollFor(turn);
}

void GamePlay::scheduleComputerPick(int seat, const rules::MovableDots& dots) {
    const int dot =
        rules::chooseComputerDot(match.positions[seat], dots, diceValue, randomSource());
    if (dot < 0) return;
    // Tagged so that the end of a match can cancel a pick still on its way.
    auto pick =
        engine::Sequence::create(engine::DelayTime::create(kComputerPickDelay),
                                 engine::CallFunc::create([this, dot] { touchPlayer(dot); }));
    pick->setTag(kComputerPickTag);
    runAction(std::move(pick));
}
