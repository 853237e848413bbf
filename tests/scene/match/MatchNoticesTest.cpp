// What the match says in words: the tries left to an empty yard, and the result's headline for
// the local player (a win or a loss, with a little celebration for a win, and none where several
// people share the device).
#include <filesystem>
#include <string>

#include "MatchSceneFixture.h"
#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "rules/BoardGeometry.h"

namespace {

constexpr int H = rules::kHome;

// One row of the table below. Only seats 2 and 3 are in play, so these two types decide whether
// the winning seat is the person's, the computer's or one of two people's. `what` also becomes the
// test's name and part of the picture's file name, so it must be unique and hold only letters,
// digits or underscores.
struct HeadlineCase {
    const char* what;
    SeatType seat2;  // seat 2 rolls first and wins with a 3
    SeatType seat3;
    const char* playWith;
    const char* headline;  // null: none shown
    bool celebrates;
};

// googletest finds this overload by the argument's type; without it a failure would print the
// struct as raw bytes.
void PrintTo(const HeadlineCase& c, std::ostream* out) { *out << c.what; }

// Serves TEST_P and TEST_F alike. The plain tests may use it as long as they don't call
// GetParam(), which has no value outside an instantiated case.
class matchHeadline : public MatchSceneTest, public testing::WithParamInterface<HeadlineCase> {};

TEST_P(matchHeadline, TheResultSaysWhetherTheLocalPlayerWonOrLost) {
    const HeadlineCase& c = GetParam();
    engine::Application application;
    ASSERT_TRUE(application.open(engine::RunMode::Offscreen, 720, 1280, "Quadrazo"));
    MatchSetup setup;
    setup.inPlay = {false, false, true, true};
    setup.types = {SeatType::PlaySelf, SeatType::PlaySelf, c.seat2, c.seat3};
    setup.names = {"", "", "Asha", "Meera"};
    setup.playWith = c.playWith;
    openMatch(setup);
    // Three dots are home already and the last stands three squares short, so a single 3 ends the
    // match with seat 2 as winner.
    place(2, {H, H, H, 55});
    // The seed has to be in place before the die draws. A person's seat draws on the tap below,
    // while a computer's seat rolls by itself during the loop, which is why only the first needs
    // the tap.
    forceNextDraw(3);
    if (c.seat2 == SeatType::PlaySelf) {
        ASSERT_TRUE(automation.tapNode("dice2"));
    }
    // At most 600 frames, that is 10 s. Stepping by single frames stops right as the result
    // appears, while a celebration coin can still be found; one long advance could run past it.
    for (int i = 0; i < 600 && game().gameState != GamePlay::MatchState::Result; ++i)
        advance(kFrame);
    ASSERT_EQ(game().gameState, GamePlay::MatchState::Result);
    EXPECT_EQ(automation.labelText("resultTitle"), "Asha Win The Match..!") << "the title stays";
    const engine::Node* headline = automation.findNode("resultHeadline");
    // No headline may mean either no node at all or a hidden one; both pass.
    if (c.headline == nullptr) {
        EXPECT_TRUE(headline == nullptr || !headline->isVisible());
    } else {
        ASSERT_NE(headline, nullptr);
        EXPECT_TRUE(headline->isVisible());
        EXPECT_EQ(automation.labelText("resultHeadline"), c.headline);
    }
    EXPECT_EQ(automation.findNode("celebrationCoin") != nullptr, c.celebrates);

    advance(0.5);
    const std::filesystem::path folder = std::filesystem::path(QUADRAZO_BINARY_DIR) / "frames";
    std::filesystem::create_directories(folder);
    auto& director = engine::Director::instance();
    director.renderFrame();
    EXPECT_TRUE(director.saveFrame((folder / (std::string("result-") + c.what + ".png")).string()));
    // With the half second before the picture, this looks 2.5 s after the result came up.
    advance(2);
    EXPECT_EQ(automation.findNode("celebrationCoin"), nullptr) << "the coins are gone again";
    director.reset();
    application.close();
}

// Seat 2 wins in each row, so the person wins in the first and loses in the second by sitting in
// seat 3. In the third both seats belong to people on one device, so there is no single local
// player to address.
INSTANTIATE_TEST_SUITE_P(
    Seats, matchHeadline,
    testing::Values(HeadlineCase{"wonAgainstTheComputer", SeatType::PlaySelf, SeatType::PlayAi,
                                 "AI", GamePlay::kWonHeadline, true},
                    HeadlineCase{"lostToTheComputer", SeatType::PlayAi, SeatType::PlaySelf, "AI",
                                 GamePlay::kLostHeadline, false},
                    HeadlineCase{"passAndPlay", SeatType::PlaySelf, SeatType::PlaySelf, "Local",
                                 nullptr, false}),
    [](const auto& info) { return std::string(info.param.what); });

// Each pass spends one try of seat 0: a 3 does not open the yard, so the count drops from 3 to 2
// to 1, and after the third miss the turn goes to seat 1 with a fresh count of 3.
TEST_F(matchHeadline, AnEmptyYardShowsItsTriesLeftUnderTheDie) {
    engine::Application application;
    ASSERT_TRUE(application.open(engine::RunMode::Offscreen, 720, 1280, "Quadrazo"));
    openMatch();
    advance(0.1);
    for (const char* shown : {"3 tries left", "2 tries left", "1 try left"}) {
        SCOPED_TRACE(shown);
        ASSERT_EQ(turn(), 0);
        EXPECT_EQ(automation.labelText("triesNote0"), shown);
        // The picture is taken on the middle pass only, before the roll removes the note.
        if (std::string(shown) == "2 tries left") {
            auto& director = engine::Director::instance();
            director.renderFrame();
            EXPECT_TRUE(director.saveFrame(std::string(QUADRAZO_BINARY_DIR) +
                                           "/frames/match-tries-left.png"));
        }
        rollAs(3);
        EXPECT_EQ(automation.findNode("triesNote0"), nullptr) << "gone while the die rolls";
        advance(0.56 + 1.0 + kFrame);
    }
    ASSERT_EQ(turn(), 1);
    EXPECT_EQ(automation.labelText("triesNote1"), "3 tries left");
    // A dot out of the yard: that seat's turn has no count.
    place(1, {5, rules::kYard, rules::kYard, rules::kYard});
    rollAs(2);
    advance(0.56 + 1.0 + kFrame);
    EXPECT_EQ(automation.findNode("triesNote1"), nullptr);
    engine::Director::instance().reset();
    application.close();
}

}  // namespace

// The request is answered with false, yet the director has ended. The state staying at Playing
// shows that the close button did not go through QuitQuestion, unlike the home button in a match.
TEST_F(matchHeadline, TheWindowsCloseButtonEndsAMatchOnOneDeviceAtOnce) {
    openMatch();
    EXPECT_FALSE(engine::Director::instance().requestClose());
    EXPECT_TRUE(engine::Director::instance().hasEnded());
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Playing) << "no question";
}
