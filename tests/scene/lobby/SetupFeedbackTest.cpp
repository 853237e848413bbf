// What the setup tells the player about names: the field's limit while typing, the row that is
// wrong when Play is refused, and names in any script drawn as glyphs (a frame to look at).
#include "LobbyTestSupport.h"
#include "engine/render/SdlRenderer.h"

namespace {

// CTest selects the area's tests by this name.
using lobbySetupFeedback = LobbyTest;

constexpr engine::Color3B kWrongRow{255, 60, 60};
constexpr engine::Color3B kPlainRow{255, 255, 255};

TEST_F(lobbySetupFeedback, TheNameFieldCountsCharactersAndStopsVisiblyAtItsLimit) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    engine::TextField* field = lobby->nameField(0);
    EXPECT_EQ(field->countText(), "") << "no count while the field is not being edited";
    ASSERT_TRUE(bed.tap("nameField0"));
    for (int i = 0; i < 12; ++i) bed.automation.pressBackspace();
    EXPECT_EQ(field->countText(), "0/10");
    // Letters of several bytes and emoji count one each.
    ASSERT_TRUE(bed.automation.type("Zo\xC3\xAB \xF0\x9F\x98\x80"));
    EXPECT_EQ(field->countText(), "5/10");
    EXPECT_FALSE(field->isFull());
    ASSERT_TRUE(bed.automation.type("Ana Lucia"));
    EXPECT_EQ(field->getText(),
              "Zo\xC3\xAB \xF0\x9F\x98\x80"
              "Ana L");
    EXPECT_EQ(field->countText(), "10/10");
    EXPECT_TRUE(field->isFull());
    // A skin tone joins the emoji before it: one character, and one Backspace takes both.
    for (int i = 0; i < 10; ++i) bed.automation.pressBackspace();
    ASSERT_TRUE(bed.automation.type("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"));
    EXPECT_EQ(field->countText(), "1/10");
    bed.automation.pressBackspace();
    EXPECT_EQ(field->getText(), "");
    field->unfocus();
    EXPECT_EQ(field->countText(), "");
}

TEST_F(lobbySetupFeedback, InvalidNameMarksTheEmptyRowsForAsLongAsTheMessageShows) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    tapCount(3);
    typeName(1, "");
    ASSERT_TRUE(bed.tap("Play_button.png"));
    ASSERT_EQ(message(), "Invalid Name...!");
    const auto frame = [this](int row) {
        return bed.automation.findNode("nameFrame" + std::to_string(row))->getColor();
    };
    EXPECT_EQ(frame(0), kPlainRow);
    EXPECT_EQ(frame(1), kWrongRow);
    EXPECT_EQ(frame(2), kPlainRow);
    bed.advance(2.05);
    EXPECT_EQ(message(), "<none>");
    EXPECT_EQ(frame(1), kPlainRow);
}

TEST_F(lobbySetupFeedback, ARefusedColourMarksNoNameRow) {
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    tapColourOfRow(1);
    chooseSeat(0);
    ASSERT_TRUE(bed.tap("Play_button.png"));
    ASSERT_EQ(message(), "Invalid Color Selected...!");
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(bed.automation.findNode("nameFrame" + std::to_string(row))->getColor(),
                  kPlainRow);
}

TEST_F(lobbySetupFeedback, SavesAFrameOfNamesInEveryScript) {
    auto renderer = engine::SdlRenderer::createOffscreen(720, 1280);
    ASSERT_NE(renderer, nullptr);
    bed.director.setRenderer(std::move(renderer));
    ASSERT_NO_FATAL_FAILURE(openLobby("PlayLocally"));
    tapCount(4);
    typeName(0, "Zo\xC3\xAB \xF0\x9F\x98\x80 Ana");
    typeName(1, "\xD8\xB9\xD9\x84\xD9\x8A \xF0\x9F\x8E\xB2");    // Arabic, a die
    typeName(2, "\xE5\xB0\x8F\xE6\x98\x8E \xE2\x9C\xA8");        // CJK, sparkles
    typeName(3, "Ren\xC3\xA9\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");  // accent, a toned thumb
    ASSERT_TRUE(bed.tap("nameField3"));
    EXPECT_TRUE(bed.shot("setup_names.png"));
    bed.director.reset();
    bed.director.setRenderer(nullptr);
}

}  // namespace
