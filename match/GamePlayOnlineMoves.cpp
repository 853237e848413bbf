// The online match in play: the server's echo of every move ("PT"), the turn announcements
// with the server's ring time, the online winner and the rematch.
#include <algorithm>
#include <cstdio>

#include "app/DisplayName.h"
#include "app/GameController.h"
#include "app/TurnTiming.h"
#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ProgressRing.h"
#include "match/GamePlay.h"
#include "match/MoveMessage.h"
#include "match/OnlineMatchDriver.h"
#include "match/Player.h"
#include "match/ScheduleKeys.h"
#include "online/SEngineIO.h"
#include "rules/Turns.h"

namespace {

constexpr engine::Color3B kRunningGreen{8, 234, 14};

SEngineIO& io() { return *SEngineIO::getInstance(); }

}  // namespace

void GamePlay::onSendMove(int err, double rt, const SEngineIO::userInfo& mover,
                          const SEngineIO::userInfo& next, const std::string& ms) {
    // Seat numbers from the server run from 1 to 4 while the board's arrays run from 0 to 3, so
    // the range is checked before one is taken off: seat 4 becomes index 3, and seat 0 would index
    // before the arrays.
    if (err != 0 || mover.seatNo <= 0 || next.seatNo <= 0 || mover.seatNo > 4 || next.seatNo > 4)
        return;
    // Applied before anything else is read, because roller below and match.turn in
    // turnAnnouncement come from the match as this call leaves it.
    rules::applyTurnAnnouncement(match, mover.seatNo - 1, next.seatNo - 1);
    const int roller = match.lastRoller;
    awaitingChoice = false;
    players[roller]->hideDotHint();
    // An empty message carries only the turn, so the ring and highlight move on and there is no
    // dice or token action to play.
    if (ms.empty()) {
        turnAnnouncement(rt);
        return;
    }
    const auto fields = movemessage::read(ms);
    if (!fields) return;
    const bool moverIsLocal = mover.userID == io().getUserID();
    const bool isRoll = movemessage::has(*fields, "x") && movemessage::has(*fields, "y") &&
                        movemessage::has(*fields, "rnd");
    // "uno" is used directly as a board index from 0 to 3, unlike seatNo, which starts at 1.
    if (isRoll && !moverIsLocal) {
        unschedule(schedulekeys::kTimeOut);
        const int seat = movemessage::number(*fields, "uno");
        if (seat >= 0 && seat < 4) startDiceAnimation(seat);
    } else if (isRoll) {
        // The number is the server's, carried by the echo: the device's own draw was only a
        // proposal, so that nobody can choose their roll.
        diceValue = movemessage::number(*fields, "rnd");
        scheduleOnce(
            "setDiceRandValue", [this](float) { setDiceRandValue(); }, kRollSeconds);
    } else if (movemessage::has(*fields, "TP")) {
        touchPlayer(movemessage::number(*fields, "TP"));
    }
    // Tested apart from the branches above, so one message can pass through both. The value must
    // be a real dice face before it sets a delay or a picture.
    if (movemessage::has(*fields, "rnd") && movemessage::has(*fields, "rx")) {
        diceState = DiceState::Idle;
        diceValue = movemessage::number(*fields, "rnd");
        if (diceValue < 1 || diceValue > 6) return;
        // If the turn has passed on, the dice display waits longer for higher rolls: a 2 waits
        // 0.75 seconds and a 6 waits 1.75. If the roller keeps the turn, no display is scheduled
        // here.
        if (match.turn != match.lastRoller)
            scheduleOnce(
                schedulekeys::kDisplayDice, [this](float dt) { displayDice(dt); },
                0.25 + 0.25 * diceValue);
        players[roller]->dice->stopAllActions();
        setDiceValue(roller, diceValue);
        diceStopCall(roller);
    }
}

void GamePlay::turnAnnouncement(double rt) {
    // Both timers belong to the previous turn; left running, they could time out or recolour the
    // turn that starts here.
    unschedule(schedulekeys::kTimeOut);
    unschedule(schedulekeys::kChangeTimerColor);
    const int turn = match.turn;
    if (turn == localSeat) startDiceTouch(0);
    if (match.lastRoller >= 0) players[match.lastRoller]->hideTurnUserAnimation();
    players[turn]->showTurnUserAnimation();
    displayDice(0);
    // Every ring is stopped and emptied, not just the last roller's, so only the current player's
    // ring can be running afterwards.
    for (engine::ProgressRing* ring : timerRings) {
        ring->stopAllActions();
        ring->setPercentage(0);
    }
    // The room's own turn time, as its "JR" or "CRP" answer carried it.
    const TurnRing run = OnlineMatchDriver::turnRing(io().currentRoom().turnTime, rt);
    engine::ProgressRing* ring = timerRings[turn];
    ring->setColor(kRunningGreen);
    ring->setPercentage(run.percent);
    // With no time left the ring keeps the fixed percentage set above and no animation is started.
    if (run.seconds > 0)
        ring->runAction(engine::ProgressFromTo::create(run.seconds, run.percent, 0));
    scheduleOnce(
        schedulekeys::kChangeTimerColor, [this](float dt) { changeTimerColor(dt); }, run.redAfter);
}

void GamePlay::onlineMatchWon(int seat) {
    io().stopGame();
    const SEngineIO::Seats& seats = io().seatList();
    // The winner is looked up by position in the seat list: board seat 2 matches the entry whose
    // seatNo is 3. The board seat itself remains the answer if no entry matches or the position
    // does not fit the four result pictures.
    winnerIndex = seat;
    for (std::size_t k = 0; k < seats.size(); ++k)
        if (seats[k].seatNo == seat + 1) winnerIndex = static_cast<int>(k);
    if (winnerIndex < 0 || winnerIndex >= 4) winnerIndex = seat;
    const std::string name = cutName(nameLabels[seat]->getString(), 9, "...");
    resultAvatars[winnerIndex]->setVisible(true);
    winnerSeat = winnerIndex;
    char title[96];
    std::snprintf(title, sizeof title, kWinTitleFormat, name.c_str());
    resultTitle->setString(title);
}

void GamePlay::restartOnlineGame() {
    replyCount = 0;
    matchStarting = false;
    // Only the device in seat 0 asks for the start, so the room gets one request instead of one
    // from each player.
    if (localSeat == 0) io().startGame(1, false);
    localSeat = driver->ownSeat(localSeat);
    if (replyButton != nullptr) {
        replyButton->setEnabled(true);
        replyButton->setOpacity(255);
    }
}
