// Friends and the notification box.
#include "online/JsonMember.h"
#include "online/OnlineRecordReader.h"
#include "online/RequestData.h"
#include "online/SEngineIO.h"
#include "online/SlotCall.h"

// The text travels one level down, as "property":{"msg":text}, beside the friend's id.
void SEngineIO::sendNotificationToFriend(const std::string& friendId, const std::string& text) {
    picojson::object property;
    property["msg"] = picojson::value(text);
    picojson::object data;
    data["frndid"] = picojson::value(friendId);
    data["property"] = picojson::value(property);
    emit("SNTF", online::serializeRequest(data));
}

void SEngineIO::getNotification() { emit("GN", online::serializeRequest({})); }

// The local list keeps the entry; it changes only when a later "GN" answer replaces it.
void SEngineIO::deleteNotification(const std::string& nid) {
    picojson::object data;
    data["nid"] = picojson::value(nid);
    emit("DN", online::serializeRequest(data));
}

// Replaces the stored ids with those in the answer. Without "data" the old list stays and no
// listener runs; with "data" that is not an array the list becomes empty and the listener is still
// called.
void SEngineIO::getFriendInfoEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data) return;
    friendIds_.clear();
    if (data->IsArray())
        for (const auto& element : data->GetArray())
            if (online::hasMember(element, "_id"))
                friendIds_.push_back(online::stringMember(element, "_id"));
    online::callSlot(onGetFriendInfo, err, friendIds_);
}

// Only the presence of "data" matters here; its content is not read.
void SEngineIO::sendNotificationToFriendEventCall(int err, const Document& document) {
    if (online::hasMember(document, "data")) online::callSlot(onSendNotificationToFriend, err);
}

void SEngineIO::getNotificationEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data) return;
    // Cleared after the "data" check, so an answer lacking it cannot wipe the list. Unlike the
    // friend ids, every array element yields an entry.
    notifications_.clear();
    if (data->IsArray())
        for (const auto& element : data->GetArray())
            notifications_.push_back(online::readNotificationData(element));
    online::callSlot(onGetNotification, err, notifications_);
}

void SEngineIO::deleteNotificationEventCall(int err, const Document& document) {
    if (online::hasMember(document, "data")) online::callSlot(onDeleteNotification, err);
}

void SEngineIO::onlineFriendNotificationEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    if (!data) {
        // The listener is told even without "data", with empty texts and -1. A missing "on_off"
        // below gives the same -1, so listeners must expect it beside the real values.
        online::callSlot(onOnlineFriendNotification, err, "", "", -1);
        return;
    }
    online::callSlot(onOnlineFriendNotification, err, online::stringMember(*data, "un"),
                     online::stringMember(*data, "id"),
                     online::intMember(*data, "on_off").value_or(-1));
}
