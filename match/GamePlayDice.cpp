// Dice and turns: whose turn it is, who may roll, the roll and its evaluation.
#include "app/GameController.h"
#include "app/TurnTiming.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "match/GamePlay.h"
#include "match/MatchArt.h"
#include "match/MatchDriver.h"
#include "match/Player.h"
#include "match/ScheduleKeys.h"
#include "rules/Turns.h"

namespace {

// Four frames of 0.04 s make one turn of the rolling animation last 0.16 s; it repeats until the
// die's actions are stopped.
constexpr float kRollFrameSeconds = 0.04f;
constexpr double kComputerRollAfterTurnShown = 1.35;
constexpr double kComputerRollAfterNoMove = 1.5;
constexpr double kNextTurnAfterNoMove = 1.0;

}  // namespace

// Presents the current turn: the die, the round timer and the seat's highlight, then the
// computer's roll if it holds the seat. A negative turn means nobody is to play and changes
// nothing.
void GamePlay::setDiceColor(float) {
    const int turn = match.turn;
    if (turn < 0) return;
    // Must come before displayDice: showTriesLeft, called from there, tells the driver whether the
    // die is Ready.
    if (driver->readiesDieOnTurnShown(turn)) diceState = DiceState::Ready;
    displayDice(0);
    for (auto& player : players) player->hideTurnUserAnimation();
    showTimeRound();
    players[turn]->showTurnUserAnimation();
    rules::showTurn(match);
    if (driver->computerPlays(turn)) {
        // Replaces the roll that a walk or a roll without a move has already booked. After a walk,
        // that one is due 0.15 s from now; cancelling it leaves a single roll, 1.35 s from now.
        unschedule(schedulekeys::kAiPlayerPlay);
        scheduleOnce(
            schedulekeys::kAiPlayerPlay, [this](float dt) { aiPlayerPlay(dt); },
            kComputerRollAfterTurnShown);
    }
}

// Readies the die whatever readiesDieOnTurnShown answers. It is booked with the same delay as
// setDiceColor, and onTouchDown ignores the die until then.
void GamePlay::startDiceTouch(float) { diceState = DiceState::Ready; }

// Stopping the dice's actions also drops the delayed end of a roll, because rollFor runs that
// sequence on the die itself. With a negative turn every die and hand stays hidden.
void GamePlay::displayDice(float) {
    const int turn = match.turn;
    for (auto& player : players) {
        player->dice->stopAllActions();
        player->dice->setVisible(false);
        player->hand->setVisible(false);
    }
    if (turn < 0) return;
    players[turn]->dice->setVisible(true);
    if (driver->showsHand(turn)) players[turn]->hand->setVisible(true);
    showTriesLeft();
}

// Spins the die until something stops its actions. It clears the die first, so anything else meant
// to run on it has to be added afterwards.
void GamePlay::startDiceAnimation(int seat) {
    controller->playSFX(kDiceRollSound);
    engine::Sprite* die = players[seat]->dice;
    die->stopAllActions();
    die->runAction(engine::RepeatForever::create(engine::Animate::create(
        match::makeAnimation("diceanimation%d.png", 1, 4, kRollFrameSeconds))));
}

// Only the given seat's die is stopped, but the face is put on all the dice, so each of them shows
// the latest roll.
void GamePlay::setDiceValue(int seat, int value) {
    players[seat]->dice->stopAllActions();
    const std::string face = "dice_rnd_" + std::to_string(value) + ".png";
    for (auto& player : players) match::setPicture(*player->dice, face);
}

void GamePlay::setDiceRandValue() {
    if (driver->showsFaceAtRollEnd()) setDiceValue(match.turn, diceValue);
    updateDice(0);
}

// The order matters: startDiceAnimation stops all the die's actions, so the delayed
// setDiceRandValue is added after it or the roll would never be evaluated.
void GamePlay::rollFor(int seat) {
    hideTriesLeft();
    startDiceAnimation(seat);
    players[seat]->dice->runAction(
        engine::Sequence::create(engine::DelayTime::create(kRollSeconds),
                                 engine::CallFunc::create([this] { setDiceRandValue(); })));
}

void GamePlay::updateDice(float) {
    unschedule("updateDice");
    switch (driver->rollEnd(match.turn, diceState != DiceState::Idle)) {
        case RollEnd::Evaluate:
            // The evaluation may pass the turn on, so the lines below name the seat by lastRoller
            // and not by match.turn.
            rules::evaluateRoll(match, diceValue);
            awaitingChoice = false;
            players[match.lastRoller]->hideDotHint();
            diceStopCall(match.lastRoller);
            break;
        case RollEnd::SendResult: {
            // Every device dispatches the evaluated roll when the server's echo comes back.
            const rules::RollEvaluation evaluation = rules::evaluateRollOnline(match, diceValue);
            driver->sendRollResult(diceValue, evaluation.passTurn);
            break;
        }
        case RollEnd::AwaitEcho:
            break;
    }
    diceState = DiceState::Idle;
}

// Turns a roll into a move. No movable dot books the next turn, one walks at once, and several
// wait for a choice. A value of -1 means there is no roll to act on.
void GamePlay::diceStopCall(int seat) {
    if (diceValue == -1 || seat < 0) return;
    const rules::MovableDots dots = rules::movableDots(match.positions, seat, diceValue);
    for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) movable[dot] = dots.movable(dot);

    if (dots.count == 0) {
        // If the computer also has the next turn, setDiceColor runs at 1.0 s, cancels this roll
        // due at 1.5 s and books another for 2.35 s.
        if (driver->computerPlays(match.turn))
            scheduleOnce(
                schedulekeys::kAiPlayerPlay, [this](float dt) { aiPlayerPlay(dt); },
                kComputerRollAfterNoMove);
        unschedule(schedulekeys::kStartDiceTouch);
        unschedule(schedulekeys::kSetDiceColor);
        scheduleOnce(
            schedulekeys::kStartDiceTouch, [this](float dt) { startDiceTouch(dt); },
            kNextTurnAfterNoMove);
        scheduleOnce(
            schedulekeys::kSetDiceColor, [this](float dt) { setDiceColor(dt); },
            kNextTurnAfterNoMove);
        return;
    }
    if (dots.count == 1) {
        // The turn was already decided by the evaluation.
        playerDotWalkSteps(dots.dots[0], seat, diceValue);
        return;
    }
    if (driver->computerPlays(seat)) scheduleComputerPick(seat, dots);
    awaitingChoice = true;
    for (int i = 0; i < dots.count; ++i) players[seat]->showDotHint(dots.dots[i]);
    // A roll pressed just before the end of the turn offers its choice after the ring has
    // emptied; the choice was due by then, so the idle rule runs now, or the turn never ends.
    if (driver->lateChoiceTimesOut() && turnRingEmptied) checkForIdle();
}

// Only a Ready die can become Pressed, so taps during a roll do nothing. The touch is accepted
// even away from the die, since onTouchUp also picks dots.
bool GamePlay::onTouchDown(engine::Vec2 point) {
    if (waitingLayer != nullptr && waitingLayer->isVisible()) return false;
    const int turn = match.turn;
    if (gameState == MatchState::Playing && turn >= 0 && diceState == DiceState::Ready &&
        driver->mayRollFor(turn) && players[turn]->dice->worldBoundingBox().contains(point)) {
        diceState = DiceState::Pressed;
        if (driver->tapHoldsTimeOut()) unschedule(schedulekeys::kTimeOut);
    }
    return true;
}

void GamePlay::onTouchUp(engine::Vec2 point) {
    if (gameState != MatchState::Playing) return;
    const int turn = match.turn;
    if (turn < 0) return;
    // The choice comes before the roll test: after a roll the die is Idle, so a release that picks
    // a dot goes no further than the next line.
    if (awaitingChoice && driver->mayRollFor(turn)) pickDotAt(point);
    if (diceState != DiceState::Pressed || !driver->mayRollFor(turn)) return;

    diceValue = rules::rollDie(randomSource());
    diceState = DiceState::Rolling;
    for (auto& player : players) player->hand->setVisible(false);
    if (driver->rollRoad() == MoveRoad::Here) {
        rollFor(turn);
    } else {
        startDiceAnimation(turn);
        driver->sendRoll(diceValue, turn, point);
    }
}

void GamePlay::pickDotAt(engine::Vec2 point) {
    Player& player = *players[match.turn];
    for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) {
        if (!movable[dot] || !player.dots[dot].sprite->worldBoundingBox().contains(point)) continue;
        // Cleared before the pick goes out, so a second tap cannot choose again while the answer
        // is on its way. Where dots overlap, the lowest movable index wins.
        movable.fill(false);
        player.dots[dot].sprite->setScale(kOnBoardScale);
        if (driver->pickRoad() == MoveRoad::Here)
            touchPlayer(dot);
        else
            driver->sendPick(dot, rules::pickPassFlag(match, dot, diceValue));
        return;
    }
}

rules::RandomBetween GamePlay::randomSource() const {
    // Copies the controller pointer so that the returned function does not hold this object; the
    // controller must outlive it.
    GameController* gc = controller;
    return [gc](int lo, int hi) { return gc->getRandom(lo, hi); };
}
