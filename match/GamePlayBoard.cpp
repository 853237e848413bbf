// The board: screen points of the squares, the four seats' dots and the layout of dots that
// share a square.
#include "app/GameController.h"
#include "engine/scene/Sprite.h"
#include "match/GamePlay.h"
#include "match/MatchArt.h"
#include "match/MatchDriver.h"
#include "match/Player.h"
#include "rules/StackLayout.h"

// Fills the tables that setPlayerTilesPos indexes by a dot's pos, so it must run before dots are
// laid out on the track.
void GamePlay::declarePossition() {
    for (int square = 0; square < rules::kTrackSquares; ++square) {
        const rules::TrackSquare& entry = rules::trackSquare(square);
        trackPoints[square] = match::screenPoint(entry.point);
        trackZ[square] = entry.z;
    }
}

void GamePlay::createPlayerDot(float) {
    // Unused colours get a Player too, only hidden, so players[seat] can be dereferenced for all
    // four seats once this has run.
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        players[seat] = std::make_unique<Player>(seat, boardLayer, match.positions[seat]);
        players[seat]->playerSetVisible(false);
        if (controller->noOfColorSelected[seat]) players[seat]->playerSetVisible(true);
    }
    // The turn is checked before it is used as an index, since a negative one means no seat has
    // the die.
    if (driver->showsFirstDieAtOnce() && match.turn >= 0) {
        Player& first = *players[match.turn];
        first.dice->setVisible(true);
        if (driver->showsHand(match.turn)) first.hand->setVisible(true);
    }
}

void GamePlay::setDotTilePos(const std::vector<engine::Sprite*>& sprites, float x, float y) {
    const std::vector<rules::StackSlot> slots =
        rules::stackLayout({x, y}, static_cast<int>(sprites.size()));
    // Slot i belongs to sprite i, so the order in which the callers collect the sprites decides
    // which dot gets which place in the stack.
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        engine::Sprite* sprite = sprites[i];
        sprite->setScale(slots[i].scale);
        sprite->setPosition(slots[i].point.x, slots[i].point.y);
        // A slot z of 0 leaves the sprite's present drawing order as it is.
        if (slots[i].z != 0) sprite->setLocalZOrder(slots[i].z);
    }
}

void GamePlay::setHomePlayerTilePos(int seat) {
    Player& player = *players[seat];
    for (int pos = rules::kHomeColumnFirst; pos <= rules::kHomeColumnLast; ++pos) {
        std::vector<engine::Sprite*> standing;
        for (auto& dot : player.dots) {
            // A dot's pos changes at once while its sprite is still walking. Skipping sprites with
            // running actions keeps the layout from snapping them to the end of the walk.
            if (dot.pos == pos && dot.sprite->getNumberOfRunningActions() == 0)
                standing.push_back(dot.sprite);
        }
        if (standing.empty()) continue;
        // homePoints starts at 0 for the first home square, hence the subtraction.
        const engine::Vec2 point = player.homePoints[pos - rules::kHomeColumnFirst];
        setDotTilePos(standing, point.x, point.y);
    }
}

// Lays out the shared track first, mixing dots of all seats in play on a square, then each seat's
// own home column. Dots whose pos is in neither range are not touched.
void GamePlay::setPlayerTilesPos() {
    for (int square = 0; square < rules::kTrackSquares; ++square) {
        std::vector<engine::Sprite*> standing;
        for (int seat = 0; seat < rules::kSeats; ++seat) {
            if (!controller->noOfColorSelected[seat]) continue;
            for (auto& dot : players[seat]->dots) {
                if (dot.pos == square && dot.sprite->getNumberOfRunningActions() == 0)
                    standing.push_back(dot.sprite);
            }
        }
        if (standing.empty()) continue;
        setDotTilePos(standing, trackPoints[square].x, trackPoints[square].y);
    }
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        if (controller->noOfColorSelected[seat]) setHomePlayerTilePos(seat);
    }
}
