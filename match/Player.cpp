/*
 * Builds and animates what one seat shows on the board. The constructor creates the sprites, hands
 * them to the layer and keeps plain pointers to them, so these are good only while the layer holds
 * the sprites. The other methods then show, hide, pulse or move those sprites. A dot's position
 * code is shared with the rules state through a reference, so a write on either side is seen by
 * both.
 */
#include "match/Player.h"

#include "engine/action/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "match/MatchArt.h"
#include "rules/StackLayout.h"

namespace {

constexpr int kHighlightZ = 2;
constexpr int kDiceZ = 4;
constexpr int kHandZ = 5;
constexpr float kDiceScale = 0.8f;
constexpr float kOnBoardScale = 0.8f;
constexpr float kHandBob = 30;
constexpr float kHandBobSeconds = 0.3f;
constexpr float kHintTurnSeconds = 2.0f;
constexpr float kPulseSeconds = 0.5f;
constexpr float kGoHomeSeconds = 0.5f;

}  // namespace

Player::Player(int seatNumber, engine::Node* boardLayer, rules::SeatDots& positions)
    : layer(boardLayer), seat(seatNumber) {
    const rules::SeatPoints points = rules::seatPoints(seat);

    auto highlightSprite = match::makeSprite("userBox_highlight.png");
    highlightSprite->setPosition(match::screenPoint(points.highlight));
    highlightSprite->setOpacity(0);
    // The corner of the highlight faces the board.
    highlightSprite->setFlippedY(seat == 0 || seat == 1);
    // Together the two flips give each seat its own corner: seat 0 is flipped vertically, 1 both
    // ways, 2 horizontally and 3 not at all.
    highlightSprite->setFlippedX(seat == 1 || seat == 2);
    highlight = layer->addChild(std::move(highlightSprite), kHighlightZ);

    auto diceSprite = match::makeSprite("dice_rnd_6.png");
    diceSprite->setPosition(match::screenPoint(points.die));
    diceSprite->setScale(kDiceScale);
    const rules::Rgb tint = rules::diceTint(seat);
    diceSprite->setColor({tint.r, tint.g, tint.b});
    diceSprite->setVisible(false);
    diceSprite->setName("dice" + std::to_string(seat));
    dice = layer->addChild(std::move(diceSprite), kDiceZ);

    auto handSprite = match::makeSprite("handImg.png");
    handSprite->setPosition(match::screenPoint(points.hand));
    handSprite->setFlippedX(points.handMirrored);
    handSprite->setVisible(false);
    // The two moves cancel out, so the hand ends each 0.6 s cycle where it began. The loop starts
    // while the hand is hidden, so showing it takes no more than making it visible.
    handSprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(kHandBobSeconds, {kHandBob, 0}),
                                 engine::MoveBy::create(kHandBobSeconds, {-kHandBob, 0}))));
    hand = layer->addChild(std::move(handSprite), kHandZ);

    // homePoints has six entries, so kHomePoints must not go above that.
    for (int k = 0; k < rules::kHomePoints; ++k)
        homePoints[k] = match::screenPoint(rules::homePoint(seat, k));

    dots.reserve(rules::kDotsPerSeat);
    for (int d = 0; d < rules::kDotsPerSeat; ++d) {
        // Creating a player also resets the seat in the rules state: whatever codes were there are
        // overwritten with the yard.
        positions[d] = rules::kYard;
        const engine::Vec2 yard = match::screenPoint(rules::yardSpot(seat, d));

        auto dotSprite = match::makeSprite(rules::dotPicture(seat));
        dotSprite->setAnchorPoint({0.5f, 0.2f});
        dotSprite->setPosition(yard);
        dotSprite->setScale(rules::kYardScale);
        dotSprite->setName("dot" + std::to_string(seat) + std::to_string(d));

        auto ring = match::makeSprite("whiteDot.png");
        // The ring is placed in the dot's own coordinates, so as its child it follows every move
        // and scaling of the dot.
        ring->setPosition(dotSprite->getContentSize().width / 2, 20);
        ring->setVisible(false);
        ring->runAction(
            engine::RepeatForever::create(engine::RotateBy::create(kHintTurnSeconds, 360)));
        // The ring has to be attached before the dot is moved into the layer below, since
        // dotSprite is empty after that.
        engine::Sprite* hintSprite = dotSprite->addChild(std::move(ring), -1);

        engine::Sprite* placed = layer->addChild(std::move(dotSprite), rules::kYardZ);
        // The third value binds the reference to the rules entry rather than copying it. Because
        // of that reference a playerDot cannot be assigned, so the vector can grow but not be
        // sorted or erased from.
        dots.push_back({placed, hintSprite, positions[d], yard});
    }
}

void Player::playerSetVisible(bool visible) {
    for (auto& dot : dots) dot.sprite->setVisible(visible);
}

// Any earlier pulse is stopped first, so repeated calls do not stack two fades on one sprite.
void Player::showTurnUserAnimation() {
    highlight->stopAllActions();
    highlight->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeIn::create(kPulseSeconds), engine::FadeOut::create(kPulseSeconds))));
}

void Player::hideTurnUserAnimation() {
    highlight->stopAllActions();
    // Stopping can catch the fade halfway, so the opacity is set back to 0 by hand.
    highlight->setOpacity(0);
}

void Player::showDotHint(int dot) {
    if (dot < 0 || dot >= static_cast<int>(dots.size())) return;
    dots[dot].hint->setVisible(true);
    // A dot in the yard keeps its yard scale; only one out on the board is set to 0.8.
    if (dots[dot].pos != rules::kYard) dots[dot].sprite->setScale(kOnBoardScale);
}

void Player::hideDotHint() {
    for (auto& dot : dots) {
        dot.hint->setVisible(false);
        dot.hint->setScale(1.0f);
    }
}

// The rules see the dot in the yard at once while the sprite catches up: with a delay of 1 s it
// arrives after 1.5 s. Actions already running are stopped, as they would pull against the slide
// home.
void Player::playerDotGoToHome(int dot, float delay) {
    if (dot < 0 || dot >= static_cast<int>(dots.size())) return;
    playerDot& target = dots[dot];
    target.pos = rules::kYard;
    target.sprite->stopAllActions();
    target.sprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::Spawn::create(engine::ScaleTo::create(kGoHomeSeconds, rules::kYardScale),
                              engine::MoveTo::create(kGoHomeSeconds, target.yardPos))));
}

// The hand's bobbing and the turning of the hint rings go on; they are started once, in the
// constructor, and nothing in this class would start them again.
void Player::stopAllPlayerActions() {
    highlight->stopAllActions();
    dice->stopAllActions();
    for (auto& dot : dots) dot.sprite->stopAllActions();
}
