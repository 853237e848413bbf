// Sign-up, sign-out and the account events.
#include <SDL_log.h>
#include <picojson.h>

#include "app/GameController.h"
#include "online/GuestSecret.h"
#include "online/JsonMember.h"
#include "online/RequestData.h"
#include "online/SEngineIO.h"
#include "online/SlotCall.h"
#include "platform/Extras.h"

namespace {

// What a guest sends where a Facebook sign-up sends its access token.
constexpr const char* kGuestTokenPlaceholder = "NONE";

// An account id in the answer must be a text that is not empty; an answer without one is taken
// as before.
bool namesAccount(const rapidjson::Value* data) {
    // Only an _id that is present and unusable fails: {"_id":""} and {"_id":7} are refused, while
    // {} or an answer without a data object passes.
    if (data == nullptr || !data->IsObject()) return true;
    const rapidjson::Value* id = online::findMember(*data, "_id");
    return id == nullptr || (id->IsString() && id->GetStringLength() > 0);
}

// Builds the one request shape both kinds of account share, so the server finds the same keys
// either way. The device id must come in already enciphered; this function adds it as it stands.
std::string signupRequest(const std::string& userName, const std::string& email,
                          const std::string& token, const std::string& type,
                          const std::string& facebookId, const std::string& sealedDeviceId) {
    GameController* controller = GameController::getInstance();
    picojson::object data;
    data["ak"] = picojson::value(controller->clientConfig.accessKey);
    data["uname"] = picojson::value(userName);
    data["email"] = picojson::value(email);
    data["oft"] = picojson::value(token);
    data["ut"] = picojson::value(type);
    data["fbid"] = picojson::value(facebookId);
    data["det"] = picojson::value(std::string("ANDROID"));
    data["dids"] = picojson::value(sealedDeviceId);
    data["vno"] = picojson::value(controller->getExtras()->getVersion());
    data["pushid"] = picojson::value(controller->pushId);
    // The secret is the one signupEventCall hands to keepGuestSecret from an earlier answer. A
    // guest without a stored one sends no gsec key at all rather than an empty text.
    if (type == "GUEST") {
        const std::string secret = online::storedGuestSecret();
        if (!secret.empty()) data["gsec"] = picojson::value(secret);
    }
    return online::serializeRequest(data);
}

std::string deviceId() { return GameController::getInstance()->getExtras()->getUniqueID(); }

}  // namespace

void SEngineIO::createGuestUser(const std::string& userName, const std::string& email) {
    // The device id is enciphered by itself here and then once more with the whole envelope in
    // emit, so it stays sealed after the envelope is opened.
    const auto data = signupRequest(userName, email, kGuestTokenPlaceholder, "GUEST", "-",
                                    encryptClientString(deviceId()));
    emit("SIGNUP", data);
}

void SEngineIO::createFBUser(const std::string& userName, const std::string& email,
                             const std::string& accessToken, const std::string& facebookId) {
    const auto data = signupRequest(userName, email, accessToken, "FACEBOOK", facebookId,
                                    encryptClientString(deviceId()));
    emit("SIGNUP", data);
}

void SEngineIO::getUserInfo(const std::string& uid) {
    if (uid.empty()) return;
    picojson::object data;
    data["uid"] = picojson::value(uid);
    emit("GUI", online::serializeRequest(data));
}

void SEngineIO::updateUserExtraInfo(const picojson::object& fields) {
    picojson::object data;
    // The fields sit in an object of their own and keep their JSON types: a number goes out as a
    // number, not as text.
    data["fields"] = picojson::value(fields);
    emit("UUI", online::serializeRequest(data));
}

void SEngineIO::changeUserName(const std::string& name) {
    picojson::object fields;
    fields["uname"] = picojson::value(name);
    // A new name is a plain "UUI" request with one field, so its answer arrives at
    // onUpdateUserInfoEvent like that of other updates.
    updateUserExtraInfo(fields);
}

void SEngineIO::signoutUser() {
    // Leaves before the device id is fetched and enciphered for a request emit would drop. The
    // connection state does not change here.
    if (connectionState_ != 2) return;
    picojson::object data;
    data["did"] = picojson::value(encryptClientString(deviceId()));
    emit("SIGNOUT", online::serializeRequest(data));
}

void SEngineIO::signupEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    // This check has to come before state 2 is set, since that state lets every other request
    // through. Error answers skip it and go on to the sign-up slot.
    if (err == 0 && !namesAccount(data)) {
        // Signed up as nobody: no lobby without an account, and no photo for an empty id.
        SDL_Log("SEngineIO::signupEventCall the answer names no account id");
        connectionState_ = 0;
        // The scene hears of this case through onReceivedError alone; onSignupDone is not called
        // and userId_ keeps its value.
        online::callSlot(onReceivedError, 0);
        return;
    }
    if (err == 0) {
        // State 2 and userId_ must both be set before the photo request below, which sends nothing
        // in another state and needs the id.
        connectionState_ = 2;
        if (data) online::keepGuestSecret(*data);
        if (data && online::hasMember(*data, "_id")) userId_ = online::stringMember(*data, "_id");
        if (isGuest_) downloadSignupProfilePhotoOf(userId_);
    } else {
        connectionState_ = 0;
    }
    // Refused sign-ups come this far too, with err 1, so the listener must look at the flag.
    if (!onSignupDone) return;
    if (data && online::hasMember(*data, "_id")) userId_ = online::stringMember(*data, "_id");
    online::callSlot(onSignupDone, err, document);
}

void SEngineIO::signoutEventCall(int err, const Document& document) {
    // An error answer ends here without a call, so a scene must not wait on this slot alone.
    if (err == 0) online::callSlot(onSignoutDone, 0, document);
}

void SEngineIO::loginAlertEventCall(int err, const Document& document) {
    if (err == 0) online::callSlot(onLoginAlert, 0, document);
}

void SEngineIO::getUserInfoEventCall(int err, const Document& document) {
    if (online::hasMember(document, "data")) online::callSlot(onGetUserInfo, err, document);
}
