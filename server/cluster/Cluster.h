#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Result.h"
#include "server/cluster/Redis.h"
#include "server/config/ClusterSettings.h"
#include "server/game/ClusterHooks.h"
#include "server/game/Wire.h"
#include "server/transport/EventSink.h"
#include "server/transport/Outbox.h"

namespace server {

class GameService;

// This node's place among several that meet in Redis. It keeps what is live and shared there
// (which node is alive, who is signed up where, which node owns which room, the private rooms'
// codes, the waiting public tables) and links the nodes with one pub/sub channel each.
//
// A client whose room is on another node is bridged: this node (the client's) replays the
// client's sign-up on the room's node and from then on forwards every request of that
// connection there; the room's node runs it as a connection of its own (a "virtual" one) and
// sends its events back over this node's channel. The client never knows. When a node stops
// answering, the clients bridged to it are disconnected as by a server stop, and the bridged
// connections it sent are dropped.
//
// Sits between the transport and the game on both sides: the transport's EventSink and the
// game's Outbox.
class Cluster : public EventSink, public Outbox, public ClusterHooks {
  public:
    Cluster(ClusterSettings settings, std::string cipherKey, Outbox& transport);
    ~Cluster() override;

    // Connects to Redis, announces this node and starts listening.
    engine::Result<void> start(GameService& game);
    // Withdraws this node from the directory; bridged connections end.
    void stop();

    // EventSink: from the transport.
    void onConnected(ConnectionId connection, const PeerAddress& peer) override;
    void onEvent(ConnectionId connection, std::string_view name, std::string argument) override;
    void onDisconnected(ConnectionId connection) override;

    // Outbox: from the game.
    void send(ConnectionId to, std::shared_ptr<const std::string> argument) override;
    void sendMany(std::span<const ConnectionId> to,
                  std::shared_ptr<const std::string> argument) override;
    void close(ConnectionId connection, std::string_view reason) override;

    // ClusterHooks: from the lobby.
    void signedUp(const std::string& userId) override;
    void signedOff(const std::string& userId) override;
    bool reserveCode(const std::string& code, const std::string& roomId) override;
    void friendsNotice(const std::string& userId, const std::string& name,
                       const std::set<std::string>& friends, int onOff) override;
    void roomChanged(const RoomSummary& summary) override;

    // Connections of other nodes start here; the transport's ids stay far below.
    static constexpr ConnectionId kFirstVirtual = ConnectionId{1} << 62;

  private:
    // A client of this node whose requests go to another node.
    struct Bridged {
        std::string node;
    };
    // A client of another node that this node serves.
    struct Virtual {
        std::string node;
        ConnectionId remote = 0;
        bool signingUp = true;             // its replayed sign-up has not been answered yet
        bool countryPending = true;        // the "CC" after that sign-up is not the client's
        std::vector<std::string> waiting;  // its requests that came during the sign-up
    };

    std::string key(const std::string& name) const { return settings_.redisKeyPrefix + name; }
    std::string inbox(const std::string& node) const { return key("inbox:" + node); }
    bool alive(const std::string& node);
    void publish(const std::string& node, const picojson::object& message);
    // The node that owns the room this request asks for, when that is another node.
    std::optional<std::string> remoteOwner(const Request& request);
    void bridge(ConnectionId connection, const std::string& node, std::string argument);
    void forwardOut(ConnectionId to, std::shared_ptr<const std::string> argument);

    void listen();
    void heartbeat();
    void onMessage(const std::string& text);

    const ClusterSettings settings_;
    const std::string cipherKey_;
    Outbox& transport_;
    GameService* game_ = nullptr;
    std::unique_ptr<redis::Connection> commands_;
    std::unique_ptr<redis::Connection> subscriber_;

    std::mutex mutex_;
    std::unordered_map<ConnectionId, PeerAddress> peers_;
    std::unordered_map<ConnectionId, std::string> signUps_;  // the last sign-up request
    std::set<ConnectionId> answering_;  // a sign-up on its way: its answer is looked at
    std::set<ConnectionId> signedUp_;   // whose last sign-up this node accepted
    std::unordered_map<ConnectionId, Bridged> bridged_;
    std::set<ConnectionId> detached_;  // bridged once: this node's game is done with them
    std::unordered_map<ConnectionId, Virtual> virtual_;
    std::map<std::pair<std::string, ConnectionId>, ConnectionId> virtualOf_;
    ConnectionId nextVirtual_ = kFirstVirtual;
    std::map<std::string, std::string> ownedRooms_;    // room id -> its code (may be empty)
    std::map<std::string, std::string> waitingShown_;  // room id -> its directory entry

    std::atomic<bool> running_{false};
    std::mutex sleepMutex_;
    std::condition_variable sleep_;
    std::thread listener_;
    std::thread beat_;
};

}  // namespace server
