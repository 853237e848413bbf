#include "LobbyTestSupport.h"

namespace {

// CTest selects the area's tests by this name.
using lobbySetupNames = LobbyTest;

TEST_F(lobbySetupNames, PassAndPlayNamesAreSavedBySeatAndLoadedByRow) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    typeName(0, "Zoya");
    typeName(1, "Arjun");
    tapColourOfRow(0);
    chooseSeat(2);
    tapColourOfRow(1);
    chooseSeat(3);
    ASSERT_TRUE(bed.tap("Play_button.png"));
    ASSERT_EQ(bed.currentScene(), 5);
    EXPECT_EQ(gc.getStringForKey("offLinePlayerName0", "x"), "");
    EXPECT_EQ(gc.getStringForKey("offLinePlayerName1", "x"), "");
    EXPECT_EQ(gc.getStringForKey("offLinePlayerName2", ""), "Zoya");
    EXPECT_EQ(gc.getStringForKey("offLinePlayerName3", ""), "Arjun");

    // Next visit: rows 0 and 1 fall back to their numbers; the names appear in rows 2 and 3.
    gc.createScene(1, 0);
    bed.advance(0.8);
    ASSERT_TRUE(bed.tap("PlayLocally"));
    bed.advance(0.1);
    lobby = MenuMain::menuMainObject;
    EXPECT_EQ(nameIn(0), "Player 1");
    EXPECT_EQ(nameIn(1), "Player 2");
    EXPECT_EQ(nameIn(2), "Zoya");
    EXPECT_EQ(nameIn(3), "Arjun");
}

TEST_F(lobbySetupNames, RefusedPlayStillStoresWhatWasTyped) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    typeName(0, "Neel");
    typeName(1, "");
    ASSERT_TRUE(bed.tap("Play_button.png"));
    ASSERT_EQ(message(), "Invalid Name...!");
    EXPECT_EQ(gc.getStringForKey("offLinePlayerName0", ""), "Neel");
    EXPECT_EQ(gc.getStringForKey("offLinePlayerName1", "x"), "");
}

TEST_F(lobbySetupNames, ComputerModeKeepsThePersonsNameOnly) {
    gc.setStringForKey("aiPlayerName", "Tara");
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayWithAI"));
    EXPECT_EQ(nameIn(0), "Tara");
    typeName(0, "Mira");
    ASSERT_TRUE(bed.tap("Play_button.png"));
    ASSERT_EQ(bed.currentScene(), 5);
    EXPECT_EQ(gc.getStringForKey("aiPlayerName", ""), "Mira");
    EXPECT_EQ(gc.getStringForKey("offLinePlayerName1", "<none>"), "") << "no pass-and-play names";
}

TEST_F(lobbySetupNames, ComputerModeOffersTheNameTypedForPassAndPlay) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    typeName(1, "Zoya");
    tapColourOfRow(0);
    chooseSeat(2);  // "Player 1" moves to seat 2: still a default, not a name
    tapColourOfRow(1);
    chooseSeat(3);
    ASSERT_TRUE(bed.tap("Play_button.png"));
    ASSERT_EQ(bed.currentScene(), 5);

    gc.createScene(1, 0);
    bed.advance(0.8);
    ASSERT_TRUE(bed.tap("PlayWithAI"));
    bed.advance(0.1);
    lobby = MenuMain::menuMainObject;
    EXPECT_EQ(nameIn(0), "Zoya");
    typeName(0, "Mira");
    ASSERT_TRUE(bed.tap("Play_button.png"));
    ASSERT_EQ(bed.currentScene(), 5);
    EXPECT_EQ(gc.getStringForKey("aiPlayerName", ""), "Mira");

    gc.createScene(1, 0);
    bed.advance(0.8);
    ASSERT_TRUE(bed.tap("PlayWithAI"));
    bed.advance(0.1);
    lobby = MenuMain::menuMainObject;
    EXPECT_EQ(nameIn(0), "Mira") << "the computer match's own name comes first";
}

// The person's seat taken out of play by the count button keeps its "PLAY_SELF" type; the
// name saved is still the person's, not that seat's empty name.
TEST_F(lobbySetupNames, ComputerModeSavesThePersonAfterTheCountMovedTheirSeat) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayWithAI"));
    tapCount(4);
    tapColourOfRow(0);
    chooseSeat(3);
    tapCount(2);
    ASSERT_EQ(gc.seatType[0], SeatType::PlaySelf);
    ASSERT_EQ(gc.seatType[3], SeatType::PlaySelf) << "the count button leaves out-of-play types";
    typeName(0, "Bob");
    ASSERT_TRUE(bed.tap("Play_button.png"));
    ASSERT_EQ(bed.currentScene(), 5);
    EXPECT_EQ(gc.getStringForKey("aiPlayerName", ""), "Bob");
}

// Sharing a seat with a computer row is refused; the typed name must not become "COMPUTER".
TEST_F(lobbySetupNames, ComputerModeRefusedColourKeepsTheTypedName) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayWithAI"));
    typeName(0, "Ann");
    tapColourOfRow(0);
    chooseSeat(1);
    ASSERT_TRUE(bed.tap("Play_button.png"));
    ASSERT_EQ(message(), "Invalid Color Selected...!");
    EXPECT_EQ(gc.getStringForKey("aiPlayerName", ""), "Ann");
}

}  // namespace
