/*
 * Checks the banner that reports a friend going online or offline: its text, its slide across the
 * screen, its place in different scenes and the static pointer to it. The text cases need no game
 * at all. The others put a banner on an empty scene, or build one directly, and read its position
 * or the scene's child count as the virtual clock moves.
 */
#include <gtest/gtest.h>

#include "FrontendTestBed.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "frontend/Notification.h"

namespace {

// The limit counts characters, not bytes. "Christopher" has 11, so it keeps its first 10 and gets
// three dots, while the accented name of 10 characters stays whole although it takes 13 bytes.
TEST(frontendNotificationBannerText, NamesLongerThanTenCharactersAreCut) {
    struct Case {
        const char* name;
        bool online;
        const char* text;
    };
    const Case cases[] = {
        {"Anjali", true, "Anjali is online"},
        {"Alexandros", true, "Alexandros is online"},        // exactly 10
        {"Christopher", false, "Christophe... is offline"},  // 11
        {"ÉlodieÅsaØ", true, "ÉlodieÅsaØ is online"},        // 10 characters, 13 bytes
        {"ÉlodieÅsaØÜ", true, "ÉlodieÅsaØ... is online"},
    };
    for (const Case& c : cases) EXPECT_EQ(Notification::bannerText(c.name, c.online), c.text);
}

class NotificationBannerTest : public ::testing::Test {
  protected:
    NotificationBannerTest() {
        // An empty scene in place of the menu makes the banner its only child, so a count of 1 or
        // 0 tells whether the banner is still there.
        bed.director.runWithScene(engine::Scene::create());
        scene = bed.director.getRunningScene();
    }
    FrontendTestBed bed;
    engine::Scene* scene = nullptr;
};

// CTest selects the area's tests by this name.
using frontendNotificationBanner = NotificationBannerTest;

TEST_F(frontendNotificationBanner, SlidesInWaitsAndSlidesOutInThreeAndAHalfSeconds) {
    bed.controller.currentScene = 2;
    // The bed starts with sound effects off, so they are switched on before the banner is shown.
    bed.controller.isSFXEnabled = true;
    Notification* banner = Notification::showOn(*scene, "Rohan", true);
    EXPECT_EQ(banner->getLocalZOrder(), 1000);
    EXPECT_EQ(banner->text(), "Rohan is online");
    ASSERT_FALSE(bed.audioHistory().empty());
    EXPECT_EQ(bed.audioHistory().back(), "effect:sfx_notification.mp3");
    const float w = bed.director.visibleSize().width;

    // The layer takes 1 s to slide in, waits 1.5 s and takes 1 s to slide out. The checks fall at
    // 0.5, 1.0, 2.5, 3.4 and 3.6 s, the last two on either side of the removal at 3.5 s.
    bed.advance(0.5);
    EXPECT_NEAR(banner->getPositionX(), w / 2, 1);
    bed.advance(0.5);
    EXPECT_NEAR(banner->getPositionX(), w, 0.01) << "in";
    bed.advance(1.5);
    EXPECT_NEAR(banner->getPositionX(), w, 0.01) << "waits 1.5 s";
    bed.advance(0.9);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    bed.advance(0.2);
    EXPECT_EQ(scene->getChildrenCount(), 0u) << "removed after 3.5 s";
}

TEST_F(frontendNotificationBanner, SitsFlushWithTheTopInTheMatchOnly) {
    const float h = bed.director.visibleSize().height;
    struct Case {
        int scene;
        float labelY;
    };
    for (const Case& c : {Case{2, h - 60}, Case{5, h - 40}}) {
        // Must be set before the banner is built, as the height is fixed then. With a height of
        // 1280 the label sits at 1220 in scene 2 and at 1240 in scene 5, and the rectangle 40
        // lower.
        bed.controller.currentScene = c.scene;
        Notification banner(1, "Asha is offline");
        const auto children = banner.getChildren();
        ASSERT_EQ(children.size(), 2u);
        EXPECT_FLOAT_EQ(children[0]->getPositionY(), c.labelY - 40)
            << "rectangle, scene " << c.scene;
        EXPECT_FLOAT_EQ(children[1]->getPositionY(), c.labelY) << "label, scene " << c.scene;
        // The rectangle starts one screen width to the left, so it fills the width from 0 once the
        // layer has moved to x = width.
        EXPECT_FLOAT_EQ(children[0]->getPositionX(), -bed.director.visibleSize().width);
    }
}

TEST_F(frontendNotificationBanner, OnlyTheEmptyLayerIsRecorded) {
    {
        Notification banner(1, "x is online");
        EXPECT_EQ(Notification::NotificationObject, nullptr);
        Notification empty;
        EXPECT_EQ(Notification::NotificationObject, &empty);
    }
    // Both banners are gone at the end of the block, and the pointer must not be left on a
    // destroyed one.
    EXPECT_EQ(Notification::NotificationObject, nullptr);
}

}  // namespace
