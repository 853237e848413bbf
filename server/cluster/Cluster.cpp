/*
 * Lets clients connected to one server node play in rooms held by another, with Redis carrying the
 * messages and recording who owns what. Client events pass through here to the local game or, once
 * a client is bridged, to its room's node as "ev" messages. There the client gets a virtual
 * connection id, from kFirstVirtual up, so the game treats it like any other, and answers to such
 * ids travel back as "out". A listener thread handles incoming messages, and a heartbeat thread
 * renews this node's alive key and drops links to nodes that stopped answering. mutex_ guards the
 * connection and room maps and is released before each call to Redis, the game or the transport,
 * since the game's answers come back through send(), which locks it again.
 */
#include "server/cluster/Cluster.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "protocol/Envelope.h"
#include "server/game/GameService.h"
#include "server/log/Log.h"

namespace server {

namespace {

constexpr const char* kArea = "cluster";

// Deletes a key only while it still holds our value: a newer owner's entry stays.
constexpr const char* kDeleteIfOurs =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end "
    "return 0";

// Used on the room code a client typed. reserveCode stores codes as given, so a code has to be
// registered in upper case to be found by remoteOwner.
std::string upper(std::string text) {
    // The unsigned char cast matters: toupper is undefined for negative values, which a plain char
    // above 127 may be.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Ids travel as decimal text because a picojson number is a double, exact only up to 2^53.
std::string number(ConnectionId id) { return std::to_string(id); }

// Reads back what number() wrote. A negative value is refused before the cast, and onMessage skips
// connection messages for which this gives nothing.
std::optional<ConnectionId> connectionField(const rapidjson::Value& message) {
    std::optional<std::int64_t> value = parseInteger(textField(message, "conn"));
    if (!value || *value < 0) return std::nullopt;
    return static_cast<ConnectionId>(*value);
}

// The event code of a sealed event, for the few that a bridge must recognise.
struct Opened {
    std::string code;
    // On a SIGNUP answer, true means that the sign-up was refused.
    bool err = false;
    std::string guestSecret;  // a sign-up answer's newly issued one
};
// Gives nothing when the text cannot be opened or is not a JSON object; send() and forwardOut()
// then pass the event on untouched.
std::optional<Opened> peek(const std::string& sealed, const std::string& key) {
    std::optional<std::string> text = protocol::openEnvelope(sealed, key);
    if (!text) return std::nullopt;
    std::optional<rapidjson::Document> envelope = parseBounded(*text);
    if (!envelope || !envelope->IsObject()) return std::nullopt;
    Opened opened{textField(*envelope, "en"), flagField(*envelope, "err"), {}};
    auto data = envelope->FindMember("data");
    if (data != envelope->MemberEnd() && data->value.IsObject())
        opened.guestSecret = textField(data->value, "gsec");
    return opened;
}

// The sealed sign-up request `sealed` presenting `secret`: the room's node replays it after
// this node has issued the account its secret.
std::string presenting(const std::string& sealed, const std::string& secret,
                       const std::string& key) {
    std::optional<std::string> text = protocol::openEnvelope(sealed, key);
    // Each step that fails returns the request as it came, so the replay still happens, just
    // without the new secret.
    if (!text) return sealed;
    std::optional<rapidjson::Document> envelope = parseBounded(*text);
    if (!envelope || !envelope->IsObject()) return sealed;
    auto data = envelope->FindMember("data");
    if (data == envelope->MemberEnd() || !data->value.IsObject()) return sealed;
    auto& allocator = envelope->GetAllocator();
    // AddMember does not look for an existing member of the same name, so without the removal the
    // object could hold two gsec fields and a lookup would find the old one.
    data->value.RemoveMember("gsec");
    // Passing the allocator copies the secret into the document instead of pointing at the
    // caller's string.
    data->value.AddMember("gsec", rapidjson::Value(secret.c_str(), allocator), allocator);
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    envelope->Accept(writer);
    return protocol::sealEnvelope(std::string(out.GetString(), out.GetSize()), key);
}

// "node maxUser turnMs fee" of a waiting public table, for quick matches on other nodes.
std::string waitingEntry(const std::string& node, const RoomSummary& s) {
    // Node "a" with a 4-seat table, 15000 ms turns and fee "100" gives "a 4 15000 100".
    // remoteOwner splits this at blanks, so no field may contain one and the order must match
    // there.
    return node + " " + std::to_string(s.maxUser) + " " + std::to_string(s.turnMs) + " " + s.fee;
}

}  // namespace

Cluster::Cluster(ClusterSettings settings, std::string cipherKey, Outbox& transport)
    : settings_(std::move(settings)), cipherKey_(std::move(cipherKey)), transport_(transport) {
    // Short: the lobby waits on some commands, and a Redis that went away must not stall it.
    const auto timeout = std::chrono::milliseconds(std::min(settings_.deadAfterMs, 1000u));
    // Two connections are needed because one that has subscribed is given over to receiving
    // messages. The timeout is deadAfterMs capped at one second: 3000 gives 1000 ms, 600 stays 600
    // ms.
    commands_ =
        std::make_unique<redis::Connection>(settings_.redisHost, settings_.redisPort, timeout);
    subscriber_ =
        std::make_unique<redis::Connection>(settings_.redisHost, settings_.redisPort, timeout);
}

// Destroying a std::thread that is still joinable ends the process, so the threads are joined here
// if stop() was not called before.
Cluster::~Cluster() { stop(); }

// Subscribes before announcing the node as alive: Redis does not keep published messages for later
// subscribers, so anything sent by a node that saw the key too early would be lost.
engine::Result<void> Cluster::start(GameService& game) {
    game_ = &game;
    if (engine::Result<void> connected = commands_->connect(); !connected) return connected;
    if (!subscriber_->subscribe({inbox(settings_.node), key("everyone")}))
        return engine::fail("cannot subscribe to this node's channel in Redis");
    // The key expires after deadAfterMs unless heartbeat() renews it, so heartbeatMs has to be
    // clearly shorter than that.
    redis::Reply announced = commands_->command(
        {"SET", key("alive:" + settings_.node), "1", "PX", std::to_string(settings_.deadAfterMs)});
    if (!announced.ok())
        return engine::fail("Redis refused this node's heartbeat: " + announced.text);
    // Set before the threads start, because both loops test it first and would end at once.
    running_ = true;
    listener_ = std::thread([this] { listen(); });
    beat_ = std::thread([this] { heartbeat(); });
    logInfo(kArea, "node " + settings_.node + " joined the cluster at Redis " +
                       settings_.redisHost + ":" + std::to_string(settings_.redisPort));
    return {};
}

void Cluster::stop() {
    // The exchange lets one caller through; a second call, or a call after a failed start, does
    // nothing.
    if (!running_.exchange(false)) return;
    sleep_.notify_all();
    // Comes before the join, since the listener may be sitting in nextMessage().
    subscriber_->shutdown();
    if (listener_.joinable()) listener_.join();
    if (beat_.joinable()) beat_.join();
    std::map<std::string, std::string> rooms;
    {
        // Copied so that the Redis commands below run without the lock.
        std::lock_guard lock(mutex_);
        rooms = ownedRooms_;
    }
    for (const auto& [roomId, code] : rooms) {
        commands_->command({"HDEL", key("waiting"), roomId});
        // Room and code entries go only while they still name this node. A code's value is "node
        // roomId", so the comparison needs both parts.
        commands_->command({"EVAL", kDeleteIfOurs, "1", key("room:" + roomId), settings_.node});
        if (!code.empty())
            commands_->command(
                {"EVAL", kDeleteIfOurs, "1", key("code:" + code), settings_.node + " " + roomId});
    }
    // Other nodes see this one as gone at once instead of waiting for the key to expire.
    commands_->command({"DEL", key("alive:" + settings_.node)});
}

// Asks Redis about every node but this one. An error or a lost connection also counts as not
// alive, as the reply is then no integer.
bool Cluster::alive(const std::string& node) {
    if (node == settings_.node) return true;
    redis::Reply reply = commands_->command({"EXISTS", key("alive:" + node)});
    return reply.kind == redis::Reply::Kind::integer && reply.integer == 1;
}

// Delivery is not confirmed. PUBLISH answers with the number of receivers, which is not looked at,
// so the warning covers a failed command, while a dead node is noticed through alive().
void Cluster::publish(const std::string& node, const picojson::object& message) {
    redis::Reply reply =
        commands_->command({"PUBLISH", inbox(node), picojson::value(message).serialize()});
    if (!reply.ok()) logWarning(kArea, "cannot reach node " + node + " through Redis");
}

// ---- from the transport -------------------------------------------------------------------

void Cluster::onConnected(ConnectionId connection, const PeerAddress& peer) {
    {
        std::lock_guard lock(mutex_);
        // Kept because bridge() passes the address on to the room's node.
        peers_[connection] = peer;
    }
    game_->onConnected(connection, peer);
}

// Routes in three steps: a bridged connection's event goes to its node; a JR or JRB from a
// signed-up client may start a bridge; the rest goes to the local game.
void Cluster::onEvent(ConnectionId connection, std::string_view name, std::string argument) {
    std::optional<std::string> bridgedTo;
    {
        std::lock_guard lock(mutex_);
        auto found = bridged_.find(connection);
        if (found != bridged_.end()) bridgedTo = found->second.node;
    }
    if (bridgedTo) {
        // The event name is not sent along: the receiving node hands each "ev" to its game as a
        // "req".
        publish(*bridgedTo, {{"t", picojson::value("ev")},
                             {"from", picojson::value(settings_.node)},
                             {"conn", picojson::value(number(connection))},
                             {"arg", picojson::value(argument)}});
        return;
    }
    if (name == "req") {
        std::optional<Request> request = openRequest(argument, cipherKey_);
        if (request && request->code == "SIGNUP") {
            std::lock_guard lock(mutex_);
            // The sealed request is kept so that bridge() can replay it on another node. Both
            // entries are made before the game sees the event, because send() needs them when the
            // answer comes.
            signUps_[connection] = argument;
            answering_.insert(connection);
        } else if (request && (request->code == "JR" || request->code == "JRB")) {
            bool signedUp;
            {
                std::lock_guard lock(mutex_);
                signedUp = signedUp_.count(connection) != 0;
            }
            if (signedUp) {
                // No owner means that the join is handled here, including joins that will fail, so
                // the local game gives the client its answer.
                if (std::optional<std::string> owner = remoteOwner(*request)) {
                    bridge(connection, *owner, std::move(argument));
                    return;
                }
            }
        }
    }
    game_->onEvent(connection, name, std::move(argument));
}

// Three cases: a local client ends its game session here, a bridged one is reported to its node as
// "gone", and one in detached_ but no longer in bridged_ lost its node in heartbeat() and needs
// neither.
void Cluster::onDisconnected(ConnectionId connection) {
    std::optional<std::string> bridgedTo;
    {
        std::lock_guard lock(mutex_);
        peers_.erase(connection);
        signUps_.erase(connection);
        answering_.erase(connection);
        signedUp_.erase(connection);
        auto found = bridged_.find(connection);
        if (found != bridged_.end()) {
            bridgedTo = found->second.node;
            bridged_.erase(found);
        }
        // Its game session here already ended when it was bridged.
        if (detached_.erase(connection) != 0 && !bridgedTo) return;
    }
    if (!bridgedTo) return game_->onDisconnected(connection);
    publish(*bridgedTo, {{"t", picojson::value("gone")},
                         {"from", picojson::value(settings_.node)},
                         {"conn", picojson::value(number(connection))}});
}

// The node a join should go to, or nothing when it should be handled here: the room is local,
// unknown or on a dead node, or the request lacks what is needed to decide.
std::optional<std::string> Cluster::remoteOwner(const Request& request) {
    const rapidjson::Value& data = request.data();
    std::string owner;
    if (request.code == "JRB") {
        // A room code takes precedence; roomId is looked at only when the code is empty.
        const std::string code = upper(textField(data, "room_code"));
        if (!code.empty()) {
            redis::Reply entry = commands_->command({"GET", key("code:" + code)});
            // The value is "node roomId": "n2 R17" gives "n2".
            owner = entry.text.substr(0, entry.text.find(' '));
        } else {
            const std::string roomId = textField(data, "roomId");
            if (roomId.empty()) return std::nullopt;
            owner = commands_->command({"GET", key("room:" + roomId)}).text;
        }
    } else {
        // A quick match stays here while this node has a table waiting for it; otherwise it
        // goes to a node that has one.
        if (!data.IsObject() || !data.HasMember("property")) return std::nullopt;
        const rapidjson::Value& property = data["property"];
        // Mode "0" is the one mode that roomChanged lists under "waiting", so other modes cannot
        // match there.
        if (!property.IsObject() || textField(property, "m") != "0") return std::nullopt;
        const auto maxUser = integerField(property, "maxUser");
        const auto turn = integerField(property, "turnTimer");
        const auto fee = integerField(property, "t");
        // Seats and fee are required. A missing turn timer is allowed and matches tables of any
        // turn length.
        if (!maxUser || !fee) return std::nullopt;
        redis::Reply tables = commands_->command({"HGETALL", key("waiting")});
        // HGETALL gives field and value in turn: element i is the room id and i + 1 its entry.
        for (std::size_t i = 0; i + 1 < tables.elements.size(); i += 2) {
            std::istringstream entry(tables.elements[i + 1].text);
            std::string node;
            long long seats = 0, turnMs = 0, tableFee = 0;
            entry >> node >> seats >> turnMs >> tableFee;
            if (seats != *maxUser || tableFee != *fee || (turn && turnMs != *turn)) continue;
            // The loop goes on after finding a remote owner so that a table here, listed later,
            // still wins.
            if (node == settings_.node) return std::nullopt;
            // The first matching table on a living node is taken; once one is found, no further
            // alive() round trips are made in the loop.
            if (owner.empty() && alive(node)) owner = node;
        }
    }
    if (owner.empty() || owner == settings_.node || !alive(owner)) return std::nullopt;
    return owner;
}

// Moves a signed-up client to another node: ends its session here, then has the other node open a
// virtual connection, replay the sign-up and take the join request.
void Cluster::bridge(ConnectionId connection, const std::string& node, std::string argument) {
    std::string signUp;
    PeerAddress peer;
    {
        std::lock_guard lock(mutex_);
        signUp = signUps_[connection];
        peer = peers_[connection];
        // Marked before the game hears of the disconnect. From here onEvent forwards the client's
        // events, and detached_ remembers that its local session is over even if the bridge is
        // dropped later.
        bridged_[connection] = Bridged{node};
        detached_.insert(connection);
    }
    logInfo(kArea, "connection " + number(connection) + " now plays on node " + node);
    // The account leaves this node's game first, so that the room's node is the only one
    // that has it signed up.
    game_->onDisconnected(connection);
    // "open" has to go before "ev": the receiver ignores an "ev" from a connection it does not
    // know. The join then waits there until the replayed sign-up is answered.
    publish(node, {{"t", picojson::value("open")},
                   {"from", picojson::value(settings_.node)},
                   {"conn", picojson::value(number(connection))},
                   {"ip", picojson::value(peer.ip)},
                   {"port", picojson::value(static_cast<double>(peer.port))},
                   {"signup", picojson::value(signUp)}});
    publish(node, {{"t", picojson::value("ev")},
                   {"from", picojson::value(settings_.node)},
                   {"conn", picojson::value(number(connection))},
                   {"arg", picojson::value(argument)}});
}

// ---- from the game ------------------------------------------------------------------------

void Cluster::send(ConnectionId to, std::shared_ptr<const std::string> argument) {
    if (to < kFirstVirtual) {
        // Only a client whose sign-up this node accepted may be taken to another node.
        std::lock_guard lock(mutex_);
        // Events are opened only between a sign-up request and its answer, which spares the other
        // traffic the decryption. This runs before the answer is sent, so the client's next join
        // finds signedUp_ up to date.
        if (answering_.count(to) != 0) {
            std::optional<Opened> event = peek(*argument, cipherKey_);
            if (event && event->code == "SIGNUP") {
                answering_.erase(to);
                if (event->err) {
                    signedUp_.erase(to);
                } else {
                    signedUp_.insert(to);
                    auto request = signUps_.find(to);
                    // A new guest's stored request has no secret yet. Adding the one just issued
                    // makes the replay on another node present the same account.
                    if (!event->guestSecret.empty() && request != signUps_.end())
                        request->second =
                            presenting(request->second, event->guestSecret, cipherKey_);
                }
            }
        }
    }
    if (to < kFirstVirtual) return transport_.send(to, std::move(argument));
    forwardOut(to, std::move(argument));
}

// Splits the receivers: local ids go to the transport in one call, virtual ones are forwarded one
// by one. The argument is shared and is moved only after the loop, when no forward needs it.
void Cluster::sendMany(std::span<const ConnectionId> to,
                       std::shared_ptr<const std::string> argument) {
    std::vector<ConnectionId> local;
    local.reserve(to.size());
    for (ConnectionId id : to) {
        if (id < kFirstVirtual) {
            local.push_back(id);
        } else {
            forwardOut(id, argument);
        }
    }
    if (!local.empty()) transport_.sendMany(local, std::move(argument));
}

// For a visitor this only asks its own node to close the real connection. The virtual entry stays
// until that node reports "gone" or heartbeat() finds the node dead.
void Cluster::close(ConnectionId connection, std::string_view reason) {
    if (connection < kFirstVirtual) return transport_.close(connection, reason);
    std::string node;
    ConnectionId remote = 0;
    {
        std::lock_guard lock(mutex_);
        auto found = virtual_.find(connection);
        // The visitor has already left, so there is nobody to close.
        if (found == virtual_.end()) return;
        node = found->second.node;
        remote = found->second.remote;
    }
    publish(node, {{"t", picojson::value("close")},
                   {"conn", picojson::value(number(remote))},
                   {"reason", picojson::value(std::string(reason))}});
}

// Sends an event to a visitor through its node, after holding back the answers to the replayed
// sign-up. What to do is decided under the lock as a Fate and done after it, since the release
// calls back into the game.
void Cluster::forwardOut(ConnectionId to, std::shared_ptr<const std::string> argument) {
    std::string node;
    ConnectionId remote = 0;
    std::vector<std::string> release;
    enum class Fate { pass, drop, signedUp, refused } fate = Fate::pass;
    {
        std::lock_guard lock(mutex_);
        auto found = virtual_.find(to);
        if (found == virtual_.end()) return;
        Virtual& v = found->second;
        node = v.node;
        remote = v.remote;
        // Once both answers have come, events are no longer opened here and pass straight through.
        if (v.signingUp || v.countryPending) {
            // The answers to the replayed sign-up are this node's business, not the client's:
            // it heard them from its own node already.
            std::optional<Opened> event = peek(*argument, cipherKey_);
            if (event && v.signingUp && event->code == "SIGNUP") {
                v.signingUp = false;
                fate = event->err ? Fate::refused : Fate::signedUp;
                // After a refusal no CC answer is waited for.
                if (event->err) v.countryPending = false;
                // Takes the held requests out under the lock. They are replayed after an accepted
                // sign-up and discarded after a refused one.
                release.swap(v.waiting);
            } else if (event && !v.signingUp && event->code == "CC") {
                v.countryPending = false;
                fate = Fate::drop;
            }
        }
    }
    switch (fate) {
        case Fate::drop:
            return;
        case Fate::signedUp:
            // Replayed in the order they arrived, now that the game has the account signed up.
            for (std::string& request : release) game_->onEvent(to, "req", std::move(request));
            return;
        case Fate::refused:
            logWarning(kArea, "a client of node " + node + " was refused its sign-up here");
            publish(node, {{"t", picojson::value("close")},
                           {"conn", picojson::value(number(remote))},
                           {"reason", picojson::value("refused by the room's node")}});
            return;
        case Fate::pass:
            break;
    }
    publish(node, {{"t", picojson::value("out")},
                   {"conn", picojson::value(number(remote))},
                   {"arg", picojson::value(*argument)}});
}

// ---- from the lobby -----------------------------------------------------------------------

void Cluster::signedUp(const std::string& userId) {
    redis::Reply previous =
        commands_->command({"SET", key("user:" + userId), settings_.node, "GET"});
    // A text reply means there was an earlier entry. Its node is alerted only if it is another one
    // and still alive; an entry left by a dead node is simply overwritten.
    if (previous.kind == redis::Reply::Kind::text && previous.text != settings_.node &&
        alive(previous.text)) {
        publish(previous.text,
                {{"t", picojson::value("alert")}, {"user", picojson::value(userId)}});
    }
}

// Goes to every node, as this one does not know where the friends are signed up. The "from" field
// lets onMessage drop the copy that comes back here.
void Cluster::friendsNotice(const std::string& userId, const std::string& name,
                            const std::set<std::string>& friends, int onOff) {
    if (friends.empty()) return;
    picojson::array list;
    for (const std::string& id : friends) list.push_back(picojson::value(id));
    picojson::object message{{"t", picojson::value("ofn")},
                             {"from", picojson::value(settings_.node)},
                             {"user", picojson::value(userId)},
                             {"name", picojson::value(name)},
                             {"on", picojson::value(static_cast<double>(onOff))},
                             {"friends", picojson::value(list)}};
    commands_->command({"PUBLISH", key("everyone"), picojson::value(message).serialize()});
}

// The user may have signed up on another node meanwhile, and that node's entry must survive, hence
// the conditional delete.
void Cluster::signedOff(const std::string& userId) {
    commands_->command({"EVAL", kDeleteIfOurs, "1", key("user:" + userId), settings_.node});
}

// Claims a room code for the whole cluster. False means that the code is taken or cannot be
// checked, and the caller must not use it.
bool Cluster::reserveCode(const std::string& code, const std::string& roomId) {
    const std::string value = settings_.node + " " + roomId;
    // With NX, Redis answers with a status when the key was free and with nil when it exists,
    // which is why the reply's kind is tested below.
    redis::Reply claimed = commands_->command({"SET", key("code:" + code), value, "NX"});
    if (claimed.kind == redis::Reply::Kind::status) return true;
    if (!claimed.ok()) return false;  // Redis unreachable: no code that might be another's
    // A code left behind by a node that died is free again.
    redis::Reply holder = commands_->command({"GET", key("code:" + code)});
    const std::string node = holder.text.substr(0, holder.text.find(' '));
    // An entry that vanished between the two commands also gives false, so the caller goes on as
    // if the code were taken.
    if (holder.kind != redis::Reply::Kind::text || alive(node)) return false;
    return commands_->command({"SET", key("code:" + code), value}).ok();
}

// Keeps Redis in step with a room: its owner entry is written on first sight, its "waiting" entry
// when the text changes, and both are removed with its code on closing.
void Cluster::roomChanged(const RoomSummary& summary) {
    bool first = false;
    std::string entry;
    // Listed only while a quick match could still join: open, public, not started, mode "0" and
    // with a free seat.
    const bool waiting = !summary.closed && summary.isPublic && !summary.running &&
                         summary.mode == "0" && summary.seated < summary.maxUser;
    if (waiting) entry = waitingEntry(settings_.node, summary);
    bool changedEntry = false;
    {
        std::lock_guard lock(mutex_);
        if (summary.closed) {
            ownedRooms_.erase(summary.id);
        } else {
            // emplace reports true only when the room was not known yet, so the owner key is
            // written once.
            first = ownedRooms_.emplace(summary.id, summary.code).second;
        }
        auto shown = waitingShown_.find(summary.id);
        const std::string before = shown == waitingShown_.end() ? "" : shown->second;
        // The entry leaves out the number seated. At a 4-seat table the second and third players
        // change nothing and cost no command; the fourth empties the entry, which leads to HDEL.
        changedEntry = before != entry;
        if (entry.empty()) {
            waitingShown_.erase(summary.id);
        } else {
            waitingShown_[summary.id] = entry;
        }
    }
    if (summary.closed) {
        commands_->command({"HDEL", key("waiting"), summary.id});
        commands_->command({"EVAL", kDeleteIfOurs, "1", key("room:" + summary.id), settings_.node});
        if (!summary.code.empty())
            commands_->command({"EVAL", kDeleteIfOurs, "1", key("code:" + summary.code),
                                settings_.node + " " + summary.id});
        return;
    }
    if (first) commands_->command({"SET", key("room:" + summary.id), settings_.node});
    if (!changedEntry) return;
    if (entry.empty()) {
        commands_->command({"HDEL", key("waiting"), summary.id});
    } else {
        commands_->command({"HSET", key("waiting"), summary.id, entry});
    }
}

// ---- between nodes ------------------------------------------------------------------------

void Cluster::listen() {
    // Messages are handled one after another on this thread, which keeps the order in which a
    // node's "open" and "ev" arrive.
    while (running_) {
        std::optional<std::string> message = subscriber_->nextMessage();
        if (!message) {
            // Nothing is returned both when stop() shuts the subscriber down and when the channel
            // is lost; running_ tells the two apart.
            if (!running_) return;
            logWarning(kArea, "lost the Redis channel; subscribing again");
            std::unique_lock lock(sleepMutex_);
            // The pause keeps a Redis outage from turning this into a busy loop. stop() can cut it
            // short, so running_ is tested again before subscribing.
            sleep_.wait_for(lock, std::chrono::milliseconds(settings_.heartbeatMs));
            if (running_) subscriber_->subscribe({inbox(settings_.node), key("everyone")});
            continue;
        }
        onMessage(*message);
    }
}

// Carries out a message from another node. "out" and "close" carry an id of a client connected
// here; "open", "ev" and "gone" carry the sender's id, which has to be mapped to a virtual one.
void Cluster::onMessage(const std::string& text) {
    std::optional<rapidjson::Document> message = parseBounded(text);
    if (!message || !message->IsObject()) return;
    const std::string type = textField(*message, "t");
    const std::string from = textField(*message, "from");
    const std::optional<ConnectionId> conn = connectionField(*message);
    if (type == "ofn") {
        // This node also subscribes to "everyone" and so receives its own notices; it skips them
        // here.
        if (from == settings_.node || !message->HasMember("friends")) return;
        const rapidjson::Value& list = (*message)["friends"];
        if (!list.IsArray()) return;
        std::vector<std::string> friends;
        for (const auto& id : list.GetArray())
            if (id.IsString()) friends.emplace_back(id.GetString(), id.GetStringLength());
        const auto on = message->HasMember("on") && (*message)["on"].IsNumber()
                            ? (*message)["on"].GetDouble()
                            : 0.0;
        game_->friendsNoticeFromElsewhere(textField(*message, "user"), textField(*message, "name"),
                                          std::move(friends), on != 0 ? 1 : 0);
    } else if (type == "alert") {
        game_->signedUpElsewhere(textField(*message, "user"));
    } else if (type == "out" && conn) {
        transport_.send(*conn, std::make_shared<const std::string>(textField(*message, "arg")));
    } else if (type == "close" && conn) {
        transport_.close(*conn, textField(*message, "reason"));
    } else if (type == "open" && conn) {
        ConnectionId id;
        PeerAddress peer{textField(*message, "ip"), 0};
        if (auto port = integerField(*message, "port"))
            peer.port = static_cast<unsigned short>(*port);
        {
            std::lock_guard lock(mutex_);
            id = nextVirtual_++;
            // The two flags start true: the visitor's SIGNUP and CC answers are still to come and
            // will be held back by forwardOut.
            virtual_[id] = Virtual{from, *conn, true, true, {}};
            // Keyed by node and id together, as two nodes may use the same connection number.
            virtualOf_[{from, *conn}] = id;
        }
        // The entries exist before the game is told, because forwardOut drops answers to an id
        // missing from virtual_.
        game_->onConnected(id, peer);
        game_->onEvent(id, "req", textField(*message, "signup"));
    } else if ((type == "ev" || type == "gone") && conn) {
        ConnectionId id = 0;
        {
            std::lock_guard lock(mutex_);
            auto found = virtualOf_.find({from, *conn});
            // Either the connection was never opened here or it was already removed, so a late
            // message is ignored.
            if (found == virtualOf_.end()) return;
            id = found->second;
            if (type == "gone") {
                // Both maps must lose the entry together, or one would keep pointing at a
                // connection that is gone.
                virtualOf_.erase(found);
                virtual_.erase(id);
            } else if (virtual_[id].signingUp) {
                // The game does not have this account signed up yet, so the request waits until
                // forwardOut sees the sign-up answer.
                virtual_[id].waiting.push_back(textField(*message, "arg"));
                return;
            }
        }
        if (type == "gone") {
            game_->onDisconnected(id);
        } else {
            game_->onEvent(id, "req", textField(*message, "arg"));
        }
    }
}

void Cluster::heartbeat() {
    while (running_) {
        {
            std::unique_lock lock(sleepMutex_);
            // The predicate ends the wait early on stop() and ignores spurious wake-ups.
            sleep_.wait_for(lock, std::chrono::milliseconds(settings_.heartbeatMs),
                            [&] { return !running_.load(); });
        }
        if (!running_) return;
        commands_->command({"SET", key("alive:" + settings_.node), "1", "PX",
                            std::to_string(settings_.deadAfterMs)});
        // The nodes this one is linked with, and whether they still answer.
        std::set<std::string> linked;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [id, b] : bridged_) linked.insert(b.node);
            for (const auto& [id, v] : virtual_) linked.insert(v.node);
        }
        for (const std::string& node : linked) {
            if (alive(node)) continue;
            logWarning(kArea, "node " + node + " stopped answering; its rooms are over here");
            std::vector<ConnectionId> clients, visitors;
            {
                std::lock_guard lock(mutex_);
                for (auto it = bridged_.begin(); it != bridged_.end();) {
                    if (it->second.node == node) {
                        clients.push_back(it->first);
                        // With the bridge gone but detached_ kept, the later onDisconnected of
                        // this client neither writes to the dead node nor ends a local session
                        // twice.
                        it = bridged_.erase(it);
                    } else {
                        ++it;
                    }
                }
                for (auto it = virtual_.begin(); it != virtual_.end();) {
                    if (it->second.node == node) {
                        visitors.push_back(it->first);
                        virtualOf_.erase({node, it->second.remote});
                        it = virtual_.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            // As a server stop: the client is disconnected and starts again from the menu.
            for (ConnectionId c : clients) transport_.close(c, "server shutting down");
            // Their own node can no longer send "gone", so the game is told here that these
            // visitors have left.
            for (ConnectionId v : visitors) game_->onDisconnected(v);
        }
    }
}

}  // namespace server
