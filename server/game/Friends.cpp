/*
 * Keeps a map of the users signed up on this node with their connection and friend set, and uses
 * it to spread online and offline notices and to decide who may write to whom. Sign-ups fill the
 * map and disconnects empty it. Notes go to the store, whose callbacks post back to the lobby
 * strand before answering the client. A notice that starts here is also handed to the cluster,
 * while one that comes from another node is delivered only locally.
 */
#include "server/game/Friends.h"

#include "server/log/Log.h"

namespace server {
namespace {

constexpr const char* kArea = "friends";

// Bounds an id from the client to 1 to 64 bytes before it is looked up or handed to the store.
bool plausibleId(const std::string& id) { return !id.empty() && id.size() <= 64; }

}  // namespace

void Friends::cameOnline(const std::string& userId, const std::string& name,
                         ConnectionId connection, const std::vector<std::string>& friendIds,
                         bool sendList) {
    // A second sign-up reuses the entry: the newer connection replaces the older one, while
    // friends are merged, so links learned since the first sign-up survive.
    Online& who = online_[userId];
    who.connection = connection;
    who.name = name;
    who.friends.insert(friendIds.begin(), friendIds.end());
    // A friend linked just now may already be online without knowing it.
    for (const std::string& id : who.friends) {
        // Writes the link into the friend's own set too, because areFriends and sendNote look only
        // at the set of the user who asks.
        auto other = online_.find(id);
        if (other != online_.end()) other->second.friends.insert(userId);
    }
    if (sendList) {
        picojson::array list;
        // The list holds offline friends as well and carries ids only; who is online is told by
        // "OFN".
        for (const std::string& id : who.friends) {
            picojson::object entry;
            entry["_id"] = jsonText(id);
            list.push_back(picojson::value(entry));
        }
        core_.send(connection, "GFI", picojson::value(list));
    }
    tellFriends(userId, who, 1);
}

void Friends::wentOffline(const std::string& userId, ConnectionId connection) {
    auto found = online_.find(userId);
    // A late disconnect of a replaced connection must not take the user offline. If connection 7
    // was replaced by 9, the call for 7 ends here and the entry stays.
    if (found == online_.end() || found->second.connection != connection) return;
    // Must come before the erase, since the notice reads the name and friends out of the entry.
    tellFriends(userId, found->second, 0);
    online_.erase(found);
}

void Friends::tellFriends(const std::string& userId, const Online& who, int onOff) {
    picojson::object data;
    data["un"] = jsonText(who.name);
    data["id"] = jsonText(userId);
    data["on_off"] = jsonNumber(onOff);
    const picojson::value notice(data);
    for (const std::string& id : who.friends) {
        auto other = online_.find(id);
        if (other != online_.end()) core_.send(other->second.connection, "OFN", notice);
    }
    // The whole friend set is passed on, not just those missing here; cluster is null when the
    // server runs as a single node.
    if (core_.cluster) core_.cluster->friendsNotice(userId, who.name, who.friends, onOff);
}

void Friends::noticeFromElsewhere(const std::string& userId, const std::string& name,
                                  const std::vector<std::string>& friendIds, int onOff) {
    picojson::object data;
    data["un"] = jsonText(name);
    data["id"] = jsonText(userId);
    data["on_off"] = jsonNumber(onOff);
    const picojson::value notice(data);
    for (const std::string& id : friendIds) {
        auto other = online_.find(id);
        if (other == online_.end()) continue;
        // Linked on the other node after this friend signed up here: known from now on.
        if (onOff) other->second.friends.insert(userId);
        core_.send(other->second.connection, "OFN", notice);
    }
}

// Answers from memory alone, so it is false for a self who is not online on this node, whatever
// the store holds.
bool Friends::areFriends(const std::string& self, const std::string& other) const {
    auto found = online_.find(self);
    return found != online_.end() && found->second.friends.count(other) > 0;
}

// A code other than these three is dropped without an answer.
void Friends::handle(ConnectionId connection, const std::string& self, const Request& request) {
    if (request.code == "SNTF") return sendNote(connection, self, request);
    if (request.code == "GN") return listBox(connection, self);
    if (request.code == "DN") return deleteNote(connection, self, request);
}

void Friends::sendNote(ConnectionId connection, const std::string& self, const Request& request) {
    const rapidjson::Value& data = request.data();
    const std::string friendId = textField(data, "frndid");
    auto refuse = [&](const std::string& why) {
        logWarning(kArea, "refused SNTF from " + self + ": " + why);
        core_.send(connection, "SNTF", emptyObject(), true);
    };
    auto sender = online_.find(self);
    // The sender must be online here and have the receiver in its set; the receiver may be
    // offline, as the note goes into a stored box.
    if (!plausibleId(friendId) || sender == online_.end() ||
        sender->second.friends.count(friendId) == 0) {
        return refuse("not a friend: " + clipped(friendId));
    }
    // Points into the request's own data, so it is used only before the store call and never
    // captured by the callback.
    const rapidjson::Value* property = nullptr;
    if (data.IsObject()) {
        auto it = data.FindMember("property");
        if (it != data.MemberEnd() && it->value.IsObject()) property = &it->value;
    }
    if (property == nullptr || !hasField(*property, "msg")) return refuse("no property.msg");
    const std::string message = textField(*property, "msg");
    // The limit counts bytes, so text outside ASCII reaches it with fewer characters.
    if (message.empty() || message.size() > core_.settings.maxNotificationBytes) {
        return refuse("message of " + std::to_string(message.size()) + " bytes");
    }
    Notification note;
    note.senderId = self;
    note.receiverId = friendId;
    note.message = message;
    // The callback may run after this call has returned, so it captures the core by reference and
    // copies of the strings, not the request.
    ServiceCore& core = core_;
    core_.store.addNotification(
        std::move(note), core_.settings.notificationBoxLimit,
        [&core, connection, self, friendId](StoreStatus status) {
            boost::asio::post(core.lobbyStrand, [&core, connection, self, friendId, status] {
                if (status != StoreStatus::ok) {
                    logWarning(kArea, "SNTF from " + self + " to " + friendId + " not stored: " +
                                          (status == StoreStatus::closed ? "the box is full"
                                                                         : "store failure"));
                }
                core.send(connection, "SNTF", emptyObject(), status != StoreStatus::ok);
            });
        });
}

void Friends::listBox(ConnectionId connection, const std::string& self) {
    ServiceCore& core = core_;
    core_.store.notificationsOf(
        self, [&core, connection](StoreStatus status, std::vector<Notification> box) {
            picojson::array list;
            for (const Notification& note : box) {
                picojson::object property;
                property["msg"] = jsonText(note.message);
                picojson::object entry;
                entry["property"] = picojson::value(property);
                entry["senderId"] = jsonText(note.senderId);
                entry["nid"] = jsonText(note.id);
                entry["receiverId"] = jsonText(note.receiverId);
                list.push_back(picojson::value(entry));
            }
            const bool failed = status != StoreStatus::ok;
            // On failure the reply still goes out, marked as failed, with whatever notes the store
            // passed along.
            boost::asio::post(core.lobbyStrand,
                              [&core, connection, failed, list = picojson::value(list)] {
                                  core.send(connection, "GN", list, failed);
                              });
        });
}

void Friends::deleteNote(ConnectionId connection, const std::string& self, const Request& request) {
    const std::string nid = textField(request.data(), "nid");
    if (!plausibleId(nid)) {
        core_.send(connection, "DN", emptyObject(), true);
        return;
    }
    ServiceCore& core = core_;
    // The store gets the user along with the note id, and nid is captured only for the log line.
    core_.store.deleteNotification(self, nid, [&core, connection, self, nid](StoreStatus status) {
        boost::asio::post(core.lobbyStrand, [&core, connection, self, nid, status] {
            if (status != StoreStatus::ok) {
                logWarning(kArea, "refused DN of " + clipped(nid) + " by " + self);
            }
            core.send(connection, "DN", emptyObject(), status != StoreStatus::ok);
        });
    });
}

}  // namespace server
