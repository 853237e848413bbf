// The turn timer: a 30 s ring around the avatar of the seat to move, red after 20 s, and the
// time-out that passes the turn on this device.
#include "app/GameController.h"
#include "app/TurnTiming.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ProgressRing.h"
#include "match/GamePlay.h"
#include "match/MatchDriver.h"
#include "match/Player.h"
#include "match/ScheduleKeys.h"
#include "platform/Extras.h"
#include "rules/Turns.h"

namespace {

// Runs the clock of a turn and settles what follows when it expires. showTimeRound starts the
// ring's countdown and schedules the red colour and timeOutCallBack; the end of the ring reaches
// the same method through checkForIdle, provided a dot hint is showing. timeOutCallBack clears the
// open choice, asks the driver whether the turn passes and schedules the next roll.
constexpr double kRedAfter = 20;
constexpr double kComputerRollAfterTimeOut = 1.5;
constexpr double kNextTurnAfterTimeOut = 0.1;
constexpr engine::Color3B kRunningGreen{8, 234, 14};
constexpr engine::Color3B kRed{255, 0, 0};

}  // namespace

void GamePlay::showTimeRound() {
    // Every ring is stopped, not just the last one used, so an old countdown cannot end in
    // checkForIdle during the new turn.
    for (engine::ProgressRing* ring : timerRings) {
        ring->stopAllActions();
        ring->setPercentage(0);
    }
    turnRingEmptied = false;
    const int turn = match.turn;
    if (turn < 0) return;
    engine::ProgressRing* ring = timerRings[turn];
    ring->setColor(kRunningGreen);
    ring->setPercentage(100);
    ring->runAction(engine::Sequence::create(engine::ProgressFromTo::create(kTurnSeconds, 100, 0),
                                             engine::CallFunc::create([this] { checkForIdle(); })));
    // Dropping the pending call first makes the full time count from now, not from the previous
    // turn.
    unschedule(schedulekeys::kTimeOut);
    scheduleOnce(
        schedulekeys::kTimeOut, [this](float dt) { timeOutCallBack(dt); }, kTurnSeconds);
    unschedule(schedulekeys::kChangeTimerColor);
    scheduleOnce(
        schedulekeys::kChangeTimerColor, [this](float dt) { changeTimerColor(dt); }, kRedAfter);
}

void GamePlay::changeTimerColor(float) {
    if (match.turn >= 0) timerRings[match.turn]->setColor(kRed);
}

void GamePlay::checkForIdle() {
    if (isReplay()) return;  // a replay's time-outs are the record's
    // Set before the hints are looked at, so the empty ring is recorded even when no time-out
    // follows.
    turnRingEmptied = true;
    const int turn = match.turn;
    if (turn < 0) return;
    for (const auto& dot : players[turn]->dots) {
        if (dot.hint->isVisible()) {
            timeOutCallBack(0);
            return;
        }
    }
}

void GamePlay::timeOutCallBack(float) {
    if (match.turn < 0 || isReplay()) return;
    // Must precede applyTimeOut, which can change match.turn: the hints belong to the seat whose
    // time ran out.
    players[match.turn]->hideDotHint();
    setPlayerTilesPos();
    // The hints are gone, so the choice is gone with them: the next seat must not pick with
    // the old roll.
    awaitingChoice = false;
    movable.fill(false);
    stopAllActionsByTag(kComputerPickTag);
    const TimeOut decision = driver->timeOut(match.turn);
    if (decision.toast) controller->getExtras()->displayToastMessage(kTimeOutToast);
    if (decision.passTurn) rules::applyTimeOut(match);
    // match.turn is read afresh, so after a pass the question is about the seat that moves next.
    switch (driver->afterTimeOut(match.turn)) {
        case AfterTimeOut::ComputerRolls:
            // The roll is due at 1.5 seconds and setDiceColor at 0.1, so the display moves on
            // before the computer rolls.
            scheduleOnce(
                schedulekeys::kAiPlayerPlay, [this](float dt) { aiPlayerPlay(dt); },
                kComputerRollAfterTimeOut);
            scheduleOnce(
                schedulekeys::kSetDiceColor, [this](float dt) { setDiceColor(dt); },
                kNextTurnAfterTimeOut);
            break;
        case AfterTimeOut::PersonRolls:
            handDiceOnAfterTimeOut();
            break;
        case AfterTimeOut::Nothing:
            break;
    }
}

void GamePlay::handDiceOnAfterTimeOut() {
    scheduleOnce(
        schedulekeys::kSetDiceColor, [this](float dt) { setDiceColor(dt); }, kNextTurnAfterTimeOut);
    scheduleOnce(
        schedulekeys::kStartDiceTouch, [this](float dt) { startDiceTouch(dt); },
        kNextTurnAfterTimeOut);
}
