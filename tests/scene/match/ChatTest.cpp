// The chat panel's own quick messages, kept in the settings store between matches. Sending
// goes through the online client and is not part of a match on one device.
#include "MatchSceneFixture.h"
#include "app/GameController.h"
#include "engine/scene/Label.h"
#include "engine/ui/TextField.h"

namespace {

class matchChat : public MatchSceneTest {
  protected:
    void SetUp() override {
        MatchSceneTest::SetUp();
        GameController::getInstance()->setIntegerForKey("noOfMsgAdded", 0);
        openMatch();
        game().setGameState(GamePlay::MatchState::Chat);
    }
};

}  // namespace

TEST_F(matchChat, AnOwnMessageIsStoredShownEighthAndOfferedInTheNextMatch) {
    ASSERT_TRUE(automation.tapNode("addPublicChatCover"));  // the field lies under its picture
    EXPECT_FALSE(game().addPublicChatCover->isVisible());
    ASSERT_TRUE(automation.type("good game, all of you\n"));  // cut to 16, in capitals
    EXPECT_TRUE(game().addPublicChatCover->isVisible());
    EXPECT_EQ(game().addPublicChatField->getText(), "");

    GameController* settings = GameController::getInstance();
    EXPECT_EQ(settings->getIntegerForKey("noOfMsgAdded", 0), 1);
    EXPECT_EQ(settings->getStringForKey("msg1", ""), "GOOD GAME, ALL O");
    ASSERT_EQ(game().quickMessages.size(), 8u);
    EXPECT_EQ(game().quickMessages[7], "GOOD GAME, ALL O");

    engine::Director::instance().reset();
    openMatch();
    ASSERT_EQ(game().quickMessages.size(), 8u);
    EXPECT_EQ(game().quickMessages[7], "GOOD GAME, ALL O");
}

TEST_F(matchChat, AnEmptyPublicTextLeavesThePanelOpen) {
    ASSERT_TRUE(automation.tapNode("publicChat"));
    ASSERT_TRUE(automation.type("\n"));
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Chat);
    ASSERT_TRUE(automation.tapNode("chatClose"));
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Playing);
}

TEST_F(matchChat, ABubbleShowsATextForTwoSecondsAndANewerOneRestartsIt) {
    // Bubbles come with the board, which holds still under the panel on one device.
    game().setGameState(GamePlay::MatchState::Playing);
    game().displayChatMsg(2, "HI ALL!");
    advance(0.2);
    EXPECT_FLOAT_EQ(game().chatBubbles[2]->getScale(), 1.0f);
    advance(1.5);
    game().displayChatMsg(2, "WELL PLAYED");
    EXPECT_EQ(game().chatBubbleLabels[2]->getString(), "WELL PLAYED");
    advance(0.2 + 2.0);
    EXPECT_FLOAT_EQ(game().chatBubbles[2]->getScale(), 1.0f);
    advance(0.2);
    EXPECT_FLOAT_EQ(game().chatBubbles[2]->getScale(), 0.0f);
}
