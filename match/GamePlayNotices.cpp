// What the match tells the player: the rolls left to a seat with every dot in the yard, the
// result's headline for the local player with a little celebration for a win, who asked for a
// rematch, who left, and the quit question before the window closes on a paid match.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameController.h"
#include "app/RunningMatch.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "match/GamePlay.h"
#include "match/MatchArt.h"
#include "match/MatchDriver.h"
#include "match/Player.h"
#include "rules/MatchState.h"

namespace {

constexpr int kCelebrationCoins = 12;
constexpr int kCelebrationTag = 0x5e1e;
constexpr engine::Color4B kWonColour{255, 214, 64, 255};
constexpr engine::Color4B kLostColour{235, 235, 235, 255};

// "A", "A and B", "A, B and C".
std::string nameList(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The separator goes in front of a name, so one name has none. With three names, i = 1
        // adds a comma and i = 2, the last, adds "and".
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

}  // namespace

// A negative answer means there is no seat to speak for, and showResultNotes then hides the
// headline.
int GamePlay::headlineSeat() const { return driver->headlineSeat(controller->noOfColorSelected); }

// Creates the label on first use and keeps it in the caller's slot. Later calls return the same
// label and ignore the name, size and height. The result layer owns it; the slot only points to
// it.
engine::Label* GamePlay::resultNote(engine::Label*& slot, const char* name, float size,
                                    float aboveCentre) {
    if (slot != nullptr) return slot;
    const engine::Vec2 centre = match::windowCentre();
    auto label = scenewidgets::makeOutlinedLabel("", size, {560, 0});
    label->setPosition(centre.x, centre.y + aboveCentre);
    label->setName(name);
    slot = resultLayer->addChild(std::move(label), 2);
    return slot;
}

// Prepares the result layer for a match just ended. The labels outlive one result, so the old
// replies, text, colour, scale and running pop are reset before the new headline is shown.
void GamePlay::showResultNotes() {
    dropRunningMatchMark();
    rematchAsked = {};
    resultNote(rematchNote, "rematchNote", 28, -205)->setString("");
    engine::Label* headline = resultNote(resultHeadline, "resultHeadline", 56, 305);
    headline->stopAllActions();
    resultLayer->stopAllActionsByTag(kCelebrationTag);
    const int seat = headlineSeat();
    // Both the local seat and the winner must be known; a negative value for either leaves the
    // headline hidden.
    headline->setVisible(seat >= 0 && winnerSeat >= 0);
    if (!headline->isVisible()) return;
    const bool won = winnerSeat == seat;
    headline->setString(won ? kWonHeadline : kLostHeadline);
    headline->setTextColor(won ? kWonColour : kLostColour);
    headline->setScale(1);
    if (!won) return;
    // A pop of the headline and a ring of coins flying out from behind it.
    headline->setScale(0.2f);
    // The headline grows past its size in 0.25 s and settles back to 1 in 0.15 s.
    headline->runAction(engine::Sequence::create(engine::ScaleTo::create(0.25f, 1.25f),
                                                 engine::ScaleTo::create(0.15f, 1.0f)));
    const engine::Vec2 from = headline->getPosition();
    for (int i = 0; i < kCelebrationCoins; ++i) {
        // Twelve coins stand 30 degrees apart. Their targets form a flat ellipse shifted 60 down:
        // i = 3 flies 100 up and i = 9 flies 220 down.
        const float angle = 2 * 3.14159265f * static_cast<float>(i) / kCelebrationCoins;
        auto coin = match::makeSprite("single_coin.png");
        coin->setPosition(from);
        coin->setScale(0.7f);
        coin->setName("celebrationCoin");
        const engine::Vec2 away{std::cos(angle) * 260, std::sin(angle) * 160 - 60};
        // Flight, fade and turn share the same 1.2 s, so the coin is invisible when RemoveSelf
        // takes it off the layer.
        auto burst = engine::Sequence::create(
            engine::Spawn::create(engine::MoveBy::create(1.2f, away), engine::FadeOut::create(1.2f),
                                  engine::RotateBy::create(1.2f, 360)),
            engine::RemoveSelf::create());
        burst->setTag(kCelebrationTag);
        resultLayer->addChild(std::move(coin), 1)->runAction(std::move(burst));
    }
}

// Records one seat's answer, counted from 0, and rebuilds the whole note from all the answers. A
// later false puts the seat back among those not asking.
void GamePlay::noteRematchReply(int seat, bool wants) {
    if (seat < 0 || seat >= 4) return;
    rematchAsked[static_cast<std::size_t>(seat)] = wants;
    std::vector<std::string> waitingFor;
    std::vector<std::string> asking;
    for (int other = 0; other < 4; ++other) {
        // The local player and empty seats are never named, so nobody waits for a seat without a
        // player.
        if (other == localSeat || !controller->noOfColorSelected[other]) continue;
        const std::string& name = nameLabels[other]->getString();
        (rematchAsked[static_cast<std::size_t>(other)] ? asking : waitingFor).push_back(name);
    }
    std::string text;
    // Once the local player has asked, the note names those yet to agree: with A and B opposite,
    // A's yes shortens "waiting for A and B" to "waiting for B". When nobody is left, the text is
    // empty.
    if (rematchAsked[static_cast<std::size_t>(localSeat)]) {
        if (!waitingFor.empty()) text = "waiting for " + nameList(waitingFor);
    } else if (!asking.empty()) {
        text = nameList(asking) + (asking.size() == 1 ? " wants a rematch" : " want a rematch");
    }
    resultNote(rematchNote, "rematchNote", 28, -205)->setString(text);
}

void GamePlay::noteLeaver(int seat, const std::string& name) {
    if (seat < 0 || seat >= 4 || name.empty()) return;
    const std::string text = name + " left the match";
    // A reference to the slot, so the label made below is remembered and a second leaver from this
    // seat reuses it.
    engine::Label*& note = leaverNotes[static_cast<std::size_t>(seat)];
    if (note == nullptr) {
        auto label = scenewidgets::makeOutlinedLabel("", 22);
        // Taking over the name label's anchor keeps the note aligned with the name it sits 30
        // below.
        label->setAnchorPoint(nameLabels[seat]->getAnchorPoint());
        const engine::Vec2 at = nameLabels[seat]->getPosition();
        label->setPosition(at.x, at.y - 30);
        label->setName("leftNote" + std::to_string(seat));
        note = boardLayer->addChild(std::move(label), kLeaverNoteZ);
    }
    note->setString(text);
    note->setVisible(true);
    // On the result screen the seats are covered: the note goes under its buttons too.
    if (gameState == MatchState::Result)
        resultNote(rematchNote, "rematchNote", 28, -205)->setString(text);
}

// Hides every seat's note first, so each early return below leaves none on the board.
void GamePlay::showTriesLeft() {
    for (engine::Label* note : triesNotes)
        if (note != nullptr) note->setVisible(false);
    const int seat = match.turn;
    if (seat < 0 || seat >= 4 || gameOver) return;
    // Only the device that evaluates the seat's rolls knows its count; online that is the own
    // seat once its die may roll.
    const bool dieReady =
        diceState == DiceState::Ready && (waitingLayer == nullptr || !waitingLayer->isVisible());
    if (!driver->knowsTriesLeft(seat, dieReady)) return;
    // One dot outside the yard is enough to show no count.
    for (int dot = 0; dot < rules::kDotsPerSeat; ++dot)
        if (match.positions[seat][dot] != rules::kYard) return;
    // The roll about to be made is not in triesLeft, hence the + 1: a stored 1 reads "2 tries
    // left" and 0 reads "1 try left". If another seat rolled last, the stored count is not this
    // seat's and the full allowance is used.
    const int rolls = (match.lastRoller == seat ? match.triesLeft : rules::kTriesFromEmptyYard) + 1;
    engine::Label*& note = triesNotes[static_cast<std::size_t>(seat)];
    engine::Sprite* die = players[seat]->dice;
    if (note == nullptr) {
        auto label = scenewidgets::makeOutlinedLabel("", 22);
        const engine::Vec2 at = die->getPosition();
        label->setPosition(at.x, at.y - 52);
        label->setName("triesNote" + std::to_string(seat));
        // Added to the die's own parent, because the position above was taken in that parent's
        // coordinates.
        note = die->getParent()->addChild(std::move(label), die->getLocalZOrder());
    }
    note->setString(rolls == 1 ? "1 try left" : std::to_string(rolls) + " tries left");
    note->setVisible(true);
}

void GamePlay::hideTriesLeft() {
    for (engine::Label* note : triesNotes)
        if (note != nullptr) note->setVisible(false);
}

// Returns true when the match takes the close request over, and false when there is nothing to
// ask: no coins at stake, the match over, a reconnection under way or the waiting layer showing.
bool GamePlay::askBeforeClosing() {
    const bool paid = driver->playsForCoins();
    if (!paid || gameOver || reconnecting || waitingLayer == nullptr || waitingLayer->isVisible())
        return false;
    // The question is already open, so it is not raised again; only the flag is set, and leaving
    // will then close the window as well.
    if (gameState == MatchState::QuitQuestion) {
        closeAfterLeaving = true;
        return true;
    }
    if (gameState != MatchState::Playing && gameState != MatchState::Chat &&
        gameState != MatchState::Profile)
        return false;
    // The own-leave handler in createAllListener reads this flag to decide whether to end the
    // program once the room is left.
    closeAfterLeaving = true;
    closeCallback();
    return true;
}

std::string GamePlay::emptySlotName() const {
    return controller->isPrivateRoom ? "Player" : "Searching...";
}

// Marks at once and then repeats, so the mark does not have to wait for the timer's first
// interval.
void GamePlay::keepRunningMatchMark() {
    runningmatch::mark(*controller, true);
    schedule(
        "runningMatchMark", [this](float) { runningmatch::mark(*controller, true); },
        runningmatch::kMarkEverySeconds);
}

void GamePlay::dropRunningMatchMark() {
    // The timer stops first, or its next tick would set the mark again.
    unschedule("runningMatchMark");
    runningmatch::mark(*controller, false);
}
