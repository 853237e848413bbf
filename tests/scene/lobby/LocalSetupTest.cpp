/*
 * Checks the lobby's setup rows in computer mode and in pass-and-play, both on the screen and in
 * the controller fields that the match is set up from. A row and its seat are two different
 * things: the colour popup moves a row to another seat, names and buttons belong to rows, and the
 * controller's arrays are indexed by seat. Play checks the seats first and then the names, and
 * opens scene 5 only when both are accepted.
 */
#include <algorithm>

#include "LobbyTestSupport.h"
#include "engine/core/Director.h"

namespace {

// CTest selects the area's tests by this name.
using lobbyLocalSetup = LobbyTest;

TEST_F(lobbyLocalSetup, ComputerModeOpensWithThePersonAndTwoRowsShown) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayWithAI"));
    EXPECT_EQ(nameIn(0), "Player");
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(nameIn(row), "COMPUTER");
        EXPECT_FALSE(lobby->nameField(row)->isEnabled());
    }
    EXPECT_TRUE(lobby->nameField(0)->isVisibleInTree());
    EXPECT_TRUE(lobby->nameField(1)->isVisibleInTree());
    EXPECT_FALSE(lobby->nameField(2)->isVisibleInTree());
    EXPECT_FALSE(lobby->nameField(3)->isVisibleInTree());
    EXPECT_EQ(gc.playerCount, 2);
    EXPECT_EQ(gc.localSeat, 0);
    // All four seats have a type even though two play. Which seats are in play is told by
    // `noOfColorSelected`, not by the type.
    EXPECT_EQ(gc.seatType, (std::array<SeatType, 4>{SeatType::PlaySelf, SeatType::PlayAi,
                                                    SeatType::PlayAi, SeatType::PlayAi}));
    EXPECT_EQ(gc.noOfColorSelected, (std::array<bool, 4>{true, true, false, false}));
    // The count in force is drawn at full opacity and another at 100, which is how the later tests
    // recognise the chosen button.
    EXPECT_EQ(bed.automation.findNode("player_selection_box2.png")->getOpacity(), 255);
    EXPECT_EQ(bed.automation.findNode("player_selection_box3.png")->getOpacity(), 100);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(lobby->colorButton(row)->getColor(), MenuMain::kSeatTints[row]);
}

TEST_F(lobbyLocalSetup, PassAndPlayOffersPlayerNumbersUntilNamesAreStored) {
    // The number in the key starts at 0, so this name replaces "Player 3". Row 2 is not shown with
    // two players, yet its field is filled already.
    gc.setStringForKey("offLinePlayerName2", "Kavya");
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    EXPECT_EQ(nameIn(0), "Player 1");
    EXPECT_EQ(nameIn(1), "Player 2");
    EXPECT_EQ(nameIn(2), "Kavya");
    EXPECT_EQ(nameIn(3), "Player 4");
    for (int row = 0; row < 4; ++row) EXPECT_TRUE(lobby->nameField(row)->isEnabled());
    EXPECT_EQ(gc.seatType, (std::array<SeatType, 4>{SeatType::PlaySelf, SeatType::PlaySelf,
                                                    SeatType::PlaySelf, SeatType::PlaySelf}));
}

TEST_F(lobbyLocalSetup, CountButtonResetsEveryRowToItsDefaultSeat) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    // Row 1 is first moved off its default seat; otherwise the reset below would have nothing to
    // undo.
    tapColourOfRow(1);
    ASSERT_TRUE(lobby->colorPopupOpen());
    chooseSeat(3);
    ASSERT_EQ(lobby->rowSeat(1), 3);
    ASSERT_EQ(lobby->colorButton(1)->getColor(), MenuMain::kSeatTints[3]);

    tapCount(4);
    EXPECT_EQ(gc.playerCount, 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(lobby->rowSeat(row), row);
        EXPECT_EQ(lobby->colorButton(row)->getColor(), MenuMain::kSeatTints[row]);
        EXPECT_TRUE(gc.noOfColorSelected[row]);
    }
    EXPECT_NE(bed.automation.findNode("nameField3"), nullptr);
    EXPECT_EQ(bed.automation.findNode("player_selection_box4.png")->getOpacity(), 255);
    EXPECT_EQ(bed.automation.findNode("player_selection_box2.png")->getOpacity(), 100);

    tapCount(3);
    // A row out of play holds seat -1.
    EXPECT_EQ(lobby->rowSeat(3), -1);
    EXPECT_FALSE(gc.noOfColorSelected[3]);
    // The node search no longer finds the hidden row's field, while `nameField` still returns it,
    // so its text can be compared on the next line.
    EXPECT_EQ(bed.automation.findNode("nameField3"), nullptr);
    EXPECT_EQ(nameIn(3), "Player 4") << "names are not touched";
}

TEST_F(lobbyLocalSetup, ColourPopupMarksTheRowsSeatAndTheChoiceMovesThePerson) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayWithAI"));
    tapColourOfRow(0);
    ASSERT_TRUE(lobby->colorPopupOpen());
    EXPECT_EQ(bed.state(), 1);
    EXPECT_FALSE(lobby->nameField(0)->isEnabled()) << "fields wait while choosing";
    // Only visible nodes are counted, so a mark on a second seat would show up here as 2.
    EXPECT_EQ(findAll("hud_select.png").size(), 1u) << "the seat the row holds is marked";
    EXPECT_EQ(findAll("checkbox1.png").size(), 1u);

    chooseSeat(1);  // Green
    EXPECT_FALSE(lobby->colorPopupOpen());
    EXPECT_TRUE(lobby->nameField(0)->isEnabled());
    EXPECT_FALSE(lobby->nameField(1)->isEnabled()) << "computer rows stay disabled";
    tapColourOfRow(0);
    chooseSeat(3);  // then Blue
    // The person went from seat 0 to 1 and then to 3. The stop at 1 shows that a seat left behind
    // goes back to the computer; if it did not, two seats would now be PlaySelf.
    EXPECT_EQ(gc.seatType[0], SeatType::PlayAi);
    EXPECT_EQ(gc.seatType[1], SeatType::PlayAi);
    EXPECT_EQ(gc.seatType[3], SeatType::PlaySelf);
    EXPECT_EQ(gc.localSeat, 3);
    EXPECT_EQ(lobby->colorButton(0)->getColor(), MenuMain::kSeatTints[3]);
}

TEST_F(lobbyLocalSetup, TwoRowsOnOneSeatAreRefusedUntilTheComputerMoves) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayWithAI"));
    tapColourOfRow(0);
    chooseSeat(1);  // the computer row 1 holds Green too
    ASSERT_TRUE(bed.tap("Play_button.png"));
    EXPECT_EQ(message(), "Invalid Color Selected...!");
    EXPECT_EQ(bed.currentScene(), 2);
    EXPECT_TRUE(bed.visible("Play_button.png")) << "Play is enabled again";
    bed.advance(2.05);
    EXPECT_EQ(message(), "<none>") << "the message goes after 2 s";

    tapColourOfRow(1);  // the computer row's button stays enabled
    chooseSeat(0);
    ASSERT_TRUE(bed.tap("Play_button.png"));
    EXPECT_EQ(bed.currentScene(), 5);
    // The rows have traded seats: row 0, the person, holds seat 1 and row 1, the computer, holds
    // seat 0. The same two seats are in play, but name and type have followed their rows.
    EXPECT_EQ(gc.noOfColorSelected, (std::array<bool, 4>{true, true, false, false}));
    EXPECT_EQ(gc.seatName[1], "Player");
    EXPECT_EQ(gc.seatName[0], "COMPUTER");
    EXPECT_EQ(gc.seatType[1], SeatType::PlaySelf);
    EXPECT_EQ(gc.seatType[0], SeatType::PlayAi);
}

TEST_F(lobbyLocalSetup, AnEmptyNameIsRefusedAndItsSeatNotMarked) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    typeName(1, "");
    ASSERT_TRUE(bed.tap("Play_button.png"));
    EXPECT_EQ(message(), "Invalid Name...!");
    EXPECT_EQ(bed.currentScene(), 2);
    // Seat 0 passed the check and is marked, seat 1 is left out for its empty name, and seats 2
    // and 3 have no row in a match of two.
    EXPECT_EQ(gc.noOfColorSelected, (std::array<bool, 4>{true, false, false, false}));
}

TEST_F(lobbyLocalSetup, ColourCheckWinsOverTheNameCheck) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    // Both mistakes are made at once, an empty name in row 0 and two rows on seat 0, so the
    // message shows which check runs first.
    typeName(0, "");
    tapColourOfRow(1);
    chooseSeat(0);
    ASSERT_TRUE(bed.tap("Play_button.png"));
    EXPECT_EQ(message(), "Invalid Color Selected...!");
}

TEST_F(lobbyLocalSetup, PlayFillsTheMatchSetupAndOpensTheMatch) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    tapCount(3);
    typeName(0, "Ira");
    typeName(2, "Dev");
    tapColourOfRow(0);
    chooseSeat(3);
    // Emptied so that the first entry afterwards is the sound of the Play press, not one from the
    // earlier taps.
    bed.clearAudioHistory();
    ASSERT_TRUE(bed.tap("Play_button.png"));
    EXPECT_EQ(bed.audioHistory().front(), "effect:sfx_btn_press.mp3");
    EXPECT_EQ(bed.currentScene(), 5);
    EXPECT_EQ(gc.previousScene, 2);
    EXPECT_EQ(gc.playerCount, 3);
    // Row 0 moved to seat 3 while rows 1 and 2 kept seats 1 and 2, so with three players it is
    // seat 0 that stays empty and has no name.
    EXPECT_EQ(gc.noOfColorSelected, (std::array<bool, 4>{false, true, true, true}));
    EXPECT_EQ(gc.seatName, (std::array<std::string, 4>{"", "Player 2", "Dev", "Ira"}));
    EXPECT_FALSE(gc.isOnline);
    EXPECT_EQ(gc.matchFee, 0);
}

TEST_F(lobbyLocalSetup, CloseButtonWaitsForTheColourPopupBackKeyClosesIt) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    tapColourOfRow(0);
    ASSERT_TRUE(lobby->colorPopupOpen());
    // The callback is called directly because a tap would have to reach the button through the
    // popup. This tests the lobby's own refusal, not just that the button is covered.
    lobby->backBtnCallBack(static_cast<engine::Button*>(bed.automation.findNode("lobbyClose")));
    EXPECT_EQ(bed.currentScene(), 2) << "the close button does nothing over the colour popup";
    EXPECT_TRUE(lobby->colorPopupOpen());

    bed.automation.pressBack();
    EXPECT_FALSE(lobby->colorPopupOpen());
    EXPECT_EQ(bed.currentScene(), 2) << "the back key only closes the popup";
    EXPECT_EQ(lobby->rowSeat(0), 0) << "nothing chosen";
    // Row 3 is not shown with two players, but closing the popup gives its field back too, ready
    // for a higher count.
    EXPECT_TRUE(lobby->nameField(3)->isEnabled());

    tapColourOfRow(0);
    ASSERT_TRUE(bed.tap("colorBack"));
    EXPECT_FALSE(lobby->colorPopupOpen());
    EXPECT_EQ(bed.currentScene(), 2);
}

TEST_F(lobbyLocalSetup, CloseButtonAndBackKeyReturnToTheStartMenu) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayWithAI"));
    ASSERT_TRUE(bed.tap("lobbyClose"));
    EXPECT_EQ(bed.currentScene(), 1);
    // The start menu needs this time before its buttons are tapped, as in `openLobby`.
    bed.advance(0.8);
    ASSERT_TRUE(bed.tap("PlayLocally"));
    bed.advance(0.1);
    // The second visit has its own lobby object, and the pointer from the first visit must not be
    // used any more.
    lobby = MenuMain::menuMainObject;
    bed.automation.pressBack();
    // The scene number changes at once, but the old lobby lives on for a moment and reports itself
    // busy. It has to be asked before time advances, because 0.1 s later it is gone.
    EXPECT_TRUE(lobby->busy());
    EXPECT_EQ(bed.currentScene(), 1);
    bed.advance(0.1);
    EXPECT_EQ(MenuMain::menuMainObject, nullptr);
}

// Scripts read the lobby's state by number (`expect-state N`): 0, 1 over the colour popup, 2
// once it is leaving.
TEST_F(lobbyLocalSetup, ScriptsReadTheStateNumbers) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    EXPECT_EQ(lobby->getGameState(), 0);
    tapColourOfRow(0);
    EXPECT_EQ(lobby->getGameState(), 1);
    bed.automation.pressBack();
    EXPECT_EQ(lobby->getGameState(), 0);
    // The first press only closed the popup; this second one leaves the lobby.
    bed.automation.pressBack();
    EXPECT_EQ(lobby->getGameState(), 2);
    EXPECT_EQ(lobby->lobbyState(), MenuMain::LobbyState::Busy);
}

TEST_F(lobbyLocalSetup, CountsAndPlayWaitWhileTheColourPopupIsOpen) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    tapColourOfRow(0);
    // Called directly, past the popup that covers the buttons, so that the callbacks themselves
    // must turn the request down. The count stays at 2 and the lobby stays open.
    lobby->playerOptionCallBack(
        static_cast<engine::Button*>(bed.automation.findNode("player_selection_box4.png")));
    EXPECT_EQ(gc.playerCount, 2);
    lobby->playNormalCallback(static_cast<engine::Button*>(bed.automation.findNode("setupPlay")));
    EXPECT_EQ(bed.currentScene(), 2);
}

}  // namespace
