#pragma once

#include <array>
#include <vector>

#include "engine/core/Geometry.h"
#include "rules/Moves.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// One seat of a match: its turn highlight, die, pointing hand and four dots, all drawn on the
// board layer. The dots' positions live in the match's rules state; each dot refers to its own
// entry there, so the rules and the board can never disagree.
class Player {
  public:
    struct playerDot {
        engine::Sprite* sprite =
            nullptr;                     // anchored at (0.5, 0.2): the picture stands on its point
        engine::Sprite* hint = nullptr;  // the turning white ring behind the dot
        int& pos;                        // position code, kYard at creation
        engine::Vec2 yardPos;
    };

    // `positions` is the seat's entry in the match's rules state and must outlive the player;
    // every sprite is added to `boardLayer`.
    Player(int seat, engine::Node* boardLayer, rules::SeatDots& positions);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    int seatIndex() const { return seat; }

    void playerSetVisible(bool visible);
    void showTurnUserAnimation();
    void hideTurnUserAnimation();
    void showDotHint(int dot);
    void hideDotHint();
    // A captured dot: its position is the yard at once; after `delay` seconds it grows back to
    // full size and slides home in 0.5 s.
    void playerDotGoToHome(int dot, float delay);
    // Every running action of the seat's sprites (used when a seat leaves or a match ends).
    void stopAllPlayerActions();

    std::vector<playerDot> dots;
    std::array<engine::Vec2, 6> homePoints{};
    int homeCount = 0;
    int homeZ = 4;
    engine::Sprite* highlight = nullptr;
    engine::Sprite* dice = nullptr;
    engine::Sprite* hand = nullptr;
    engine::Node* layer = nullptr;

  private:
    int seat;
};
