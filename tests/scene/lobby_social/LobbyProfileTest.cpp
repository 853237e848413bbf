/*
 * Checks the profile panel and its editor: the figures shown, saving a name and avatar, dropping
 * an unsaved pick, pictures from the host, and the missing editor for Facebook users. Each test
 * enters the lobby with a chosen coin count and works through taps on named nodes. Results are
 * read from the menu's avatar numbers, the labels, the settings store and the "UUI" requests.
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
    void openEditor() {
        ASSERT_TRUE(bed.tap("lobbyAvatar"));
        ASSERT_TRUE(MenuMain::menuMainObject->profileOpen());
        ASSERT_TRUE(bed.tap("profileEdit"));
        ASSERT_TRUE(MenuMain::menuMainObject->profileEditOpen());
    }

    // Goes through anyNode(), so the picture can be read after saving has closed the editor.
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
    // The rows follow the figures of ownRecord(): level 3, the coins with a thousands comma, then
    // 3 wins of 8 matches. 3 * 100 / 8 is 37.5 and shows as 37, so the share is cut, not rounded.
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
    // Emptied first, so that the result holds the typed text alone and not the old name.
    field->setText("");
    ASSERT_TRUE(bed.automation.type("Ann \"Q\" \\ x"));  // cut at eleven characters
    EXPECT_TRUE(bed.shot("lobby_profile_editor.png"));
    ASSERT_TRUE(bed.tap("profileSave"));

    EXPECT_TRUE(MenuMain::menuMainObject->profileOpen());
    EXPECT_EQ(MenuMain::menuMainObject->savedAvatarNumber(), 4);
    // The typed name has exactly eleven characters and so arrives whole. In the request its quotes
    // and backslash are escaped; the store and the labels below hold it plain.
    EXPECT_EQ(bed.lastUpdatedFields(), R"({"uname":"Ann \"Q\" \\ x"})");
    EXPECT_EQ(bed.controller.getStringForKey("uName", ""), "Ann \"Q\" \\ x");
    EXPECT_EQ(bed.automation.labelText("lobbyName"), "Ann \"Q\" \\ x");
    EXPECT_EQ(bed.automation.labelText("profileName"), "Ann \"Q\" \\ x");
    EXPECT_EQ(editorPicture(), "profile4.png");
}

TEST_F(lobby_Profile, ClosingTheEditorDropsAnUnsavedPick) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    openEditor();
    ASSERT_TRUE(bed.tap("profileChoice2"));
    ASSERT_TRUE(bed.tap("profileSave"));
    // Counted after the first save, so the comparison at the end shows that closing the editor
    // sent nothing more.
    const std::size_t sent = bed.requestsOf("UUI").size();
    ASSERT_TRUE(bed.tap("profileEdit"));
    ASSERT_TRUE(bed.tap("profileChoice4"));
    ASSERT_TRUE(bed.tap("profileEditClose"));
    EXPECT_TRUE(MenuMain::menuMainObject->profileOpen());
    // Pick 4 was never saved, so the pick falls back to the saved 2, and the reopened editor must
    // show that picture again.
    EXPECT_EQ(MenuMain::menuMainObject->pickedAvatarNumber(), 2);
    ASSERT_TRUE(bed.tap("profileEdit"));
    EXPECT_EQ(editorPicture(), "profile2.png");
    EXPECT_EQ(bed.requestsOf("UUI").size(), sent);
}

TEST_F(lobby_Profile, CameraAndGalleryGoToTheHostAndItsPictureIsTakenIntoUse) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    openEditor();
    // A numbered avatar is picked first, so that the 0 expected below has to come from the host's
    // report and cannot be left from the start.
    ASSERT_TRUE(bed.tap("profileChoice3"));
    ASSERT_TRUE(bed.tap("profileCamera"));
    ASSERT_TRUE(bed.tap("profileGallery"));
    EXPECT_EQ(bed.host.count("openCamera"), 1);
    EXPECT_EQ(bed.host.count("openGallery"), 1);
    // Stands in for the host's answer once a picture is ready. Both the pick and the saved number
    // turn to 0, which here means the host's picture instead of a numbered one.
    bed.hostReports(static_cast<int>(platform::NativeEntry::SetUserAvatar));
    bed.advanceFrames(2);
    EXPECT_EQ(MenuMain::menuMainObject->pickedAvatarNumber(), 0);
    EXPECT_EQ(MenuMain::menuMainObject->savedAvatarNumber(), 0);
}

TEST_F(lobby_Profile, FacebookUserHasNoEditor) {
    bed.controller.clientConfig.facebookDevId = "fb-dev-1";
    bed.controller.clientConfig.facebookDevName = "Ann";
    bed.controller.setStringForKey("connectAs", "facebook");
    ASSERT_TRUE(bed.enterLobby("PlayAsFB", 1000));
    ASSERT_EQ(bed.controller.getStringForKey("connectAs", ""), "facebook");
    ASSERT_TRUE(bed.tap("lobbyAvatar"));
    // The profile was opened by the tap before; only its edit button has to be absent.
    EXPECT_FALSE(bed.visible("profileEdit"));
}

}  // namespace
