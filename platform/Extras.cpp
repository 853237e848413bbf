/*
 * Builds the facade in two steps, settings first and then the implementation, and forwards the
 * game's calls to that implementation. The implementation is set once, during creation, and may be
 * null, so each forwarding method tests it first. Calls without a result then do nothing, while
 * the queries have a fallback: the configured device id, the default version, or false for a
 * permission.
 */
#include "platform/Extras.h"

#include <utility>

#include "platform/CreateExtrasObject.h"

// Only the device id is taken from the caller; the other settings keep the defaults of
// BridgeSettings.
std::unique_ptr<Extras> Extras::create(std::string defaultDeviceId) {
    platform::BridgeSettings settings;
    settings.defaultDeviceId = std::move(defaultDeviceId);
    return create(std::move(settings));
}

std::unique_ptr<Extras> Extras::create(platform::BridgeSettings settings) {
    std::unique_ptr<Extras> extras(new Extras(std::move(settings)));
    // Runs after the constructor, so the implementation receives a pointer to a facade whose
    // settings can already be read.
    extras->createObject();
    return extras;
}

// An empty factory is accepted and leaves the facade without an implementation.
std::unique_ptr<Extras> Extras::createWith(platform::BridgeSettings settings,
                                           const ImplFactory& factory) {
    std::unique_ptr<Extras> extras(new Extras(std::move(settings)));
    if (factory) extras->impl_ = factory(extras.get());
    return extras;
}

Extras::Extras(platform::BridgeSettings settings) : settings_(std::move(settings)) {}

// Members go in reverse order of declaration, so impl_ is destroyed while settings_ still exists.
Extras::~Extras() = default;

// implementation() still returns null while createExtrasObject runs; the result is stored only
// afterwards.
void Extras::createObject() { impl_ = createExtrasObject(this); }

std::string Extras::getUniqueID() {
    if (impl_) {
        // Tests for a value, not for text: an empty string from the host is returned as it is.
        if (auto id = impl_->getUniqueID()) return *id;
    }
    return settings_.defaultDeviceId;
}

std::string Extras::getVersion() {
    if (impl_) {
        if (auto version = impl_->getVersion()) return *version;
    }
    return kDefaultVersion;
}

void Extras::doVibrate() {
    if (impl_) impl_->doVibrate();
}

void Extras::loadAds(int kind) {
    if (impl_) impl_->loadAds(kind);
}

void Extras::showAds(int kind) {
    if (impl_) impl_->showAds(kind);
}

void Extras::hideAds(int kind) {
    if (impl_) impl_->hideAds(kind);
}

void Extras::signInUser() {
    if (impl_) impl_->signInUser();
}

void Extras::signOutUser() {
    if (impl_) impl_->signOutUser();
}

void Extras::showAllAchievements() {
    if (impl_) impl_->showAllAchievements();
}

void Extras::showAllLeaderboards() {
    if (impl_) impl_->showAllLeaderboards();
}

void Extras::unlockAchievementThis(const std::string& id) {
    if (impl_) impl_->unlockAchievementThis(id);
}

void Extras::incrementAchievementThis(const std::string& id, int steps) {
    if (impl_) impl_->incrementAchievementThis(id, steps);
}

void Extras::updateLeaderboardThis(const std::string& id, std::int64_t score) {
    if (impl_) impl_->updateLeaderboardThis(id, score);
}

void Extras::showShareContent(const std::string& title, const std::string& text,
                              std::int64_t number) {
    if (impl_) impl_->showShareContent(title, text, number);
}

void Extras::openAppStore() {
    if (impl_) impl_->openAppStore();
}

void Extras::openDeveloperAccount() {
    if (impl_) impl_->openDeveloperAccount();
}

void Extras::showFBPage() {
    if (impl_) impl_->showFBPage();
}

void Extras::showTwitterPage() {
    if (impl_) impl_->showTwitterPage();
}

// False can mean either that the permission is not granted or that there is no implementation to
// ask.
bool Extras::checkPermission(const std::string& name) {
    return impl_ ? impl_->checkPermission(name) : false;
}

void Extras::requestPermission(const std::string& name) {
    if (impl_) impl_->requestPermission(name);
}

void Extras::openCamera() {
    if (impl_) impl_->openCamera();
}

void Extras::openGallery() {
    if (impl_) impl_->openGallery();
}

void Extras::displayToastMessage(const std::string& text) {
    if (impl_) impl_->displayToastMessage(text);
}
