/*
 * Answers the game's login, profile and push id requests from local settings and a kept file.
 * Login sets the flag that api() and getAccessToken() read, but only when its queued task runs, so
 * a request made straight after login() can still find no user. Reports go through runOnMainThread
 * to whichever listener is set by then, and are dropped when there is none.
 */
#include "platform/desktop/DesktopSocial.h"

#include <picojson.h>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/files/Files.h"

namespace social {
namespace {

// The fields the request names ("id,name"), or both when it names none.
std::vector<std::string> askedFields(const std::map<std::string, std::string>& parameters) {
    const auto fields = parameters.find("fields");
    if (fields == parameters.end() || fields->second.empty()) return {"id", "name"};
    std::vector<std::string> asked;
    std::stringstream list(fields->second);
    // "id,,name" gives "id", "" and "name"; the empty one matches nothing in api().
    for (std::string field; std::getline(list, field, ',');) asked.push_back(field);
    return asked;
}

std::string errorAnswer(const std::string& message) {
    picojson::object error{{"message", picojson::value(message)}};
    return picojson::value(picojson::object{{"error", picojson::value(error)}}).serialize();
}

std::string freshId() {
    std::random_device seed;
    std::mt19937_64 generator(seed());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // The length must stay the 32 that desktopPushPlayerId() accepts, or each call would make a
    // new id.
    for (int i = 0; i < 32; ++i) id += kHex[generator() % 16];
    return id;
}

}  // namespace

void DesktopFacebook::login(const std::vector<std::string>&) {
    engine::Director::instance().runOnMainThread([this] {
        // Without a development id the flag goes back to false, even after an earlier login.
        loggedIn_ = !settings_.developmentId.empty();
        if (listener_ != nullptr) listener_->onLogin(loggedIn_, loggedIn_ ? "" : "cancelled");
    });
}

void DesktopFacebook::api(const std::string& path, const std::string& method,
                          const std::map<std::string, std::string>& parameters,
                          const std::string& tag) {
    // Built now rather than in the queued task, so the answer reflects the login state at the time
    // of the call.
    std::string answer;
    if (!loggedIn_) {
        answer = errorAnswer("no user is logged in");
    } else if (path != "/me" || method != "GET") {
        answer = errorAnswer("the stand-in answers only GET /me");
    } else {
        picojson::object me;
        for (const std::string& field : askedFields(parameters)) {
            // Fields other than these two are left out: "id,email" answers with the id alone.
            if (field == "id") me["id"] = picojson::value(settings_.developmentId);
            if (field == "name") me["name"] = picojson::value(settings_.developmentName);
        }
        answer = picojson::value(me).serialize();
    }
    engine::Director::instance().runOnMainThread([this, tag, answer] {
        if (listener_ != nullptr) listener_->onAPI(tag, answer);
    });
}

std::string DesktopFacebook::getAccessToken() {
    return loggedIn_ ? settings_.developmentToken : std::string();
}

void DesktopPush::idsAvailable() {
    engine::Director::instance().runOnMainThread([this] {
        if (listener_ != nullptr) listener_->onIdsAvailable(desktopPushPlayerId(), "");
    });
}

std::string desktopPushPlayerId() {
    const std::string path = engine::Director::instance().files().writablePath() + "push_player_id";
    std::ifstream in(path);
    std::string id;
    // A missing, empty or cut-short file fails this test and is overwritten with a fresh id.
    if (in && std::getline(in, id) && id.size() == 32) return id;
    id = freshId();
    std::ofstream out(path, std::ios::trunc);
    out << id << '\n';
    return id;
}

std::unique_ptr<FacebookPlugin> createFacebookPlugin() {
    return std::make_unique<DesktopFacebook>();
}

std::unique_ptr<PushPlugin> createPushPlugin() { return std::make_unique<DesktopPush>(); }

}  // namespace social
