// Moves: a dot's walk square by square, the capture it makes and its arrival home.
#include "app/GameController.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "match/GamePlay.h"
#include "match/MatchArt.h"
#include "match/MatchDriver.h"
#include "match/Player.h"
#include "match/ScheduleKeys.h"
#include "rules/StackLayout.h"
#include "rules/Turns.h"

namespace {

// Times in double: the scheduler compares them with the clock exactly.
constexpr double kStepInterval = 0.18;
// A step starts 0.01 s into its 0.18 s slot and moves for 0.15 s, so it ends at 0.16 s, before the
// next one begins.
constexpr double kStepStart = 0.01;
constexpr double kStepSeconds = 0.15;
// Shrinking and growing back take 0.14 s together, which fits inside the 0.15 s of a step.
constexpr float kSquashSeconds = 0.07f;
constexpr float kSquashScale = 0.75f;
constexpr double kTrailStart = 0.02;
constexpr float kTrailSeconds = 0.2f;
constexpr double kRelayoutAfterWalk = 0.1;
constexpr double kNextTurnAfterWalk = 0.3;
constexpr double kComputerRollAfterWalk = 0.45;
constexpr double kCaptureDelayFromYard = 0.01;
constexpr double kCapturePerStep = 0.15;
constexpr double kCaptureSlideDelay = 0.15;
constexpr float kCelebrationFrameSeconds = 0.1f;
constexpr int kTrailZ = 1;
constexpr int kCelebrationZ = 2;

}  // namespace

// For a move that leaves the turn alone: the positions change at once through applyMove, and the
// animation then follows the outcome.
void GamePlay::playerDotWalkSteps(int dot, int seat, int value) {
    const bool turnIsComputer = driver->computerPlays(match.turn);
    const rules::MoveOutcome outcome = rules::applyMove(match.positions, seat, dot, value);
    carryOutMove(outcome, value, turnIsComputer);
}

// Both a tapped dot and the computer's delayed pick end here. The mover is lastRoller, since the
// evaluation may already have given match.turn to another seat.
void GamePlay::touchPlayer(int dot) {
    const int seat = match.lastRoller;
    if (seat < 0 || dot < 0 || dot >= rules::kDotsPerSeat) return;
    players[seat]->hideDotHint();
    awaitingChoice = false;
    players[seat]->dots[dot].sprite->setScale(kOnBoardScale);
    if (!driver->moveDecidesTurn()) {
        playerDotWalkSteps(dot, seat, diceValue);
        return;
    }
    // Read into a local first: playChosenMove settles the turn, and C++ does not fix the order in
    // which the arguments of one call are evaluated.
    const bool turnIsComputer = driver->computerPlays(match.turn);
    carryOutMove(rules::playChosenMove(match, dot, diceValue), diceValue, turnIsComputer);
}

void GamePlay::carryOutMove(const rules::MoveOutcome& outcome, int value, bool turnIsComputer) {
    // An illegal outcome shows nothing and books no next turn.
    if (!outcome.legal) return;
    // The captured dot waits for the walker. With a roll of 4 the walk ends at 0.18 * 3 + 0.16 =
    // 0.70 s and the slide starts at 0.60 + 0.15 = 0.75 s.
    const double captureDelay =
        outcome.from == rules::kYard ? kCaptureDelayFromYard : kCapturePerStep * value;
    animateWalk(outcome, value, turnIsComputer);
    if (outcome.captured.any()) {
        Player& captured = *players[outcome.captured.seat];
        const auto slideStarts = static_cast<float>(captureDelay + kCaptureSlideDelay);
        captured.playerDotGoToHome(outcome.captured.dot, slideStarts);
        // Sounds as the dot starts back for its yard.
        captured.dots[outcome.captured.dot].sprite->runAction(engine::Sequence::create(
            engine::DelayTime::create(slideStarts),
            engine::CallFunc::create([this] { controller->playSFX(kCaptureSound); })));
    }
}

// Shows a move the rules have already made. Every step is queued now as its own delayed action on
// the sprite, and walkEnd, the time the last one finishes, sets the timers for the re-layout and
// the next turn.
void GamePlay::animateWalk(const rules::MoveOutcome& outcome, int value, bool turnIsComputer) {
    const int seat = outcome.seat;
    const int dot = outcome.dot;
    Player& player = *players[seat];
    engine::Sprite* sprite = player.dots[dot].sprite;

    double walkEnd = 0;
    // Leaving the yard is a single slide to the start square whatever the roll, done at 0.16 s.
    if (outcome.from == rules::kYard) {
        const int start = outcome.to();
        sprite->setLocalZOrder(trackZ[start]);
        sprite->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(kStepStart)),
            engine::CallFunc::create([this, seat] { playWalkSfx(seat); }),
            engine::MoveTo::create(static_cast<float>(kStepSeconds), trackPoints[start])));
        walkEnd = kStepStart + kStepSeconds;
    } else {
        int left = outcome.from;
        for (int i = 0; i < outcome.path.count; ++i) {
            const int pos = outcome.path.steps[i];
            // Steps begin at 0.01, 0.19 and 0.37 s, so a walk of three ends at 0.52 s.
            const double begins = kStepInterval * i + kStepStart;
            const bool onTrack = pos < rules::kTrackSquares;
            // Index into the home column's points; it is negative while pos is on the track, so it
            // is used only when onTrack is false.
            const int k = pos - rules::kHomeColumnFirst;
            const engine::Vec2 point = onTrack ? trackPoints[pos] : player.homePoints[k];
            const int z = onTrack ? trackZ[pos] : rules::homePointZ(seat, k);
            // The trail appears on the square being left, but the test is on the square entered:
            // the step into the home column leaves none.
            if (onTrack)
                playerWalkParticle(seat, static_cast<float>(kStepInterval * i + kTrailStart),
                                   trackPoints[left]);
            sprite->runAction(engine::Sequence::create(
                engine::DelayTime::create(static_cast<float>(begins)),
                engine::CallFunc::create([this, sprite, seat, z] {
                    // The depth changes as the step begins, not when it is queued; otherwise the
                    // dot would take its last square's depth before setting off.
                    sprite->setLocalZOrder(z);
                    playWalkSfx(seat);
                }),
                engine::Spawn::create(
                    engine::MoveTo::create(static_cast<float>(kStepSeconds), point),
                    engine::Sequence::create(
                        engine::ScaleTo::create(kSquashSeconds, kSquashScale),
                        engine::ScaleTo::create(kSquashSeconds, kOnBoardScale)))));
            left = pos;
            walkEnd = begins + kStepSeconds;
        }
    }

    // The walker is left out of the first re-layout (it is moving); the second places it.
    // Both timers sit on the board layer so that the end of a match, which clears the
    // scene's own timers, still lets the last dot arrive home.
    setPlayerTilesPos();
    boardLayer->scheduleOnce(
        "setPlayerTilesPos", [this](float) { setPlayerTilesPos(); }, walkEnd + kRelayoutAfterWalk);
    // Booked for every move, as setDotAtDestination returns unless the dot is home. Seat and dot
    // are part of the key, so two dots' arrivals do not share a timer. A roll of 3 gives 0.54 s,
    // just after the walk's end at 0.52 s.
    boardLayer->scheduleOnce(
        "setDotAtDestination" + std::to_string(seat) + std::to_string(dot),
        [this, seat, dot](float) { setDotAtDestination(seat, dot); }, kStepInterval * value);

    // A win books no further turn; the two board timers above are already set and still run.
    if (outcome.won) {
        onMatchWon(seat, value);
        return;
    }
    // Earlier bookings go first so that none starts the turn during this walk. After three steps
    // the next turn is shown at 0.52 + 0.3 = 0.82 s.
    unschedule(schedulekeys::kSetDiceColor);
    unschedule(schedulekeys::kStartDiceTouch);
    scheduleOnce(
        schedulekeys::kSetDiceColor, [this](float dt) { setDiceColor(dt); },
        walkEnd + kNextTurnAfterWalk);
    scheduleOnce(
        schedulekeys::kStartDiceTouch, [this](float dt) { startDiceTouch(dt); },
        walkEnd + kNextTurnAfterWalk);
    // Due 0.15 s after setDiceColor, which replaces it if the computer is to play. If a person is,
    // aiPlayerPlay finds that out and returns.
    if (turnIsComputer)
        scheduleOnce(
            schedulekeys::kAiPlayerPlay, [this](float dt) { aiPlayerPlay(dt); },
            walkEnd + kComputerRollAfterWalk);
}

void GamePlay::playWalkSfx(int) { controller->playSFX("sfx_player_walk.mp3"); }

void GamePlay::playerWalkParticle(int seat, float delay, engine::Vec2 point) {
    auto particle = match::makeSprite("particle" + std::to_string(seat) + ".png");
    particle->setPosition(point);
    particle->setVisible(false);
    // The board layer takes ownership, and the trail removes itself 0.2 s after it appears, so the
    // raw pointer is used only here.
    engine::Sprite* trail = boardLayer->addChild(std::move(particle), kTrailZ);
    trail->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::Show::create(),
        engine::DelayTime::create(kTrailSeconds), engine::RemoveSelf::create()));
}

// Settles a dot that has reached home. homeCount is read before it goes up, so the first arrival
// gets the offset for 0, and the falling homeZ puts each later dot beneath the earlier ones.
void GamePlay::setDotAtDestination(int seat, int dot) {
    Player& player = *players[seat];
    Player::playerDot& arriving = player.dots[dot];
    if (arriving.pos != rules::kHome) return;
    const rules::Point shift = rules::homeArrivalOffset(seat, player.homeCount);
    // A step or squash still running would otherwise move or rescale the dot after it is placed.
    arriving.sprite->stopAllActions();
    arriving.sprite->setLocalZOrder(player.homeZ);
    arriving.sprite->setScale(rules::kHomeScale);
    const engine::Vec2 home = player.homePoints[rules::kHomePoints - 1];
    arriving.sprite->setPosition(home.x + shift.x, home.y + shift.y);
    ++player.homeCount;
    --player.homeZ;
    controller->playSFX(kDotHomeSound);

    // Starts as an empty sprite that gets its pictures from the animation: ten frames of 0.1 s,
    // then it removes itself.
    auto celebration = engine::Sprite::create();
    celebration->setPosition(match::screenPoint(rules::kBoardCentreOffset));
    engine::Sprite* shown = addChild(std::move(celebration), kCelebrationZ);
    shown->runAction(
        engine::Sequence::create(engine::Animate::create(match::makeAnimation(
                                     "homeParticle%d.png", 1, 10, kCelebrationFrameSeconds)),
                                 engine::RemoveSelf::create()));
}
