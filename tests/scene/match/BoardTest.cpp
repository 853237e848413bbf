// The board as the match opens, and the layout of dots sharing a square, on real sprites.
#include "MatchSceneFixture.h"
#include "app/GameController.h"
#include "engine/scene/Sprite.h"
#include "match/MatchArt.h"
#include "rules/BoardGeometry.h"

namespace {

using matchBoard = MatchSceneTest;

engine::Vec2 point(rules::Point offset) { return match::screenPoint(offset); }

}  // namespace

TEST_F(matchBoard, OpensWithTheBoardAndSixteenDotsInTheirYards) {
    GameController::getInstance()->previousScene = 0;  // opened straight after launch
    openMatch();
    auto* background = automation.findNode("gameBg.jpg");
    auto* table = automation.findNode("table.png");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(near(background->getPosition(), match::windowCentre()));
    EXPECT_TRUE(near(table->getPosition(), point({0, 45})));

    for (int s = 0; s < 4; ++s) {
        for (int d = 0; d < 4; ++d) {
            const Player::playerDot& dot = seat(s).dots[d];
            SCOPED_TRACE(testing::Message() << "seat " << s << " dot " << d);
            EXPECT_TRUE(dot.sprite->isVisible());
            EXPECT_EQ(dot.pos, rules::kYard);
            EXPECT_TRUE(near(dot.sprite->getPosition(), point(rules::yardSpot(s, d))));
            EXPECT_FLOAT_EQ(dot.sprite->getScale(), 1.0f);
            EXPECT_EQ(dot.sprite->getFileName(), rules::dotPicture(s));
        }
    }
    // Straight after launch the match is four people on this device.
    EXPECT_EQ(GameController::getInstance()->playerCount, 4);
    EXPECT_EQ(game().localSeat, 0);
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Playing);
    EXPECT_TRUE(dieShown(0));
    EXPECT_TRUE(seat(0).hand->isVisible());
    EXPECT_FALSE(dieShown(1));
}

TEST_F(matchBoard, SeatsOutOfPlayAreHiddenAndTheLocalSeatIsTheFirstPerson) {
    MatchSetup setup;
    setup.types = {SeatType::PlayAi, SeatType::PlayAi, SeatType::PlayAi, SeatType::PlaySelf};
    setup.inPlay = {true, false, true, true};
    setup.playWith = "AI";
    GameController::getInstance()->localSeat = 1;
    openMatch(setup);
    EXPECT_EQ(game().localSeat, 3);
    EXPECT_EQ(GameController::getInstance()->localSeat, 3);
    for (int d = 0; d < 4; ++d) {
        EXPECT_TRUE(seat(0).dots[d].sprite->isVisible());
        EXPECT_FALSE(seat(1).dots[d].sprite->isVisible());
    }
    EXPECT_FALSE(automation.findNode("avatar1"));
    EXPECT_TRUE(automation.findNode("avatar0"));
}

TEST_F(matchBoard, NameLabelsShowTheSetupNamesOfSeatsInPlay) {
    MatchSetup setup;
    setup.inPlay = {true, true, false, true};
    setup.names = {"Asha", "", "Ravi", "Meera"};
    openMatch(setup);
    EXPECT_EQ(automation.labelText("name0"), "Asha");
    EXPECT_EQ(automation.labelText("name1"), std::nullopt);  // empty name: hidden
    EXPECT_EQ(automation.labelText("name2"), std::nullopt);  // not in play
    EXPECT_EQ(automation.labelText("name3"), "Meera");
}

struct StackCase {
    int count;
    float scale;
    std::vector<engine::Vec2> offsets;
    std::vector<int> z;  // empty: the dots keep the square's draw order
};

void PrintTo(const StackCase& c, std::ostream* out) { *out << c.count << " dots"; }

class matchStackLayout : public MatchSceneTest, public testing::WithParamInterface<StackCase> {};

// Dots are collected seat by seat, dot by dot; fill the seats in that order.
TEST_P(matchStackLayout, DotsSharingASquareShrinkAndSpread) {
    const StackCase& c = GetParam();
    openMatch();
    constexpr int kSquare = 26;
    std::vector<engine::Sprite*> expectedOrder;
    for (int n = 0; n < c.count; ++n) {
        const int s = n / 4, d = n % 4;
        game().match.positions[s][d] = kSquare;
        expectedOrder.push_back(seat(s).dots[d].sprite);
    }
    for (engine::Sprite* sprite : expectedOrder) sprite->setLocalZOrder(9);
    game().setPlayerTilesPos();

    const engine::Vec2 square = point(rules::trackSquare(kSquare).point);
    for (int n = 0; n < c.count; ++n) {
        SCOPED_TRACE(testing::Message() << "dot " << n << " of " << c.count);
        engine::Sprite* sprite = expectedOrder[n];
        EXPECT_FLOAT_EQ(sprite->getScale(), c.scale);
        EXPECT_TRUE(near(sprite->getPosition(), square + c.offsets[n]));
        EXPECT_EQ(sprite->getLocalZOrder(), c.z.empty() ? 9 : c.z[n]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, matchStackLayout,
    testing::Values(StackCase{1, 0.8f, {{0, 0}}, {}}, StackCase{2, 0.6f, {{-8, 0}, {8, 0}}, {}},
                    StackCase{3, 0.5f, {{-8, 0}, {0, 0}, {8, 0}}, {1, 2, 3}},
                    StackCase{4, 0.4f, {{-8, 0}, {8, 0}, {-8, -8}, {8, -8}}, {1, 2, 3, 4}},
                    StackCase{7,
                              0.4f,
                              {{-8, 0}, {0, 0}, {8, 0}, {-8, -8}, {0, -8}, {8, -8}, {-8, 0}},
                              {1, 2, 3, 4, 5, 6, 7}}),
    [](const testing::TestParamInfo<StackCase>& info) {
        return std::to_string(info.param.count) + "Dots";
    });

TEST_F(matchBoard, TwoDotsOfDifferentSeatsAreLaidOutInSeatOrder) {
    openMatch();
    game().match.positions[2][1] = 26;
    game().match.positions[0][3] = 26;
    game().setPlayerTilesPos();
    const engine::Vec2 square = point(rules::trackSquare(26).point);
    EXPECT_TRUE(near(seat(0).dots[3].sprite->getPosition(), square + engine::Vec2{-8, 0}));
    EXPECT_TRUE(near(seat(2).dots[1].sprite->getPosition(), square + engine::Vec2{8, 0}));
}

TEST_F(matchBoard, AWalkingDotIsLeftOutOfTheLayoutUntilItsWalkEnds) {
    openMatch();
    place(1, {20, rules::kYard, rules::kYard, rules::kYard});
    place(0, {17, rules::kYard, rules::kYard, rules::kYard});
    // Seat 0 has one dot out: a 3 walks it from 17 onto seat 1's dot on 20 without a pick.
    // Start the turn over for seat 0 so the roll is its own.
    rollAndEvaluate(3);
    // The capture sent seat 1's dot away; seat 0's dot is still walking and not laid out.
    EXPECT_EQ(seat(0).dots[0].pos, 20);
    EXPECT_GT(seat(0).dots[0].sprite->getNumberOfRunningActions(), 0u);
    advance(0.18 * 2 + 0.16 + 0.1);  // the walk's end, then the second layout
    EXPECT_TRUE(near(seat(0).dots[0].sprite->getPosition(), point(rules::trackSquare(20).point)));
    EXPECT_FLOAT_EQ(seat(0).dots[0].sprite->getScale(), 0.8f);
}
