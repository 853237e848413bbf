#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/game/ServiceCore.h"
#include "server/game/Wire.h"

namespace server {

// Who of the signed-up users are friends, for "GFI" and "OFN", and the notification boxes
// ("SNTF", "GN", "DN"). Runs on the lobby strand; the boxes themselves live in the store.
class Friends {
  public:
    explicit Friends(ServiceCore& core) : core_(core) {}

    // `friendIds` are the account's friends as the store knows them; `sendList` answers them
    // as "GFI" (after a Facebook sign-up). Online friends hear "OFN" 1.
    void cameOnline(const std::string& userId, const std::string& name, ConnectionId connection,
                    const std::vector<std::string>& friendIds, bool sendList);
    // Online friends hear "OFN" 0, unless the account is signed up on another connection.
    void wentOffline(const std::string& userId, ConnectionId connection);

    void handle(ConnectionId connection, const std::string& self, const Request& request);
    // Whether `other` is a friend of the signed-up user `self`.
    bool areFriends(const std::string& self, const std::string& other) const;

    // A user of another node came online or went offline: its friends here hear "OFN".
    void noticeFromElsewhere(const std::string& userId, const std::string& name,
                             const std::vector<std::string>& friendIds, int onOff);

  private:
    struct Online {
        ConnectionId connection = 0;
        std::string name;
        std::set<std::string> friends;
    };
    void tellFriends(const std::string& userId, const Online& who, int onOff);
    void sendNote(ConnectionId connection, const std::string& self, const Request& request);
    void listBox(ConnectionId connection, const std::string& self);
    void deleteNote(ConnectionId connection, const std::string& self, const Request& request);

    ServiceCore& core_;
    std::unordered_map<std::string, Online> online_;
};

}  // namespace server
