/*
 * Drives the lobby's profile page and its editor by taps and checks what the player sees, what is
 * stored on the device and what is sent to the server. A test enters the lobby first, since the
 * editor is reached through the lobby's avatar and then the profile page. The state under test
 * lives in the current MenuMain object and in the controller's stored settings, while the bed
 * plays the server, the web server for photos and the phone's host. Tests that take a picture turn
 * drawing on before they enter the lobby. The name limit is tried with several scripts through one
 * parameterised test.
 */
#include <gtest/gtest.h>

#include <string>

#include "SocialLobbyBed.h"
#include "app/GameController.h"
#include "engine/ui/TextField.h"
#include "lobby/MenuMain.h"
#include "platform/NativeEvents.h"

namespace {

class lobby_Profile : public ::testing::Test {
  protected:
    // Checks each page before tapping on, so a failure shows which step did not open. The lobby
    // must be in place already.
    void openEditor() {
        ASSERT_TRUE(bed.tap("lobbyAvatar"));
        ASSERT_TRUE(MenuMain::menuMainObject->profileOpen());
        ASSERT_TRUE(bed.tap("profileEdit"));
        ASSERT_TRUE(MenuMain::menuMainObject->profileEditOpen());
    }

    std::string editorPicture() {
        const engine::Node* avatar = bed.anyNode("profileEditAvatar");
        return avatar == nullptr ? "<none>" : avatar->getFileName();
    }

    SocialLobbyBed bed;
};

TEST_F(lobby_Profile, StatisticsShowTheOwnRecord) {
    ASSERT_TRUE(bed.drawFrames());
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 12500));
    ASSERT_TRUE(bed.tap("lobbyAvatar"));
    EXPECT_TRUE(bed.visible("profileLayer"));
    EXPECT_EQ(bed.automation.labelText("profileName"), "Guest0001");
    // Numbers get thousands separators, and the percentage is cut, not rounded: 3 of 8 is 37.5 and
    // shows as "37 %".
    const char* expected[7] = {"3", "12,500", "3 of 8", "37 %", "5", "2", "1"};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(bed.automation.labelText("profileStat" + std::to_string(row)), expected[row])
            << "row " << row;
    EXPECT_TRUE(bed.shot("lobby_profile.png"));
    ASSERT_TRUE(bed.tap("profileClose"));
    EXPECT_FALSE(MenuMain::menuMainObject->profileOpen());
}

TEST_F(lobby_Profile, SavingSendsTheNameAndThePickedAvatar) {
    ASSERT_TRUE(bed.drawFrames());
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    openEditor();
    ASSERT_TRUE(bed.tap("profileChoice4"));
    ASSERT_TRUE(bed.tap("profileNameField"));
    auto* field = dynamic_cast<engine::TextField*>(bed.anyNode("profileNameField"));
    ASSERT_NE(field, nullptr);
    // Emptied first, or the typed text would be added to the name already there.
    field->setText("");
    ASSERT_TRUE(bed.automation.type("Ann \"Q\" \\ x"));  // cut at eleven characters
    EXPECT_TRUE(bed.shot("lobby_profile_editor.png"));
    ASSERT_TRUE(bed.tap("profileSave"));

    EXPECT_TRUE(MenuMain::menuMainObject->profileOpen());
    EXPECT_EQ(MenuMain::menuMainObject->savedAvatarNumber(), 4);
    // The quotes and the backslash must arrive escaped, or the request would not be valid JSON.
    // The name is the only field in it; the avatar number is not among them.
    EXPECT_EQ(bed.lastUpdatedFields(), R"({"uname":"Ann \"Q\" \\ x"})");
    EXPECT_EQ(bed.controller.getStringForKey("uName", ""), "Ann \"Q\" \\ x");
    // The label keeps nine characters and adds two dots. The name has exactly eleven, so the field
    // and the stored setting hold all of it.
    EXPECT_EQ(bed.automation.labelText("lobbyName"), "Ann \"Q\" \\..");  // only the label is cut
    EXPECT_EQ(bed.automation.labelText("profileName"), "Ann \"Q\" \\ x");
    EXPECT_EQ(editorPicture(), "profile4.png");
}

// A name longer than the top bar's label is drawn cut there, but kept, edited and sent whole.
TEST_F(lobby_Profile, ALongNameIsKeptWholeAndOnlyItsLabelIsCut) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    // A second own record, arriving while the lobby is open, brings the long name in from the
    // server's side.
    bed.answer(ownRecord(1000, "Abcdefghijk"));
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.textOf("lobbyName") == "Abcdefghi.."; }));
    EXPECT_EQ(bed.controller.getStringForKey("uName", ""), "Abcdefghijk");
    openEditor();
    auto* field = dynamic_cast<engine::TextField*>(bed.anyNode("profileNameField"));
    ASSERT_NE(field, nullptr);
    // The editor must start from the stored name. Filled from the label, it would send
    // "Abcdefghi.." on the next save.
    EXPECT_EQ(field->getText(), "Abcdefghijk");
    ASSERT_TRUE(bed.tap("profileSave"));
    EXPECT_EQ(bed.lastUpdatedFields(), R"({"uname":"Abcdefghijk"})");
    EXPECT_EQ(bed.controller.getStringForKey("uName", ""), "Abcdefghijk");
    EXPECT_EQ(bed.automation.labelText("lobbyName"), "Abcdefghi..");
}

// One try at overfilling the name field: `start` is set directly, `typed` goes through the
// keyboard path, and `kept` is what must remain.
struct OverflowCase {
    // Becomes part of the test's name and of the picture's file name, so keep it to letters,
    // digits and underscores.
    const char* what;
    const char* start;  // already in the field
    const char* typed;
    const char* kept;
};

// Takes openEditor() and the bed from the plain fixture and adds only the parameter.
class lobby_ProfileOverflow : public lobby_Profile,
                              public ::testing::WithParamInterface<OverflowCase> {};

// Typing past the name field's limit keeps what fits and says so beside the field at once.
TEST_P(lobby_ProfileOverflow, TypingPastTheLimitSaysSoByTheField) {
    const OverflowCase& c = GetParam();
    ASSERT_TRUE(bed.drawFrames());
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    openEditor();
    ASSERT_TRUE(bed.tap("profileNameField"));
    auto* field = dynamic_cast<engine::TextField*>(bed.anyNode("profileNameField"));
    ASSERT_NE(field, nullptr);
    field->setText("");
    ASSERT_TRUE(bed.automation.type("Ab"));  // within the limit: nothing to say
    EXPECT_EQ(bed.textOf("profileNameLimit"), "<none>");
    // Replaces the "Ab" typed above, so only the case's own characters count towards the limit.
    field->setText(c.start);
    ASSERT_TRUE(bed.automation.type(c.typed));
    EXPECT_EQ(field->getText(), c.kept);
    EXPECT_EQ(bed.automation.labelText("profileNameLimit"), "11 characters at most");
    EXPECT_TRUE(bed.shot(std::string("lobby_profile_name_limit_") + c.what + ".png"));
    // The note goes away by itself; after 2.1 seconds it must be gone, with no further typing.
    bed.advance(2.1);
    EXPECT_EQ(bed.textOf("profileNameLimit"), "<none>");
}

// Each case ends at eleven characters. Latin: 9 + 3 makes 12, so the "l" is dropped. Emoji: 10 +
// the waving hand with its skin tone makes 11, and the second emoji no longer fits. Arabic: 10
// with the space, so one of the two typed letters is kept.
INSTANTIATE_TEST_SUITE_P(
    Scripts, lobby_ProfileOverflow,
    ::testing::Values(
        OverflowCase{"latin", "Abcdefghi", "jkl", "Abcdefghijk"},
        // An emoji with its skin tone is one character: the field holds it whole or not at all.
        OverflowCase{"emoji", "Abcdefghij", "\U0001F44B\U0001F3FD\U0001F600",
                     "Abcdefghij\U0001F44B\U0001F3FD"},
        OverflowCase{"arabic", "\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645",
                     "\u064A\u0627",
                     "\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645\u064A"}),
    [](const auto& info) { return std::string(info.param.what); });

// A server that refuses the picture: the lobby says it was not saved.
TEST_F(lobby_Profile, APictureTheServerDidNotStoreIsReported) {
    ASSERT_TRUE(bed.drawFrames());
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    // Photos go to the server's host and port, read when sent: here a web server that refuses.
    bed.web.route("/uploads/", [] {
        return quadrazo::test::LocalHttpServer::Reply{403, "error: not signed up", "text/plain"};
    });
    bed.controller.clientConfig.serverPort = bed.web.port();
    openEditor();
    ASSERT_TRUE(bed.tap("profileChoice2"));
    ASSERT_TRUE(bed.tap("profileSave"));
    ASSERT_TRUE(bed.tap("profileClose"));
    // The upload's answer comes some frames after the save, so the message is waited for.
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.textOf("lobbyMessage") != "<none>"; }));
    EXPECT_EQ(bed.textOf("lobbyMessage"), "Photo not saved, try again");
    EXPECT_TRUE(bed.shot("lobby_photo_not_saved.png"));
    // One save makes one upload; the refusal has not set off another by the time the message
    // shows.
    EXPECT_EQ(bed.web.requestsFor("/uploads/"), 1);
}

TEST_F(lobby_Profile, ClosingTheEditorDropsAnUnsavedPick) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    openEditor();
    ASSERT_TRUE(bed.tap("profileChoice2"));
    ASSERT_TRUE(bed.tap("profileSave"));
    // Taken after the first save, so the check at the end sees only requests caused by the dropped
    // pick.
    const std::size_t sent = bed.requestsOf("UUI").size();
    ASSERT_TRUE(bed.tap("profileEdit"));
    ASSERT_TRUE(bed.tap("profileChoice4"));
    ASSERT_TRUE(bed.tap("profileEditClose"));
    EXPECT_TRUE(MenuMain::menuMainObject->profileOpen());
    // The pick falls back to the last saved one, 2, and not to the state before any choice.
    EXPECT_EQ(MenuMain::menuMainObject->pickedAvatarNumber(), 2);
    ASSERT_TRUE(bed.tap("profileEdit"));
    EXPECT_EQ(editorPicture(), "profile2.png");
    EXPECT_EQ(bed.requestsOf("UUI").size(), sent);
}

TEST_F(lobby_Profile, CameraAndGalleryGoToTheHostAndItsPictureIsTakenIntoUse) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    openEditor();
    // A numbered picture is picked first, so that the 0 below is a real change.
    ASSERT_TRUE(bed.tap("profileChoice3"));
    ASSERT_TRUE(bed.tap("profileCamera"));
    ASSERT_TRUE(bed.tap("profileGallery"));
    EXPECT_EQ(bed.host.count("openCamera"), 1);
    EXPECT_EQ(bed.host.count("openGallery"), 1);
    // The buttons only ask the host; the picture comes with this separate report. It passes
    // through the main-thread queue, hence the frames that follow.
    bed.hostReports(static_cast<int>(platform::NativeEntry::SetUserAvatar));
    bed.advanceFrames(2);
    EXPECT_EQ(MenuMain::menuMainObject->pickedAvatarNumber(), 0);
    // The saved number is 0 too, although the save button was never tapped.
    EXPECT_EQ(MenuMain::menuMainObject->savedAvatarNumber(), 0);
}

TEST_F(lobby_Profile, FacebookUserHasNoEditor) {
    bed.controller.clientConfig.facebookDevId = "fb-dev-1";
    bed.controller.clientConfig.facebookDevName = "Ann";
    bed.controller.setStringForKey("connectAs", "facebook");
    ASSERT_TRUE(bed.enterLobby("PlayAsFB", 1000));
    // Makes sure the sign-in left the account type alone; otherwise the missing edit button would
    // say nothing about Facebook users.
    ASSERT_EQ(bed.controller.getStringForKey("connectAs", ""), "facebook");
    ASSERT_TRUE(bed.tap("lobbyAvatar"));
    EXPECT_FALSE(bed.visible("profileEdit"));
}

}  // namespace
