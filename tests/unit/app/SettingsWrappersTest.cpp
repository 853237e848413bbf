/*
 * Pins down the text that the typed settings accessors of GameController leave in storage and how
 * they read it back. Most tests write through one accessor and read through another, usually the
 * string one, so the stored form itself is checked and not just the round trip. The same settings
 * back the named accessors. A last test covers the Base64 encoding of a file, using the fixture's
 * folder.
 */
#include "AppTestEnvironment.h"
#include "app/GameController.h"

namespace {

using SettingsWrappers = AppTest;

TEST_F(SettingsWrappers, BoolIsStoredAsTheKeyFollowedByItsValue) {
    auto* gc = GameController::getInstance();
    gc->setBoolForKey("rate", true);
    EXPECT_TRUE(gc->getBoolForKey("rate", false));
    EXPECT_EQ(gc->getStringForKey("rate", ""), "ratetrue");
    gc->setBoolForKey("isSFXEnable", false);
    EXPECT_EQ(gc->getStringForKey("isSFXEnable", ""), "isSFXEnablefalse");
}

TEST_F(SettingsWrappers, BoolWrittenUnderAnotherKeyNeverReadsTrue) {
    auto* gc = GameController::getInstance();
    gc->setStringForKey("rate", "true");
    // The default is true here, so a false result shows that stored text without the key in front
    // counts as false and does not fall back to the default.
    EXPECT_FALSE(gc->getBoolForKey("rate", true));
    gc->setStringForKey("showrate", "ratetrue");
    EXPECT_FALSE(gc->getBoolForKey("showrate", false));
}

TEST_F(SettingsWrappers, MissingKeysReadBackExactlyTheDefault) {
    auto* gc = GameController::getInstance();
    EXPECT_EQ(gc->getIntegerForKey("gameCounter", 0), 0);
    EXPECT_EQ(gc->getIntegerForKey("lastUnlockLevel", 1), 1);
    EXPECT_TRUE(gc->getBoolForKey("isSFXEnable", true));
    EXPECT_FALSE(gc->getBoolForKey("rate", false));
    EXPECT_DOUBLE_EQ(gc->getDoubleForKey("pastSecond", 0.25), 0.25);
    EXPECT_FLOAT_EQ(gc->getFloatForKey("volume", 0.5f), 0.5f);
    EXPECT_EQ(gc->getStringForKey("uName", ""), "");
}

TEST_F(SettingsWrappers, NumbersUsePrintfFormats) {
    auto* gc = GameController::getInstance();
    gc->setIntegerForKey("gameCounter", -42);
    EXPECT_EQ(gc->getStringForKey("gameCounter", ""), "-42");
    EXPECT_EQ(gc->getIntegerForKey("gameCounter", 0), -42);

    // Six decimals are kept, so 1.2345678 is stored as 1.234568 and the read returns the rounded
    // number, not the one that was set.
    gc->setDoubleForKey("pastSecond", 1.2345678);
    EXPECT_EQ(gc->getStringForKey("pastSecond", ""), "1.234568");
    EXPECT_DOUBLE_EQ(gc->getDoubleForKey("pastSecond", 0), 1.234568);

    gc->setFloatForKey("f", 2.5f);
    EXPECT_EQ(gc->getStringForKey("f", ""), "2.500000");
    EXPECT_FLOAT_EQ(gc->getFloatForKey("f", 0), 2.5f);
}

TEST_F(SettingsWrappers, IntegerReadsTheNumberAtTheStartOfTheText) {
    auto* gc = GameController::getInstance();
    gc->setStringForKey("minit", "17 minutes");
    EXPECT_EQ(gc->getIntegerForKey("minit", 0), 17);
    // The default of 5 applies only to a missing key; text that is present but has no leading
    // number reads as 0.
    gc->setStringForKey("minit", "none");
    EXPECT_EQ(gc->getIntegerForKey("minit", 5), 0);
}

TEST_F(SettingsWrappers, NamedAccessorsReadTheirKeys) {
    auto* gc = GameController::getInstance();
    EXPECT_EQ(gc->getFacebookName(), "");
    gc->setStringForKey("facebookName", "Asha..");
    gc->setStringForKey("facebookID", "1234");
    gc->setLanguageId("FRENCH");
    EXPECT_EQ(gc->getFacebookName(), "Asha..");
    EXPECT_EQ(gc->getFacebookID(), "1234");
    EXPECT_EQ(gc->getLanguageId(), "FRENCH");
}

TEST_F(SettingsWrappers, Base64OfAFile) {
    auto* gc = GameController::getInstance();
    const auto file = folder_ / "photo.bin";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite("foobar", 1, 6, f);
        // Closing flushes the buffered bytes to disk before the encoder opens the file.
        std::fclose(f);
    }
    // Six bytes make two full groups of three, hence eight characters and no padding.
    EXPECT_EQ(gc->getBase64EncodeForFile(file.string()), "Zm9vYmFy");
    EXPECT_EQ(gc->getBase64EncodeForFile((folder_ / "missing.png").string()), "");
}

}  // namespace
