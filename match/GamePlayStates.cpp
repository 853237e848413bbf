// The life of a match: building it, its states, the end, the pay-out, the rematch and the
// ways out.
#include <algorithm>
#include <cstdio>

#include "app/ChipsFormat.h"
#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ProgressRing.h"
#include "engine/ui/TextField.h"
#include "match/GamePlay.h"
#include "match/MatchArt.h"
#include "match/MatchDriver.h"
#include "match/Player.h"
#include "match/ScheduleKeys.h"
#include "platform/Extras.h"
#include "rules/Turns.h"

namespace {

// Builds a match and carries it from state to state until it is left or played again. Buttons, the
// back key and scheduled calls change the state through setGameState, which shows and hides the
// layers, starts the new state's work and then pauses or resumes the match. Questions that depend
// on the kind of match, such as whether it pays coins or where leaving leads, go to the driver. A
// win reaches Result through a delayed call, and a rematch passes through RematchPending back to
// Playing.
constexpr int kBoardLayerZ = 2;
constexpr double kFirstComputerRoll = 1.0;
constexpr double kComputerRollAfterTurnShown = 1.35;
constexpr double kRematchPause = 1.0;
constexpr double kLoadingHomeAfter = 10;
constexpr double kResultAfterWin = 1.0;
constexpr double kResultPerStep = 0.15;
constexpr double kCloseAfterLeavingWait = 3;

std::string formatted(const char* format, const std::string& text) {
    char buffer[160];
    // snprintf cuts the result at 159 characters and still ends it, so a long seat name shortens
    // the title instead of running past the buffer. The format must take exactly one string.
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

}  // namespace

void GamePlay::initGame() {
    auto board = engine::Layer::create();
    board->setPosition(0, 0);
    boardLayer = addChild(std::move(board), kBoardLayerZ);

    auto background = match::makeSprite("gameBg.jpg");
    background->setPosition(match::windowCentre());
    addChild(std::move(background), -1);
    auto table = match::makeSprite("table.png");
    table->setPosition(match::screenPoint(rules::kBoardCentreOffset));
    addChild(std::move(table), 0);

    buildHud();

    rules::SeatFlags inPlay{};
    for (int seat = 0; seat < rules::kSeats; ++seat)
        inPlay[seat] = controller->noOfColorSelected[seat];
    // The record has to exist before startFirstTurn, which reads match.turn from it.
    match = rules::newMatch(inPlay);
    createPlayerDot(0);
    startFirstTurn();
}

// Gets the opening seat moving in the way the driver picks: nothing more is started here, a
// computer is asked to roll after a second, or the turn clock runs. The turn animation follows in
// each case. A negative turn means there is no seat to move, and the call ends before showing
// anything.
void GamePlay::startFirstTurn() {
    const int first = match.turn;
    if (first < 0) return;
    showTriesLeft();
    const bool againstComputer = controller->getStringForKey("playWith", "") == "AI";
    switch (driver->firstTurn(first, againstComputer)) {
        case FirstTurn::Announced:
            break;
        case FirstTurn::ComputerFirst:
            scheduleOnce(
                schedulekeys::kAiPlayerPlay, [this](float dt) { aiPlayerPlay(dt); },
                kFirstComputerRoll);
            break;
        case FirstTurn::Timed:
            showTimeRound();
            if (first == localSeat) diceState = DiceState::Ready;
            // With no person's seat first (a watched match of computers), the computer must
            // still be asked to roll, as every later turn display does.
            if (driver->computerPlays(first))
                scheduleOnce(
                    schedulekeys::kAiPlayerPlay, [this](float dt) { aiPlayerPlay(dt); },
                    kComputerRollAfterTurnShown);
            break;
    }
    players[first]->showTurnUserAnimation();
}

// Does the work of entering a state and records it in gameState only afterwards, so code called
// from the switch still sees the state being left. Asking for the current state again returns at
// once, which keeps its work from being repeated.
void GamePlay::setGameState(MatchState state) {
    if (state == gameState) return;
    switch (state) {
        case MatchState::Playing:
            profileLayer->setVisible(false);
            chatLayer->setVisible(false);
            quitLayer->setVisible(false);
            resultLayer->setVisible(false);
            loadingLayer->setVisible(false);
            loadingHomeButton->setVisible(false);
            loadingHomeButton->setEnabled(false);
            for (engine::Sprite* dot : loadingDots) {
                dot->stopAllActions();
                dot->setOpacity(0);
            }
            // The key must match the one scheduled under Leaving, or the pending call would stay
            // alive.
            unschedule("showLoadingHomeBtn");
            break;
        case MatchState::Result:
            chatLayer->setVisible(false);
            profileLayer->setVisible(false);
            quitLayer->setVisible(false);
            resultLayer->setVisible(true);
            // A colour change still pending from the last turn would otherwise turn a ring red
            // behind the result.
            unschedule(schedulekeys::kChangeTimerColor);
            if (driver->playsForCoins()) {
                // Comes before the levels are shown because a win or a loss updates account.level
                // through checkUserLevel.
                payOut();
                showLevelsAfterResult();
            }
            showResultNotes();
            break;
        case MatchState::QuitQuestion:
            resultLayer->setVisible(false);
            quitLayer->setVisible(true);
            break;
        case MatchState::RematchPending:
            scheduleOnce(
                "startGameAgain", [this](float dt) { startGameAgain(dt); }, kRematchPause);
            break;
        case MatchState::Chat:
            chatLayer->setVisible(true);
            break;
        case MatchState::Profile: {
            profileLayer->setVisible(true);
            // The private chat controls and the share button exclude each other. The answer
            // depends on profileSeat, which must be set before this state is entered.
            const bool ownOrLocal = !driver->offersPrivateChat(profileSeat);
            privateChatField->setVisible(!ownOrLocal);
            privateChatBack->setVisible(!ownOrLocal);
            privateChatSend->setVisible(!ownOrLocal);
            profileShareButton->setVisible(ownOrLocal);
            profileShareButton->setEnabled(ownOrLocal);
            break;
        }
        case MatchState::Leaving:
            loadingLayer->setVisible(true);
            for (int i = 0; i < 3; ++i) {
                loadingDots[i]->stopAllActions();
                loadingDots[i]->runAction(scenewidgets::loadingDotBlink(i));
            }
            // Leaving waits for the room; after ten seconds this offers a button that goes to the
            // start menu without it.
            scheduleOnce(
                "showLoadingHomeBtn", [this](float dt) { showLoadingHomeBtn(dt); },
                kLoadingHomeAfter);
            break;
        default:
            break;
    }
    gameState = state;
    // Reached on every real change, states without a case included, so pausing follows the state
    // just entered.
    if (pausesUnder(state))
        pauseMatch();
    else
        resumeMatch();
}

void GamePlay::showLoadingHomeBtn(float) {
    // The call can come due after another state has been entered, and the button belongs to
    // Leaving alone.
    if (gameState != MatchState::Leaving) return;
    loadingHomeButton->setVisible(true);
    loadingHomeButton->setEnabled(true);
}

// Stops play at once but shows the result later, so the last move has time to finish on the board.
void GamePlay::onMatchWon(int seat, int value) {
    // Must stay ahead of the scheduleOnce below, which it would otherwise cancel. It drops pending
    // time-outs and computer rolls that would act on a finished match.
    unscheduleAll();
    diceState = DiceState::Idle;
    gameOver = true;
    // Each countdown is an action that ends in checkForIdle; stopping it keeps a time-out from
    // following the win.
    for (engine::ProgressRing* ring : timerRings) ring->stopAllActions();
    for (engine::Sprite* avatar : resultAvatars) avatar->setVisible(false);

    if (driver->winnerFrom() == WinnerFrom::Setup) {
        winnerSeat = seat;
        resultTitle->setString(formatted(kWinTitleFormat, seatDisplayName(seat)));
        resultAvatars[seat]->setVisible(true);
    } else {
        onlineMatchWon(seat);
    }
    stopAllActionsByTag(kComputerPickTag);
    diceState = DiceState::Idle;
    const bool wonHere = driver->celebratesWin(seat);
    // The wait grows with value: a value of 6 gives 1.0 + 0.15 * 6 = 1.9 seconds, a value of 0
    // just one second.
    scheduleOnce(
        "callSetGameWinState",
        [this, wonHere](float dt) {
            callSetGameWinState(dt);
            if (wonHere) controller->playSFX(kWinSound);
        },
        kResultAfterWin + kResultPerStep * value);
}

void GamePlay::callSetGameWinState(float) { setGameState(MatchState::Result); }

namespace {

// What the server pays the winner: the prize its rooms announce for this fee, or the whole
// pot for a fee no room has.
int matchPrize(const GameController& account, int players) {
    // The two lists are read in step, so the shorter one sets the limit and a fee without a prize
    // beside it is not looked up.
    const std::size_t rooms = std::min(account.roomFeeCoins.size(), account.roomWinCoins.size());
    for (std::size_t i = 0; i < rooms; ++i)
        if (account.roomFeeCoins[i] == account.matchFee) return account.roomWinCoins[i];
    // Four players at a fee of 100 that no room lists give a prize of 400.
    return players * account.matchFee;
}

}  // namespace

// Settles the account and fills the result labels for a match called off, won or lost. The
// called-off branch changes the local numbers and returns without calling sendUserUpdate; the
// other two send the new totals, not the differences.
void GamePlay::payOut() {
    GameController& account = *controller;
    if (matchCalledOff) {
        account.coins += static_cast<int>(calledOffFee);
        // Nobody played it: it leaves the match counts, as on the server.
        account.totalMatch = std::max(0, account.totalMatch - 1);
        // Indexed directly by the number of players, so slots 0 and 1 are null fillers and the
        // range test must guard the access.
        int* sized[] = {nullptr, nullptr, &account.playerMatch2, &account.playerMatch3,
                        &account.playerMatch4};
        if (playerCount >= 2 && playerCount <= 4)
            *sized[playerCount] = std::max(0, *sized[playerCount] - 1);
        resultTitle->setString("Match called off, fee returned");
        resultWinCoin->setString(
            formatted("Fee back: %s", getChipsFormat(false, static_cast<int>(calledOffFee))));
        resultTotalCoin->setString(
            formatted("Total Coin: %s", getChipsFormat(false, account.coins)));
        resultTotalCoin->setVisible(true);
        resultWinCoin->setVisible(true);
        return;
    }
    const int prize = matchPrize(account, playerCount);
    // The fee left the balance in cutMatchFees, so the whole prize is added here: a fee of 100 and
    // a prize of 180 leave the winner 80 ahead.
    if (winnerSeat == localSeat) {
        account.coins += prize;
        account.totalWin += 1;
        account.xpPoints += account.xpWin;
        resultWinCoin->setString(formatted("Win Coin: %s", getChipsFormat(false, prize)));
        // The entries of a braced list are evaluated in order and the experience was raised above,
        // so checkUserLevel works from the new points.
        sendUserUpdate({{"coins", account.coins},
                        {"total_win", account.totalWin},
                        {"level", checkUserLevel()},  // the level of the new experience
                        {"xp_points", account.xpPoints}});
    } else {
        // The coins stay as they are: the loss on the label is the fee already charged, and
        // subtracting it here would take it twice.
        account.totalLose += 1;
        account.xpPoints += account.xpLose;
        resultWinCoin->setString(
            formatted("Loss Coin: %s", getChipsFormat(false, account.matchFee)));
        sendUserUpdate({{"total_lose", account.totalLose},
                        {"level", checkUserLevel()},
                        {"xp_points", account.xpPoints}});
    }
    resultTotalCoin->setString(formatted("Total Coin: %s", getChipsFormat(false, account.coins)));
    resultTotalCoin->setVisible(true);
    resultWinCoin->setVisible(true);
}

// Finds the level whose band holds the experience points, stores it in account.level and returns
// it. A band starts at threshold(level - 1) and stops just short of threshold(level), so
// neighbouring levels never overlap.
int GamePlay::checkUserLevel() {
    GameController& account = *controller;
    // Gives 0, 15, 45 and 90 for levels 0 to 3, so 44 points are level 2 and 45 points are level
    // 3.
    const auto threshold = [](int level) { return 15 * level * (level + 1) / 2; };
    int found = 0;
    for (int level = 1; level <= account.level + 2; ++level) {
        if (account.xpPoints >= threshold(level - 1) && account.xpPoints < threshold(level)) {
            found = level;
            break;
        }
    }
    account.level = found;
    return found;
}

// Counts the match and charges its fee. The called-off branch of payOut takes back the same
// counters, so one added here needs its reversal there.
void GamePlay::cutMatchFees(float) {
    GameController& account = *controller;
    account.totalMatch += 1;
    account.coins -= account.matchFee;
    std::vector<std::pair<std::string, int>> update{{"total_match", account.totalMatch},
                                                    {"coins", account.coins}};
    // The prefix increment raises the counter before it is stored, so the update carries the new
    // total.
    if (playerCount == 2) update.emplace_back("player_match_2", ++account.playerMatch2);
    if (playerCount == 3) update.emplace_back("player_match_3", ++account.playerMatch3);
    if (playerCount == 4) update.emplace_back("player_match_4", ++account.playerMatch4);
    sendUserUpdate(update);
}

// Opens play a second after RematchPending was entered. The state test drops the call if the match
// has moved to another state in the meantime.
void GamePlay::startGameAgain(float) {
    if (gameState != MatchState::RematchPending) return;
    if (driver->showsRematchTurnAtOnce()) diceState = DiceState::Ready;
    setGameState(MatchState::Playing);
}

// Puts seats, flags and the rules record back to the start of a match. Entering RematchPending
// first schedules startGameAgain; the reset itself is done within this call, well before that one
// is due.
void GamePlay::reSetAllPlayer(float) {
    setGameState(MatchState::RematchPending);
    const bool shownHere = driver->showsRematchTurnAtOnce();
    // Online the room restarts the match and announces its first turn.
    if (!shownHere) restartOnlineGame();
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        if (!controller->noOfColorSelected[seat]) continue;
        Player& player = *players[seat];
        player.hideDotHint();
        for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) player.playerDotGoToHome(dot, 0);
        player.playerSetVisible(true);
        player.homeCount = 0;
        player.homeZ = 4;
    }
    // A fresh rules record: every dot in the yard, the first seat to move, and no sixes or
    // tries carried over from the last match.
    rules::SeatFlags inPlay{};
    for (int seat = 0; seat < rules::kSeats; ++seat)
        inPlay[seat] = controller->noOfColorSelected[seat];
    match = rules::newMatch(inPlay);
    gameOver = false;
    matchCalledOff = false;
    awaitingChoice = false;
    movable.fill(false);
    diceState = DiceState::Idle;
    diceValue = -1;
    // Minus one is no seat number, so the last winner cannot be mistaken for the next one.
    winnerSeat = -1;

    if (shownHere) {
        localSeat = driver->ownSeat(localSeat);
        setDiceColor(0);
    } else {
        // This only draws the rings: the seat to move gets a full green one, but no countdown
        // starts here as it does in showTimeRound.
        for (engine::ProgressRing* ring : timerRings) ring->setPercentage(0);
        if (match.turn >= 0) {
            timerRings[match.turn]->setPercentage(100);
            timerRings[match.turn]->setColor({8, 234, 14});
        }
    }
}

void GamePlay::chipsAnimation(float) {
    // The pot that starts an online match or one against filled-in computer players.
    onlinePotAnimation();
}

// --- Buttons and the back key ----------------------------------------------------------------

void GamePlay::mainHomeBtn(engine::Button*) {
    if (gameState != MatchState::Playing) return;
    if (isReplay()) return leaveReplay();
    closeCallback();
}

// Has no state test of its own. mainHomeBtn makes that test for the button, so another caller
// raises the question from whatever state the match is in.
void GamePlay::closeCallback() {
    controller->playSFX(scenewidgets::kPressSound);
    setGameState(MatchState::QuitQuestion);
}

void GamePlay::cancleBtnCallBack(engine::Button*) {
    if (gameState != MatchState::QuitQuestion) return;
    controller->playSFX(scenewidgets::kPressSound);
    // Choosing to stay also withdraws a request to close the window, so a later confirmed leave
    // does not end the program.
    closeAfterLeaving = false;
    setGameState(MatchState::Playing);
}

void GamePlay::confirmBtnCallBack(engine::Button*) {
    if (gameState != MatchState::QuitQuestion) return;
    controller->playSFX(scenewidgets::kPressSound);
    // This road returns before the loss is counted and before any room is left.
    if (driver->leaveRoad() == LeaveRoad::StartMenu) {
        goToStartMenu();
        return;
    }
    // Leaving a paid match counts as a loss.
    controller->totalLose += 1;
    sendUserUpdate({{"total_lose", controller->totalLose}});
    setGameState(MatchState::Leaving);
    controller->isOnline = true;
    leaveRoom();
    // The window was closed: the game ends once the room has let go, or soon without it.
    if (closeAfterLeaving)
        scheduleOnce(
            "closeAfterLeaving", [](float) { engine::Director::instance().end(); },
            kCloseAfterLeavingWait);
}

void GamePlay::replyBtnCallBack(engine::Button* button) {
    if (gameState != MatchState::Result) return;
    controller->playSFX(scenewidgets::kPressSound);
    switch (driver->rematch(controller->coins, controller->matchFee)) {
        case Rematch::CannotPay:
            setGameState(MatchState::Leaving);
            leaveRoom();
            break;
        case Rematch::AskRoom:
            // Keeps a second press from sending another request. The handler may be called without
            // a button, hence the null test.
            if (button != nullptr) button->setEnabled(false);
            requestOnlineRematch();
            noteRematchReply(localSeat, true);
            break;
        case Rematch::StartHere:
            reSetAllPlayer(0);
            break;
    }
}

void GamePlay::shareBtnCallBack(engine::Button*) {
    if (gameState != MatchState::Result && gameState != MatchState::Profile) return;
    controller->playSFX(scenewidgets::kPressSound);
    controller->getExtras()->showShareContent("", "", 0);
}

void GamePlay::homeBtnCallBack(engine::Button*) {
    if (gameState != MatchState::Result) return;
    controller->playSFX(scenewidgets::kPressSound);
    // Unlike confirmBtnCallBack, neither road adds a loss: the match is over once Result is
    // showing.
    if (driver->leaveRoad() == LeaveRoad::StartMenu) {
        goToStartMenu();
        return;
    }
    setGameState(MatchState::Leaving);
    leaveRoom();
}

void GamePlay::pauseLayerHomeBtn(engine::Button*) {
    // Tests the layer and not gameState, so the button works over whichever state lies beneath it.
    if (waitingLayer == nullptr || !waitingLayer->isVisible()) return;
    controller->playSFX(scenewidgets::kPressSound);
    controller->isOnline = true;
    setGameState(MatchState::Leaving);
    leaveRoom();
}

void GamePlay::loadingHomeBtnCallBack(engine::Button*) {
    if (gameState != MatchState::Leaving) return;
    goToStartMenu();
}

void GamePlay::goToStartMenu() {
    if (isReplay()) return leaveReplay();
    // Listeners go before the scene is replaced, so that none calls back into a match being left.
    removeAllListener();
    controller->createScene(1, 0);
}

// Steps back one level: chat and profile close to the game, the game raises the quit question, and
// the question closes again. Leaving and RematchPending ignore the key, as does Result outside a
// replay, and a visible waiting layer swallows it.
void GamePlay::onBackKey() {
    if (waitingLayer != nullptr && waitingLayer->isVisible()) return;
    if (isReplay() && (gameState == MatchState::Playing || gameState == MatchState::Result))
        return leaveReplay();
    switch (gameState) {
        case MatchState::Chat:
        case MatchState::Profile:
            setGameState(MatchState::Playing);
            break;
        case MatchState::Playing:
            setGameState(MatchState::QuitQuestion);
            break;
        case MatchState::QuitQuestion:
            // gameOver is set while the result is still waiting out its delay, so the question
            // then closes to the result and not to a finished board.
            setGameState(gameOver ? MatchState::Result : MatchState::Playing);
            break;
        default:
            break;
    }
}

std::string GamePlay::seatDisplayName(int seat) const {
    if (!controller->seatName[seat].empty()) return controller->seatName[seat];
    // Seats count from 0 and players from 1, so an unnamed seat 2 reads "Player 3".
    return "Player " + std::to_string(seat + 1);
}
