// Coming back after the connection to the server was lost in a running online match: the
// match stays on screen under a notice while the client reconnects with a growing pause and
// signs up again; the server then hands back its seat and the referee's board, which the
// scene adopts whatever it had drawn. Other players' seats show when they are away.
#include <algorithm>
#include <cmath>

#include "app/DisplayName.h"
#include "app/GameController.h"
#include "app/RunningMatch.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ProgressRing.h"
#include "match/GamePlay.h"
#include "match/MatchArt.h"
#include "match/MatchDriver.h"
#include "match/Player.h"
#include "match/ScheduleKeys.h"
#include "online/JsonMember.h"
#include "online/SEngineIO.h"
#include "rules/BoardGeometry.h"
#include "rules/StackLayout.h"
#include "rules/Turns.h"

namespace {

SEngineIO& io() { return *SEngineIO::getInstance(); }

constexpr float kFirstPause = 1.0f;  // seconds before the first attempt; doubles each time
constexpr float kLongestPause = 8.0f;
// Past this the server has given the seat away: its grace is 60 s by default.
constexpr float kReconnectBudget = 60.0f;
// After the sign-up the seat comes back at once; without it the grace has passed.
constexpr float kRejoinWait = 5.0f;
constexpr std::size_t kNameCharacters = 9;
// The notice veils the whole match: above the pot that flies in at the start (60 and 61).
constexpr int kReconnectZ = 70;

// The match ends because the server is gone: the start menu must say so rather than look like
// an ordinary way home, unless it is about to tell of a sign-in elsewhere.
void noticeLostServer(GameController& settings) {
    if (!settings.getBoolForKey("isLoginAlert", false)) settings.setBoolForKey("isError", true);
}

}  // namespace

bool GamePlay::mayRejoin() const {
    if (!driver->rejoinsLostConnection()) return false;
    if (waitingLayer != nullptr && waitingLayer->isVisible()) return false;
    return gameState == MatchState::Playing || gameState == MatchState::Chat ||
           gameState == MatchState::Profile || gameState == MatchState::QuitQuestion;
}

void GamePlay::onConnectionLost() {
    if (reconnecting) return scheduleReconnect();
    if (!mayRejoin()) {
        noticeLostServer(*controller);
        return goToStartMenu();
    }
    reconnecting = true;
    reconnectTries = 0;
    reconnectSpent = 0;
    if (gameState != MatchState::Playing) setGameState(MatchState::Playing);
    // Nothing moves until the server says where the match stands.
    unschedule(schedulekeys::kTimeOut);
    unschedule(schedulekeys::kChangeTimerColor);
    unschedule(schedulekeys::kStartDiceTouch);
    unschedule(schedulekeys::kDisplayDice);
    diceState = DiceState::Idle;
    awaitingChoice = false;
    for (auto& player : players) player->hideDotHint();
    for (engine::ProgressRing* ring : timerRings) ring->stopAllActions();
    showReconnectNotice(true);
    // However the attempts go, the seat is given away once the grace has passed.
    scheduleOnce(
        "reconnectDeadline", [this](float) { giveUpReconnecting(); },
        kReconnectBudget + kRejoinWait);
    scheduleReconnect();
}

void GamePlay::scheduleReconnect() {
    const float pause =
        std::min(kLongestPause, kFirstPause * std::pow(2.0f, static_cast<float>(reconnectTries)));
    if (reconnectSpent + pause > kReconnectBudget) return giveUpReconnecting();
    reconnectSpent += pause;
    ++reconnectTries;
    scheduleOnce(
        "reconnectAttempt", [this](float) { reconnectAttempt(); }, pause);
}

void GamePlay::reconnectAttempt() {
    if (!reconnecting) return;
    io().onSignupDone = [this](int err, const SEngineIO::Document&) {
        if (!reconnecting) return;
        io().onSignupDone = nullptr;
        if (err != 0) return giveUpReconnecting();
        scheduleOnce(
            "rejoinMissing", [this](float) { giveUpReconnecting(); }, kRejoinWait);
    };
    if (!io().reconnect()) scheduleReconnect();
}

void GamePlay::giveUpReconnecting() {
    reconnecting = false;
    unschedule("reconnectAttempt");
    unschedule("rejoinMissing");
    unschedule("reconnectDeadline");
    io().onSignupDone = nullptr;
    noticeLostServer(*controller);
    // A paid match the server stopped during is refunded: the lobby says so when it sees it.
    if (driver->playsForCoins() && controller->matchFee > 0)
        runningmatch::rememberLostMatch(*controller, controller->matchFee, controller->coins);
    goToStartMenu();
}

void GamePlay::onRejoinMatch(int err, const rapidjson::Value& document) {
    const rapidjson::Value* data = online::findMember(document, "data");
    if (err != 0 || data == nullptr || !data->IsObject()) return;
    if (online::intMember(*data, "gs").value_or(0) != 1) {
        if (reconnecting) giveUpReconnecting();
        return;
    }
    const rapidjson::Value* seats = online::findMember(*data, "seats");
    if (seats == nullptr || !seats->IsArray() || seats->Size() != rules::kSeats) return;
    reconnecting = false;
    unschedule("reconnectAttempt");
    unschedule("rejoinMissing");
    unschedule("reconnectDeadline");
    showReconnectNotice(false);
    adoptServerBoard(*data, *seats);
}

void GamePlay::resumeHeldRejoin() {
    SEngineIO::Document held;
    if (!io().takeHeldRejoin(held)) return;
    // No lobby loaded the account on this road (the own record was asked for at the start).
    accountFromRecord = true;
    // The match began before this scene: no waiting room and no fee to take, only the seats
    // as the server's snapshot has them.
    cancelWaitingTimers();
    waitingLayer->setVisible(false);
    homeButton->setEnabled(true);
    matchStarting = true;
    const SEngineIO::Seats& seats = io().seatList();
    const std::string& own = io().getUserID();
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        const auto k = static_cast<std::size_t>(seat);
        const bool seated = k < seats.size() && !seats[k].userID.empty();
        showSeatOnBoard(seat, seated);
        if (!seated) continue;
        writeSeatName(seat, cutName(seats[k].userName, kNameCharacters, ".."));
        if (!seats[k].computerPicture.empty()) {
            showComputerSeat(seats[k]);
        } else if (seats[k].userID != own) {
            io().getUserInfo(seats[k].userID);
        }
    }
    roomPlayers = seatedUserCount();
    onRejoinMatch(0, held);
    keepRunningMatchMark();
}

void GamePlay::adoptServerBoard(const rapidjson::Value& data, const rapidjson::Value& seats) {
    rules::MatchState state = match;
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        const rapidjson::Value& entry = seats[static_cast<rapidjson::SizeType>(seat)];
        if (!entry.IsObject()) return;
        state.inPlay[seat] = online::intMember(entry, "inPlay").value_or(0) != 0;
        const rapidjson::Value* dots = online::findMember(entry, "dots");
        if (dots == nullptr || !dots->IsArray() || dots->Size() != rules::kDotsPerSeat) return;
        for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) {
            const rapidjson::Value& code = (*dots)[static_cast<rapidjson::SizeType>(dot)];
            if (!code.IsInt() || !rules::isValidPosition(code.GetInt())) return;
            state.positions[seat][dot] = code.GetInt();
        }
    }
    const int turn = online::intMember(data, "turn").value_or(0) - 1;
    if (turn < 0 || turn >= rules::kSeats) return;
    state.turn = turn;
    state.lastRoller = std::clamp(online::intMember(data, "lastRoller").value_or(0) - 1, -1, 3);
    state.sixCount = online::intMember(data, "sixCount").value_or(0);
    state.triesLeft = online::intMember(data, "triesLeft").value_or(rules::kTriesFromEmptyYard);
    // `match` is written in place: the players' dots refer to its entries.
    match.positions = state.positions;
    match.inPlay = state.inPlay;
    match.turn = state.turn;
    match.lastRoller = state.lastRoller;
    match.sixCount = state.sixCount;
    match.triesLeft = state.triesLeft;
    localSeat = driver->ownSeat(localSeat);

    for (int seat = 0; seat < rules::kSeats; ++seat) {
        Player& player = *players[seat];
        player.stopAllPlayerActions();
        player.hideDotHint();
        player.homeCount = 0;
        player.homeZ = 4;
        for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) placeDot(seat, dot);
        const rapidjson::Value& entry = seats[static_cast<rapidjson::SizeType>(seat)];
        if (!online::stringMember(entry, "id").empty())
            showSeatAway(seat, online::intMember(entry, "away").value_or(0) != 0);
    }
    diceValue = -1;
    diceState = DiceState::Idle;
    awaitingChoice = false;
    turnAnnouncement(online::doubleMember(data, "rt").value_or(0));

    const std::string phase = online::stringMember(data, "phase");
    const int number = online::intMember(data, "dice").value_or(0);
    if (phase == "roll" || number < 1 || number > 6) return;
    diceValue = number;
    setDiceValue(turn, number);
    if (turn != localSeat) return;  // the other device finishes its roll
    unschedule(schedulekeys::kStartDiceTouch);
    if (phase == "evaluate") {
        // This device rolled before the connection went: the evaluation is still due.
        diceState = DiceState::Rolling;
        updateDice(0);
    } else {
        diceStopCall(turn);  // the choice is offered again
    }
}

void GamePlay::placeDot(int seat, int dot) {
    Player::playerDot& d = players[seat]->dots[dot];
    d.sprite->stopAllActions();
    d.sprite->setScale(kOnBoardScale);
    if (d.pos == rules::kYard) {
        d.sprite->setPosition(d.yardPos);
        d.sprite->setScale(1.0f);
    } else if (d.pos == rules::kHome) {
        Player& player = *players[seat];
        const rules::Point shift = rules::homeArrivalOffset(seat, player.homeCount);
        const engine::Vec2 home = player.homePoints[rules::kHomePoints - 1];
        d.sprite->setLocalZOrder(player.homeZ);
        d.sprite->setScale(rules::kHomeScale);
        d.sprite->setPosition(home.x + shift.x, home.y + shift.y);
        ++player.homeCount;
        --player.homeZ;
    } else {
        d.sprite->setPosition(match::screenPoint(rules::positionPoint(seat, dot, d.pos)));
        if (d.pos >= 0 && d.pos < static_cast<int>(trackZ.size()))
            d.sprite->setLocalZOrder(trackZ[static_cast<std::size_t>(d.pos)]);
    }
}

void GamePlay::onSeatAway(int err, int seatNo, const std::string&, bool away) {
    if (err != 0 || seatNo < 1 || seatNo > rules::kSeats) return;
    showSeatAway(seatNo - 1, away);
}

void GamePlay::showSeatAway(int seat, bool away) {
    if (seat == localSeat) away = false;
    if (awayLabels[seat] == nullptr) {
        if (!away) return;
        auto label = scenewidgets::makeOutlinedLabel(kAwayText, 26);
        const engine::Vec2 at = nameLabels[seat]->getPosition();
        label->setPosition(at.x, at.y - 34);
        label->setName("away" + std::to_string(seat));
        awayLabels[seat] = nameLabels[seat]->getParent()->addChild(std::move(label), 30);
    }
    awayLabels[seat]->setVisible(away);
    if (avatars[seat] != nullptr) avatars[seat]->setOpacity(away ? 150 : 255);
}

void GamePlay::showReconnectNotice(bool shown) {
    if (reconnectLayer == nullptr) {
        reconnectLayer = addOverlay(kReconnectZ, 150);
        const engine::Vec2 centre = match::windowCentre();
        auto text = scenewidgets::makeOutlinedLabel(kReconnectingText, 40);
        text->setPosition(centre.x, centre.y + 60);
        text->setName("reconnecting");
        reconnectLayer->addChild(std::move(text));
        engine::Menu* menu = reconnectLayer->addChild(engine::Menu::create(), 1);
        scenewidgets::addButton(
            *menu, "Home_Button1.png", {centre.x, centre.y - 90}, 150,
            [this](engine::Button*) {
                controller->playSFX(scenewidgets::kPressSound);
                giveUpReconnecting();
            },
            "reconnectGiveUp");
    }
    reconnectLayer->setVisible(shown);
}
