#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <vector>

#include "PlatformTest.h"
#include "engine/device/Device.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "platform/Extras.h"
#include "platform/desktop/AvatarPicture.h"
#include "platform/desktop/DesktopToast.h"
#include "platform/desktop/ExtrasImplDesktop.h"
#include "platform/desktop/PicturePathPrompt.h"
#include "platform/desktop/RewardedVideoOverlay.h"

using platform::DesktopToast;
using platform::NativeEntry;
using platform::NativeEvents;
using platform::RewardedVideoOverlay;

namespace {

// Holds the settings a bridge is made from and the reports it sent. Tests that need other settings
// change them before they call bridge().
class platform_ExtrasImplDesktop : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        settings.defaultDeviceId = "0123456789ABCDEF";
        settings.pictureFile = (folder_ / "picked.png").string();
        // Width and height differ, so a picture read back with its sides swapped would be noticed.
        writePicture(settings.pictureFile, 24, 16);
    }

    std::unique_ptr<ExtrasImplDesktop> bridge() {
        return std::make_unique<ExtrasImplDesktop>(nullptr, settings, "3.1.4");
    }

    // Each report, with the clock reading of the step that ran it.
    void recordReports() {
        // The four entries share one list, so the order of reports is the order in which the
        // handlers ran. A test must call this before the step that is to report.
        for (auto entry : {NativeEntry::SetUserAvatar, NativeEntry::AddCashBagPoint,
                           NativeEntry::BtnEnable, NativeEntry::LoadRewardedVideoAds}) {
            NativeEvents::instance().setHandler(entry, [this, entry] {
                reports.push_back(
                    {platform::nativeEntryName(entry), engine::Director::instance().now()});
            });
        }
    }

    // Writes a plain opaque picture of the given size. It returns void because the ASSERT macros
    // can only be used in such functions.
    static void writePicture(const std::string& path, int width, int height) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 40, 255));
        ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
        SDL_FreeSurface(surface);
    }

    // Looks the toast up by name on each call, so the answer is null once it has gone. toastText()
    // uses the result unchecked and needs a toast to be on show.
    engine::Node* toastNode() const { return scene_->getChildByName(DesktopToast::kNodeName); }
    std::string toastText() const {
        auto* label =
            dynamic_cast<engine::Label*>(toastNode()->getChildByName(DesktopToast::kLabelName));
        return label ? label->getString() : "<no label>";
    }

    struct Report {
        std::string name;
        double at;
    };
    platform::BridgeSettings settings;
    std::vector<Report> reports;
};

TEST_F(platform_ExtrasImplDesktop, ToastShowsOverTheSceneNearTheBottomThenGoes) {
    auto desktop = bridge();
    desktop->displayToastMessage("check internet connection...!");
    engine::Node* toast = toastNode();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toastText(), "check internet connection...!");
    EXPECT_EQ(toastNode()->getChildByName(DesktopToast::kLabelName)->getDisplayedColor(),
              engine::colors::kWhite);
    EXPECT_EQ(toast->getLocalZOrder(), DesktopToast::kZOrder);
    // The screen is 720 by 1280 with y counted from the bottom: the toast must lie wholly in the
    // lowest quarter, below 320, and be centred at x 360.
    const engine::Rect box = toast->getBoundingBox();
    EXPECT_LT(box.maxY(), 1280 / 4.0f);
    EXPECT_NEAR(box.center().x, 360, 1);

    // A toast lasts two seconds: at 1.9 it is still there, and one frame past 2.0 it has gone.
    advance(1.9);
    ASSERT_NE(toastNode(), nullptr);
    advance(0.1 + kFrame);
    EXPECT_EQ(toastNode(), nullptr);
    // The record of shown texts outlives the node.
    EXPECT_EQ(desktop->toasts(), std::vector<std::string>{"check internet connection...!"});
}

TEST_F(platform_ExtrasImplDesktop, ANewToastReplacesTheOneShown) {
    auto desktop = bridge();
    desktop->displayToastMessage("first");
    advance(1.5);
    desktop->displayToastMessage("second");
    advance(kFrame);
    // Counts the nodes, because a search by name would not show that an older toast is still there
    // beside the new one.
    std::size_t toasts = 0;
    for (engine::Node* child : scene_->getChildren())
        toasts += child->getName() == DesktopToast::kNodeName ? 1 : 0;
    EXPECT_EQ(toasts, 1u);
    EXPECT_EQ(toastText(), "second");
    // The second one keeps its full time.
    advance(1.8);
    EXPECT_NE(toastNode(), nullptr);
}

TEST_F(platform_ExtrasImplDesktop, ToastBelongsToTheSceneAboutToBeShown) {
    auto desktop = bridge();
    // The new scene is only shown at the next step. The toast is asked for in between and must go
    // to the coming scene, or it would vanish with the old one.
    engine::Director::instance().replaceScene(engine::Scene::create());
    desktop->displayToastMessage("Something went wrong..!");
    advance(kFrame);
    engine::Scene* shown = engine::Director::instance().getRunningScene();
    ASSERT_NE(shown, scene_);
    EXPECT_NE(shown->getChildByName(DesktopToast::kNodeName), nullptr);
}

TEST_F(platform_ExtrasImplDesktop, ShareRecordsTheHostsMessageAndToastsThatItWasCopied) {
    auto desktop = bridge();
    desktop->showShareContent("", "", 0);
    desktop->showShareContent("", "X7Q2", 0);
    ASSERT_EQ(desktop->sharedTexts().size(), 2u);
    // The expected text comes from the same function the bridge offers, so the two searches below
    // check separately that the store address and the code are really in it.
    EXPECT_EQ(desktop->sharedTexts()[0],
              ExtrasImplDesktop::shareMessage("", "", settings.appStoreUrl));
    EXPECT_NE(desktop->sharedTexts()[0].find(settings.appStoreUrl), std::string::npos);
    EXPECT_NE(desktop->sharedTexts()[1].find("X7Q2"), std::string::npos);
    EXPECT_EQ(desktop->toasts(), (std::vector<std::string>{ExtrasImplDesktop::kShareToast,
                                                           ExtrasImplDesktop::kShareToast}));
    EXPECT_EQ(toastText(), ExtrasImplDesktop::kShareToast);
}

TEST_F(platform_ExtrasImplDesktop, RewardedVideoCoversTheSceneThenReportsWatched) {
    recordReports();
    int tapsUnder = 0;
    auto under = engine::TouchListener::create();
    // Counts the touch and then returns true, so the button would take any tap that gets past the
    // video.
    under->onBegan = [&](engine::Touch&) { return ++tapsUnder, true; };
    auto button = engine::Layer::create();
    button->setTouchListener(std::move(under));
    scene_->addChild(std::move(button));

    auto desktop = bridge();
    desktop->showAds(ExtrasImplDesktop::kRewardedVideoKind);
    EXPECT_TRUE(desktop->isVideoPlaying());
    EXPECT_NE(scene_->getChildByName(RewardedVideoOverlay::kNodeName), nullptr);
    auto& input = engine::Director::instance().input();
    input.touchBegan({360, 640});
    input.touchEnded({360, 640});
    EXPECT_EQ(tapsUnder, 0) << "the video takes the touches";
    auto* countdown =
        dynamic_cast<engine::Label*>(scene_->getChildByName(RewardedVideoOverlay::kNodeName)
                                         ->getChildByName(RewardedVideoOverlay::kCountdownName));
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->getString(), "Reward in 3 s");
    EXPECT_EQ(countdown->getDisplayedColor(), engine::colors::kWhite) << "readable on the shade";
    EXPECT_EQ(countdown->getDisplayedOpacity(), 255);
    advance(1);
    EXPECT_EQ(countdown->getString(), "Reward in 2 s");

    // Asking again while a video runs must neither restart it nor queue another; either would
    // change the time or the number of the reports below.
    desktop->showAds(ExtrasImplDesktop::kRewardedVideoKind);  // a second tap changes nothing
    // Together with the second already passed this stops 0.1 seconds before the end, where nothing
    // may be reported yet. The next advance crosses the end and leaves two frames for the reports.
    advance(ExtrasImplDesktop::kRewardedVideoSeconds - 1.1);
    EXPECT_TRUE(reports.empty());
    advance(0.1 + 2 * kFrame);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].name, "addCashBagPoint");
    EXPECT_EQ(reports[1].name, "loadRewardedVideoAds");
    EXPECT_GE(reports[0].at, ExtrasImplDesktop::kRewardedVideoSeconds);
    EXPECT_FALSE(desktop->isVideoPlaying());
    EXPECT_EQ(scene_->getChildByName(RewardedVideoOverlay::kNodeName), nullptr);

    // With the overlay gone, the same tap reaches the button again.
    input.touchBegan({360, 640});
    input.touchEnded({360, 640});
    EXPECT_EQ(tapsUnder, 1);
}

TEST_F(platform_ExtrasImplDesktop, WatchedIsReportedEvenWhenTheSceneChanges) {
    recordReports();
    auto desktop = bridge();
    desktop->showAds(ExtrasImplDesktop::kRewardedVideoKind);
    advance(1);
    // The overlay was put in the old scene, so the report must not depend on that scene still
    // being shown.
    engine::Director::instance().replaceScene(engine::Scene::create());
    advance(ExtrasImplDesktop::kRewardedVideoSeconds);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].name, "addCashBagPoint");
}

TEST_F(platform_ExtrasImplDesktop, OnlyRewardedVideosAreLoadedAndShown) {
    recordReports();
    auto desktop = bridge();
    // Kind 1 is not the rewarded kind: neither call may report or cover the scene, even after a
    // full video's length.
    desktop->loadAds(1);
    desktop->showAds(1);
    advance(ExtrasImplDesktop::kRewardedVideoSeconds + 1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(scene_->getChildByName(RewardedVideoOverlay::kNodeName), nullptr);

    // Loading the right kind reports btnEnable on the next step without showing anything.
    desktop->loadAds(ExtrasImplDesktop::kRewardedVideoKind);
    advance(kFrame);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "btnEnable");
}

TEST_F(platform_ExtrasImplDesktop, PermissionsAreGranted) {
    auto desktop = bridge();
    EXPECT_TRUE(desktop->checkPermission("Camera"));
    EXPECT_TRUE(desktop->checkPermission("Storage"));
}

TEST_F(platform_ExtrasImplDesktop, CameraAndGalleryWriteTheChosenPictureAsTheAvatar) {
    recordReports();
    auto desktop = bridge();
    const std::string avatar = platform::AvatarPicture::avatarFilePath();
    EXPECT_EQ(avatar, (folder_ / "guest_profile.png").string());

    // The file is written within the call itself, and only the report waits for the next step.
    desktop->openCamera();
    auto written = engine::Texture::fromFile(avatar);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->width(), 24);
    EXPECT_EQ(written->height(), 16);
    EXPECT_TRUE(reports.empty()) << "reported on the main thread's next step, like the host";
    advance(kFrame);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "setUserAvatar");

    // A new size under the same source name shows that the second choice overwrites the avatar
    // already there.
    writePicture(settings.pictureFile, 8, 8);
    desktop->openGallery();
    advance(kFrame);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(engine::Texture::fromFile(avatar)->width(), 8);
}

TEST_F(platform_ExtrasImplDesktop, WithoutAPictureNothingIsReported) {
    recordReports();
    // The first source is never created. The second exists but holds plain text, so it can be
    // opened but not read as a picture.
    for (const std::string& source :
         {(folder_ / "missing.png").string(), (folder_ / "not-a-picture.png").string()}) {
        SCOPED_TRACE(source);
        if (source.ends_with("not-a-picture.png")) {
            std::FILE* file = std::fopen(source.c_str(), "w");
            std::fputs("plain text", file);
            std::fclose(file);
        }
        settings.pictureFile = source;
        // A new bridge for each source starts with no toasts, so exactly one is expected each
        // time.
        auto desktop = bridge();
        desktop->openCamera();
        advance(kFrame);
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(desktop->toasts(), std::vector<std::string>{ExtrasImplDesktop::kNoPictureToast});
        EXPECT_FALSE(std::filesystem::exists(folder_ / "guest_profile.png"));
    }
}

TEST_F(platform_ExtrasImplDesktop, WithoutAConfiguredPictureOrADialogThePathIsTyped) {
    recordReports();
    // With no picture set the bridge asks for a path. While the prompt waits it is not treated as
    // a failure, so there is no toast and no report.
    settings.pictureFile.clear();
    auto desktop = bridge();
    desktop->openGallery();
    advance(kFrame);
    EXPECT_NE(scene_->getChildByName(platform::PicturePathPrompt::kNodeName), nullptr);
    EXPECT_TRUE(desktop->toasts().empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(platform_ExtrasImplDesktop, StorePagesOpenInTheBrowser) {
    auto desktop = bridge();
    desktop->openAppStore();
    desktop->openDeveloperAccount();
    // Only the last two entries are compared, so addresses opened earlier would not disturb the
    // result.
    const auto& opened = engine::Director::instance().device().openedUrls();
    ASSERT_GE(opened.size(), 2u);
    EXPECT_EQ(opened[opened.size() - 2], settings.appStoreUrl);
    EXPECT_EQ(opened.back(), settings.developerPageUrl);
}

TEST_F(platform_ExtrasImplDesktop, APageWithNoBrowserToOpenItSaysSo) {
    // Runs without a window start no browser: the like and more-games buttons must not stay
    // silent.
    auto desktop = bridge();
    desktop->openAppStore();
    desktop->openDeveloperAccount();
    EXPECT_EQ(desktop->toasts(), (std::vector<std::string>{engine::Device::kNoBrowserMessage,
                                                           engine::Device::kNoBrowserMessage}));
    // An empty store address must be answered with the same message as a missing browser.
    settings.appStoreUrl.clear();
    auto unset = bridge();
    unset->openAppStore();
    EXPECT_EQ(unset->toasts(), std::vector<std::string>{engine::Device::kNoBrowserMessage});
}

TEST_F(platform_ExtrasImplDesktop, DeviceIdAndVersionComeFromItsSettings) {
    auto desktop = bridge();
    EXPECT_EQ(desktop->getUniqueID(), "0123456789ABCDEF");
    EXPECT_EQ(desktop->getVersion(), "3.1.4");
}

}  // namespace
