#pragma once

#include <set>
#include <string>

#include "server/game/RoomTypes.h"

namespace server {

// What the lobby tells the other nodes of a cluster, through whoever links them; a lone server
// has none. Calls come from the lobby strand and must not wait long.
class ClusterHooks {
  public:
    virtual ~ClusterHooks() = default;

    // An account signed up on this node, or stopped being used here.
    virtual void signedUp(const std::string& userId) = 0;
    virtual void signedOff(const std::string& userId) = 0;
    // Claims a private room's code across all nodes; false when another node holds it.
    virtual bool reserveCode(const std::string& code, const std::string& roomId) = 0;
    // Every change of a room this node owns, its end (summary.closed) included.
    virtual void roomChanged(const RoomSummary& summary) = 0;
    // A user came online (1) or went offline (0) here: its friends on other nodes hear "OFN".
    virtual void friendsNotice(const std::string& userId, const std::string& name,
                               const std::set<std::string>& friends, int onOff) = 0;
};

}  // namespace server
