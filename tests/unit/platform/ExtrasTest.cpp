/*
 * Exercises Extras, which forwards each platform operation to an optional implementation and
 * supplies default answers when there is none or when it returns nothing. The tests build it in
 * three ways: with no factory, with a host whose two text getters return nullopt, and through
 * Extras::create, which yields an ExtrasImplDesktop here. That desktop class keeps a list of the
 * calls it receives, so the last test can drive everything through Extras and then read the list
 * from behind it. The PlatformTest fixture provides the running scene and the clock.
 */
#include <gmock/gmock.h>

#include "PlatformTest.h"
#include "platform/Extras.h"
#include "platform/desktop/ExtrasImplDesktop.h"

using platform::BridgeCall;

namespace platform {
// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// BridgeCall. With it a failed comparison shows a name and its arguments instead of raw bytes.
void PrintTo(const BridgeCall& call, std::ostream* out) {
    *out << call.operation << "(" << ::testing::PrintToString(call.arguments) << ")";
}
}  // namespace platform

namespace {

// Sets only the default device id; the other settings keep their default values.
platform::BridgeSettings settingsWithId(std::string id) {
    platform::BridgeSettings settings;
    settings.defaultDeviceId = std::move(id);
    return settings;
}

// A host that answers nothing: missing methods or null texts.
class SilentHost : public ExtrasImplDesktop {
  public:
    using ExtrasImplDesktop::ExtrasImplDesktop;
    std::optional<std::string> getUniqueID() override { return std::nullopt; }
    std::optional<std::string> getVersion() override { return std::nullopt; }
};

using platform_Extras = PlatformTest;

TEST_F(platform_Extras, WithoutAnImplementationTheTextsFallBackAndCallsDoNothing) {
    // A null factory leaves implementation() null, so the id below can only come from the
    // settings.
    auto extras = Extras::createWith(settingsWithId("ABCDEFGHIJKL0042"), nullptr);
    ASSERT_EQ(extras->implementation(), nullptr);
    EXPECT_EQ(extras->getUniqueID(), "ABCDEFGHIJKL0042");
    EXPECT_EQ(extras->getVersion(), "1.0.0");
    EXPECT_FALSE(extras->checkPermission("Camera"));
    extras->displayToastMessage("nobody shows this");
    extras->showAds(3);
    extras->openCamera();
    // Simulated time passes before the count, so work queued by the calls above gets its chance to
    // add a node to the scene.
    advance(5);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(platform_Extras, AHostWithoutAnswersGivesTheDefaults) {
    // The factory receives the Extras being built as owner and returns a unique_ptr, handing over
    // the new host. The "9.9.9" and the blank settings given to the host differ from the expected
    // texts, which shows that the answers come from the defaults of Extras.
    auto extras = Extras::createWith(settingsWithId("ABCDEFGHIJKL0042"), [](Extras* owner) {
        return std::make_unique<SilentHost>(owner, platform::BridgeSettings{}, "9.9.9");
    });
    EXPECT_EQ(extras->getUniqueID(), "ABCDEFGHIJKL0042");
    EXPECT_EQ(extras->getVersion(), "1.0.0");
}

TEST_F(platform_Extras, CreatePicksTheDesktopBridgeHere) {
    auto extras = Extras::create("0123456789ABCDEF");
    // The cast yields null for another kind of implementation, and the assertion then ends the
    // test before the pointer is used.
    auto* desktop = dynamic_cast<ExtrasImplDesktop*>(extras->implementation());
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->owner(), extras.get());
    EXPECT_EQ(extras->getUniqueID(), "0123456789ABCDEF");
    EXPECT_EQ(extras->getVersion(), "1.0.0");
}

TEST_F(platform_Extras, EveryOperationReachesTheImplementationWithItsArguments) {
    auto extras = Extras::create(settingsWithId("0123456789ABCDEF"));
    auto* desktop = dynamic_cast<ExtrasImplDesktop*>(extras->implementation());
    ASSERT_NE(desktop, nullptr);

    // The results of the getters are dropped because only the recording matters here. Building the
    // object must record nothing, and one more call through extras before the comparison would add
    // an entry and fail the test.
    extras->getUniqueID();
    extras->getVersion();
    extras->doVibrate();
    extras->loadAds(1);
    extras->showAds(2);
    extras->hideAds(4);
    extras->signInUser();
    extras->signOutUser();
    extras->showAllAchievements();
    extras->showAllLeaderboards();
    extras->unlockAchievementThis("first");
    extras->incrementAchievementThis("second", 7);
    // This score does not fit in 32 bits, so a narrowing conversion on the way would change the
    // recorded text.
    extras->updateLeaderboardThis("board", 9000000000123);
    extras->showShareContent("title", "text", -5);
    extras->openAppStore();
    extras->openDeveloperAccount();
    extras->showFBPage();
    extras->showTwitterPage();
    extras->checkPermission("Camera");
    extras->requestPermission("Storage");
    extras->openCamera();
    extras->openGallery();
    extras->displayToastMessage("toast");

    const std::vector<BridgeCall> expected = {
        {"getUniqueID", {}},
        {"getVersion", {}},
        {"doVibrate", {}},
        {"loadAds", {"1"}},
        {"showAds", {"2"}},
        {"hideAds", {"4"}},
        {"signInUser", {}},
        {"signOutUser", {}},
        {"showAllAchievements", {}},
        {"showAllLeaderboards", {}},
        {"unlockAchievementThis", {"first"}},
        {"incrementAchievementThis", {"second", "7"}},
        {"updateLeaderboardThis", {"board", "9000000000123"}},
        {"showShareContent", {"title", "text", "-5"}},
        {"openAppStore", {}},
        {"openDeveloperAccount", {}},
        {"showFBPage", {}},
        {"showTwitterPage", {}},
        {"checkPermission", {"Camera"}},
        {"requestPermission", {"Storage"}},
        {"openCamera", {}},
        {"openGallery", {}},
        {"displayToastMessage", {"toast"}},
    };
    // Vector equality checks the names, the arguments as text, the order and the absence of
    // duplicates in one step.
    EXPECT_EQ(desktop->calls(), expected);
}

}  // namespace
