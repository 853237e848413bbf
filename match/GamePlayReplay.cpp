// Watching a kept match again: the record's rolls, choices, time-outs and leavers fed to the
// match scene at the pace they were played (or four times as fast), and the record's dice
// checked at the end. Nothing here talks to the server or moves coins.
#include <SDL_log.h>

#include <cstdio>

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ProgressRing.h"
#include "match/GamePlay.h"
#include "match/MatchArt.h"
#include "match/Player.h"
#include "match/ReplayFeed.h"
#include "match/ScheduleKeys.h"
#include "platform/Extras.h"
#include "rules/Turns.h"

static_assert(GamePlay::kReplayMode == GameController::kReplayMatchMode);

namespace {

constexpr const char* kReplayTick = "replayTick";
constexpr float kControlsY = 150;
constexpr std::uint8_t kDimmed = 120;

}  // namespace

bool GamePlay::prepareReplay(std::string& why) {
    GameController& setup = *controller;
    replayFromOnline = setup.isOnline;
    auto record = online::readMatchRecord(setup.replayRecord);
    if (!record) {
        why = record.error();
        return false;
    }
    auto feed = ReplayFeed::fromRecord(std::move(*record));
    if (!feed) {
        why = feed.error();
        return false;
    }
    replay = std::make_unique<ReplayFeed>(std::move(*feed));
    setup.isOnline = false;
    setup.isPrivateRoom = false;
    setup.matchFee = 0;
    setup.playerCount = static_cast<int>(replay->record().seats.size());
    for (int seat = 0; seat < 4; ++seat) {
        setup.noOfColorSelected[seat] = false;
        setup.seatType[seat] = SeatType::PlayOpponent;  // nobody on this device plays
        setup.seatName[seat].clear();
    }
    for (const online::MatchRecord::Seat& seat : replay->record().seats) {
        setup.noOfColorSelected[seat.seat] = true;
        setup.seatName[seat.seat] = seat.name;
    }
    return true;
}

void GamePlay::startReplay() {
    diceState = DiceState::Ready;
    unschedule(schedulekeys::kAiPlayerPlay);
    buildReplayControls();
    // The result screen of a replay offers no rematch; its dice line is the record's own check.
    replyButton->setVisible(false);
    replyButton->setEnabled(false);
    resultDice->setString(replay->verdict());
    schedule(kReplayTick, [this](float dt) { replayTick(dt); });
}

void GamePlay::buildReplayControls() {
    const float middle = match::windowCentre().x;
    const std::pair<const char*, float> controls[] = {{"1x", -215}, {"4x", 0}, {"Pause", 215}};
    for (int i = 0; i < 3; ++i) {
        const auto& [text, offset] = controls[i];
        engine::Button* button = scenewidgets::addButton(
            *this, "player_name_box1.png", {middle + offset, kControlsY}, 150,
            [this, i](engine::Button*) {
                if (i == 2)
                    toggleReplayPause();
                else
                    setReplaySpeed(ReplayFeed::kSpeeds[i]);
            },
            std::string("replay") + (i == 2 ? "Pause" : text), -1);
        button->setLocalZOrder(20);
        auto label = scenewidgets::makeOutlinedLabel(text, 30);
        label->setName("label");
        const engine::Size size = button->getContentSize();
        label->setPosition(size.width / 2, size.height / 2);
        button->addChild(std::move(label));
        if (i < 2)
            replaySpeedButtons[static_cast<std::size_t>(i)] = button;
        else
            replayPauseButton = button;
    }
    setReplaySpeed(replay->speed());
}

void GamePlay::setReplaySpeed(int speed) {
    if (!replay) return;
    replay->setSpeed(speed);
    for (std::size_t i = 0; i < replaySpeedButtons.size(); ++i)
        replaySpeedButtons[i]->setOpacity(ReplayFeed::kSpeeds[i] == replay->speed() ? 255
                                                                                    : kDimmed);
}

void GamePlay::toggleReplayPause() {
    if (!replay || replayFinished) return;
    replayPaused = !replayPaused;
    if (auto* label = dynamic_cast<engine::Label*>(replayPauseButton->getChildByName("label")))
        label->setString(replayPaused ? "Play" : "Pause");
    if (replayPaused)
        pauseMatch();
    else
        resumeMatch();
}

void GamePlay::refuseReplay(const std::string& why) {
    SDL_Log("GamePlay::refuseReplay: %s", why.c_str());
    controller->getExtras()->displayToastMessage(std::string(kReplayRefusedText) + why);
    unscheduleAll();
    scheduleOnce(
        "leaveReplay", [this](float) { leaveReplay(); }, 0);
}

void GamePlay::leaveReplay() {
    unscheduleAll();
    controller->isOnline = replayFromOnline;
    controller->reopenMatchList = true;
    controller->replayRecord.clear();
    removeAllListener();
    controller->createScene(2, 0);
}

void GamePlay::replayTick(float dt) {
    if (!replay || replayPaused || replayFinished) return;
    if (gameOver) {
        finishReplay();
        return;
    }
    replayWaited += dt;
    if (!replayReadyForNext()) return;
    if (replay->done()) {
        finishReplay();
        return;
    }
    if (replayWaited + 1e-9 < replay->waitBeforeNext()) return;
    playReplayStep();
    replay->stepTaken();
    replayWaited = 0;
}

bool GamePlay::replayReadyForNext() const {
    // A walk, a roll or a turn on its way is shown to its end before the record goes on.
    if (isScheduled(schedulekeys::kSetDiceColor) || isScheduled(schedulekeys::kStartDiceTouch) ||
        diceState == DiceState::Rolling)
        return false;
    if (replay->done()) return diceState == DiceState::Ready && !awaitingChoice;
    // A pick with no choice open (a record that does not add up) is passed over when the next
    // roll could come, rather than holding the replay for ever.
    return diceState == DiceState::Ready || awaitingChoice;
}

void GamePlay::playReplayStep() {
    const ReplayFeed::Step step = replay->next();
    const int seat = step.seat;
    if (step.kind == ReplayFeed::Kind::Pick) {
        if (awaitingChoice && seat == match.lastRoller &&
            movable[static_cast<std::size_t>(step.value)]) {
            movable.fill(false);
            touchPlayer(step.value);
        } else {
            SDL_Log("GamePlay::playReplayStep: seat %d cannot move dot %d", seat + 1, step.value);
        }
        return;
    }
    // Whatever choice was open is gone: the record went on without it.
    if (match.turn >= 0) players[match.turn]->hideDotHint();
    awaitingChoice = false;
    movable.fill(false);
    setPlayerTilesPos();
    if (step.kind == ReplayFeed::Kind::Left) {
        controller->noOfColorSelected[seat] = false;
        match.inPlay[seat] = false;
        avatars[seat]->setOpacity(kDimmed);
        players[seat]->stopAllPlayerActions();
        for (int dot = 0; dot < 4; ++dot) players[seat]->playerDotGoToHome(dot, 0);
        players[seat]->playerSetVisible(false);
        noteLeaver(seat, seatDisplayName(seat));
        if (match.turn == seat) rules::applyTimeOut(match);
        setDiceColor(0);
        diceState = DiceState::Ready;
        return;
    }
    // A turn that passed without a word in the record (a device's own record has no time-outs)
    // shows as passed.
    if (match.turn != seat) {
        rules::applyTurnAnnouncement(match, match.turn, seat);
        setDiceColor(0);
    }
    if (step.kind == ReplayFeed::Kind::TimeOut) {
        rules::applyTimeOut(match);
        diceState = DiceState::Idle;
        handDiceOnAfterTimeOut();
        return;
    }
    unschedule(schedulekeys::kTimeOut);
    diceValue = step.value;
    diceState = DiceState::Rolling;
    for (auto& player : players) player->hand->setVisible(false);
    rollFor(seat);
}

void GamePlay::finishReplay() {
    replayFinished = true;
    unschedule(kReplayTick);
    for (engine::Button* button : replaySpeedButtons) button->setEnabled(false);
    replayPauseButton->setEnabled(false);
    if (gameOver) return;  // the board's own win shows the result
    // The record ends without a win on the board: the players left, or the record stops short.
    const int winner = replay->record().winner;
    unscheduleAll();
    gameOver = true;
    for (engine::ProgressRing* ring : timerRings) ring->stopAllActions();
    for (int seat = 0; seat < 4; ++seat) resultAvatars[seat]->setVisible(seat == winner);
    if (winner >= 0) {
        winnerSeat = winner;
        char title[96];
        std::snprintf(title, sizeof title, kWinTitleFormat, seatDisplayName(winner).c_str());
        resultTitle->setString(title);
    } else {
        resultTitle->setString("The record ends here");
    }
    setGameState(MatchState::Result);
}
