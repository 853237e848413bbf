#include "frontend/SocialSignIn.h"

#include <rapidjson/document.h>

#include "app/DisplayName.h"
#include "app/GameController.h"
#include "frontend/OnlineLogin.h"
#include "online/SEngineIO.h"

namespace {

// How much of the Facebook name the settings keep for labels; the server gets it whole.
constexpr std::size_t kStoredNameCharacters = 9;

}  // namespace

SocialSignIn& SocialSignIn::instance() {
    // Never destroyed: the plug-ins keep a pointer to it for the rest of the process.
    static SocialSignIn* signIn = new SocialSignIn();
    return *signIn;
}

SocialSignIn::SocialSignIn() {
    social::facebook().setListener(this);
    social::push().setListener(this);
    initFacebook();
    social::push().init();
}

void SocialSignIn::initFacebook() {
    const ClientConfig& config = GameController::getInstance()->clientConfig;
    social::facebook().init(
        {config.facebookDevId, config.facebookDevName, config.facebookDevToken});
}

void SocialSignIn::loginWithFacebook() {
    // The configuration may have been read (or, in tests, changed) since the launch.
    initFacebook();
    social::facebook().login({"public_profile", "user_friends"});
}

void SocialSignIn::callFacebookApi() {
    GameController::getInstance()->setStringForKey("connectAs", "facebook");
    social::facebook().api("/me", "GET", {{"fields", "id,name"}}, "fbID");
}

void SocialSignIn::onLogin(bool isLogin, const std::string&) {
    if (isLogin) {
        callFacebookApi();
        return;
    }
    GameController* gc = GameController::getInstance();
    // A guest who tried to switch: the new start menu logs the guest in again.
    if (gc->getStringForKey("connectAs", "") == "guest") gc->setBoolForKey("isFbCancel", true);
    onlinelogin::removeListeners();
    gc->createScene(1, 0);
}

void SocialSignIn::onAPI(const std::string&, const std::string& jsonText) {
    rapidjson::Document answer;
    answer.Parse(jsonText.c_str(), jsonText.size());
    if (answer.HasParseError() || !answer.IsObject()) return;
    GameController* gc = GameController::getInstance();
    std::string name;
    std::string id;
    if (const auto found = answer.FindMember("name");
        found != answer.MemberEnd() && found->value.IsString()) {
        name = found->value.GetString();
        gc->setStringForKey("facebookName", cutName(name, kStoredNameCharacters, ".."));
    }
    if (const auto found = answer.FindMember("id");
        found != answer.MemberEnd() && found->value.IsString()) {
        id = found->value.GetString();
        gc->setStringForKey("facebookID", id);
    }
    if (!social::facebook().isLoggedIn() || gc->currentScene != 1) return;
    if (id.empty()) {
        // No account to open: as a failed login, rather than a sign-up the server must refuse.
        onLogin(false, "the profile answer has no id");
        return;
    }
    SEngineIO* io = SEngineIO::getInstance();
    if (io->isUserConnected() == 2) {
        onlinelogin::removeListeners();
        gc->createScene(2, 0);
        return;
    }
    io->connectAsFB(name, id + gc->clientConfig.facebookEmailDomain,
                    social::facebook().getAccessToken(), id);
}

void SocialSignIn::onIdsAvailable(const std::string& userId, const std::string&) {
    GameController* gc = GameController::getInstance();
    gc->pushId = userId;
    // Elsewhere the id goes with the next sign-up, which always carries it.
    if (gc->currentScene == 2)
        SEngineIO::getInstance()->updateUserExtraInfo({{"pushid", picojson::value(userId)}});
}

void SocialSignIn::setSEngineIOListener(int which) {
    if (which != 0) return;
    // Until a scene fills them with its own, these answers are heard and let go.
    SEngineIO* io = SEngineIO::getInstance();
    io->onSignupDone = [](int, const SEngineIO::Document&) {};
    io->onPhotoUpload = [](int, std::string) {};
    io->onPhotoDownload = [](int, std::string, std::shared_ptr<engine::Texture>) {};
    io->onSendNotificationToFriend = [](int) {};
    io->onGetNotification = [](int, std::vector<SEngineIO::notificationData>) {};
    io->onDeleteNotification = [](int) {};
    io->onUpdateUserInfoEvent = [](int, std::string) {};
}
