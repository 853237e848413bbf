#pragma once

#include <string>

namespace server {

// Several nodes behind one address: each names itself, and they meet in Redis for what is
// live (presence, who owns which room, private-room codes, pushes between nodes).
struct ClusterSettings {
    std::string node;       // unique per node; empty: a lone server
    std::string redisHost;  // empty: no cluster
    unsigned short redisPort = 6379;
    std::string redisKeyPrefix = "quadrazo:";
    unsigned heartbeatMs = 2000;  // how often a node says it is alive
    unsigned deadAfterMs = 6000;  // a node silent this long is taken for dead

    bool enabled() const { return !redisHost.empty(); }
};

}  // namespace server
