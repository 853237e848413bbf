/*
 * Plays the clients of a GameService within one thread: requests are sealed and handed to the
 * service, and what it sends back is opened, parsed and kept in `outbox.events` for tests to read.
 * Each call into the service is followed by settle(), which runs the work it posted, so answers
 * that need no timer are there when the call returns. Timers fire only through advance(). Events
 * pile up until clear(), and the lookups search all of them.
 */
#include "Harness.h"

#include <algorithm>
#include <stdexcept>

#include "protocol/Envelope.h"

namespace server::testing {

// The result is a reference, so the empty object has to be static. An answer whose data is no
// object reads as one without fields instead of throwing.
const picojson::object& Received::object() const {
    static const picojson::object kEmpty;
    return data.is<picojson::object>() ? data.get<picojson::object>() : kEmpty;
}

// Values that are not strings come back as text, the number 2 as "2". A missing key gives "", the
// same as an empty value; has() tells them apart.
std::string Received::text(const std::string& key) const {
    auto it = object().find(key);
    if (it == object().end()) return {};
    return it->second.is<std::string>() ? it->second.get<std::string>() : it->second.to_str();
}

// A missing field and one that is not a JSON number, such as the string "2", both give -9999, so a
// comparison in a test fails without an exception.
double Received::number(const std::string& key) const {
    auto it = object().find(key);
    if (it == object().end() || !it->second.is<double>()) return -9999;
    return it->second.get<double>();
}

bool Received::has(const std::string& key) const { return object().count(key) > 0; }

void RecordingOutbox::record(ConnectionId to, const std::string& argument) {
    std::optional<std::string> plain = protocol::openEnvelope(argument, key_);
    if (!plain) throw std::runtime_error("the server sent something that does not open");
    picojson::value envelope;
    const std::string error = picojson::parse(envelope, *plain);
    if (!error.empty()) throw std::runtime_error("the server sent bad JSON: " + error);
    Received event;
    event.to = to;
    event.code = envelope.get("en").to_str();
    // A missing key yields a null value, so the type is checked before it is read. Only a real
    // boolean true counts as an error.
    event.err = envelope.get("err").is<bool>() && envelope.get("err").get<bool>();
    if (envelope.get("msg").is<std::string>()) event.msg = envelope.get("msg").get<std::string>();
    event.data = envelope.get("data");
    events.push_back(std::move(event));
}

void RecordingOutbox::send(ConnectionId to, std::shared_ptr<const std::string> argument) {
    record(to, *argument);
}

void RecordingOutbox::sendMany(std::span<const ConnectionId> to,
                               std::shared_ptr<const std::string> argument) {
    // Counted once a call, however many receivers there are, so a test can tell one shared
    // broadcast from separate sends. Each receiver still gets an event of its own.
    ++sharedBroadcasts;
    for (ConnectionId id : to) record(id, *argument);
}

// Only notes the connection. The service is not told that it is gone; a test that needs that calls
// disconnect() itself.
void RecordingOutbox::close(ConnectionId connection, std::string_view) {
    closed.push_back(connection);
}

namespace {

// Shares one flag with the entry in `pending_`. Destroying the handle cancels the timer, so
// whoever wants the callback has to keep the handle.
class ManualTimer : public GameClock::Timer {
  public:
    explicit ManualTimer(std::shared_ptr<bool> cancelled) : cancelled_(std::move(cancelled)) {}
    ~ManualTimer() override { cancel(); }
    void cancel() override { *cancelled_ = true; }

  private:
    std::shared_ptr<bool> cancelled_;
};

}  // namespace

std::unique_ptr<GameClock::Timer> ManualClock::after(Millis delay, std::function<void()> callback) {
    auto cancelled = std::make_shared<bool>(false);
    pending_.push_back({now_ + delay, order_++, std::move(callback), cancelled});
    return std::make_unique<ManualTimer>(cancelled);
}

// Looks for the earliest timer anew each round, because a callback may add or cancel some. With a
// timer at 4 whose callback sets another 3 later, advancing by 10 from 0 fires at 4 and at 7 and
// ends at 10. Timers due at the same time fire in the order they were set.
void ManualClock::advance(Millis delay, const std::function<void()>& settle) {
    const Millis target = now_ + delay;
    for (;;) {
        auto due = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            // A timer due exactly at the target still fires; tests of exact deadlines rely on
            // this.
            if (*it->cancelled || it->due > target) continue;
            if (due == pending_.end() || it->due < due->due ||
                (it->due == due->due && it->order < due->order)) {
                due = it;
            }
        }
        if (due == pending_.end()) break;
        // Taken out of the list before it runs: the callback may call after(), whose push_back can
        // invalidate `due`.
        Pending fire = std::move(*due);
        pending_.erase(due);
        // Time stands at the due moment during the callback, so a timer set there counts from it
        // and not from the target.
        now_ = fire.due;
        fire.callback();
        settle();
    }
    std::erase_if(pending_, [](const Pending& p) { return *p.cancelled; });
    now_ = target;
}

// Cancelled entries stay in the list until the next advance, so they have to be left out here.
int ManualClock::pendingTimers() const {
    return static_cast<int>(std::count_if(pending_.begin(), pending_.end(),
                                          [](const Pending& p) { return !*p.cancelled; }));
}

int ScriptedDice::roll() {
    if (!next.empty()) {
        const int n = next.front();
        next.pop_front();
        return n;
    }
    return std::uniform_int_distribution<int>(1, 6)(random);
}

GameSettings testSettings() {
    GameSettings s;
    s.cipherKey = "0123456789abcdef";
    s.accessKey = "testkey1";
    s.minimumVersion = "1.0";
    s.startingCoins = 1000;
    s.timeToStartSeconds = 3;
    s.loginAlertGraceMs = 2000;
    // Tests send many requests at one instant of the manual clock; the limits get their own.
    s.requestBurst = 1'000'000;
    // Lonely tables stay lonely unless a test asks for computer players.
    s.computerFillSeconds = 0;
    return s;
}

// `outbox` reads the key from the member `settings`, since `s` has been moved from by then. This
// works because `settings` is declared before `outbox` in the class.
Harness::Harness(GameSettings s) : settings(std::move(s)), outbox(settings.cipherKey) {
    service = std::make_unique<GameService>(settings, store, outbox, io, clock, dice);
}

// Without a dice argument the service uses its own, and rolls put into `dice` have no effect.
Harness::Harness(GameSettings s, CommittedDice)
    : settings(std::move(s)), outbox(settings.cipherKey) {
    service = std::make_unique<GameService>(settings, store, outbox, io, clock);
}

// `storeFor` gets the harness's own store to wrap or replace. The store it returns has to outlive
// the harness, whose destructor still runs service work.
Harness::Harness(GameSettings s, std::function<Store&(MemoryStore&)> storeFor)
    : settings(std::move(s)), outbox(settings.cipherKey) {
    service = std::make_unique<GameService>(settings, storeFor(store), outbox, io, clock, dice);
}

// Runs the handlers still waiting while the service exists, then destroys it before the clock,
// store and outbox it was given.
Harness::~Harness() {
    settle();
    service.reset();
}

ConnectionId Harness::connect(std::string ip) {
    const ConnectionId id = nextConnection_++;
    service->onConnected(id, PeerAddress{std::move(ip), static_cast<unsigned short>(40000 + id)});
    settle();
    return id;
}

void Harness::disconnect(ConnectionId connection) {
    service->onDisconnected(connection);
    settle();
}

void Harness::sendText(ConnectionId connection, const std::string& code,
                       const std::string& dataJson) {
    sendRaw(connection,
            protocol::sealEnvelope(protocol::makeEnvelope(code, dataJson), settings.cipherKey));
}

// Unlike sendText, this remembers the secret a sign-up answer issues. An answer that is an error
// or carries none leaves the remembered one in place.
void Harness::send(ConnectionId connection, const std::string& code, const picojson::value& data) {
    sendText(connection, code, data.serialize());
    if (code != "SIGNUP" || !data.is<picojson::object>() || !data.contains("dids")) return;
    // Like a device: a secret the answer issues is kept for the next sign-ups.
    const std::optional<std::string> device = protocol::openEnvelope(
        data.get("dids").is<std::string>() ? data.get("dids").get<std::string>() : "",
        settings.cipherKey);
    const std::optional<Received> answer = last(connection, "SIGNUP");
    if (device && answer && !answer->err && !answer->text("gsec").empty())
        secrets_[*device] = answer->text("gsec");
}

void Harness::sendRaw(ConnectionId connection, const std::string& argument, std::string name) {
    service->onEvent(connection, name, argument);
    settle();
}

void Harness::settle() {
    for (;;) {
        // poll() leaves the io_context stopped once it runs out of work, and a stopped one runs
        // nothing more until it is restarted.
        io.restart();
        if (io.poll() == 0) break;
    }
}

void Harness::advance(GameClock::Millis delay) {
    clock.advance(delay, [this] { settle(); });
    // Needed when no timer was due, since the clock settles only after a callback.
    settle();
}

picojson::value Harness::signUpData(const std::string& device, const std::string& name,
                                    const std::string& version) {
    picojson::object data;
    data["ak"] = picojson::value(settings.accessKey);
    data["det"] = picojson::value("ANDROID");
    data["dids"] = picojson::value(protocol::sealEnvelope(device, settings.cipherKey));
    data["email"] = picojson::value("guest@example.invalid");
    data["fbid"] = picojson::value("-");
    data["oft"] = picojson::value("NONE");
    data["pushid"] = picojson::value("");
    data["uname"] = picojson::value(name);
    data["ut"] = picojson::value("GUEST");
    data["vno"] = picojson::value(version);
    if (auto secret = secrets_.find(device); secret != secrets_.end())
        data["gsec"] = picojson::value(secret->second);
    return picojson::value(data);
}

ConnectionId Harness::signUp(const std::string& device, std::string* id, const std::string& name) {
    const ConnectionId connection = connect();
    send(connection, "SIGNUP", signUpData(device, name));
    const std::optional<Received> answer = last(connection, "SIGNUP");
    if (!answer || answer->err) throw std::runtime_error("sign-up failed for " + device);
    if (id) *id = answer->text("_id");
    return connection;
}

std::vector<Received> Harness::to(ConnectionId connection, const std::string& code) const {
    std::vector<Received> out;
    for (const Received& e : outbox.events) {
        if (e.to == connection && (code.empty() || e.code == code)) out.push_back(e);
    }
    return out;
}

// Searches from the newest event back. An answer from before the request just sent can be found
// too, so tests call clear() first where that matters.
std::optional<Received> Harness::last(ConnectionId connection, const std::string& code) const {
    for (auto it = outbox.events.rbegin(); it != outbox.events.rend(); ++it) {
        if (it->to == connection && it->code == code) return *it;
    }
    return std::nullopt;
}

Received Harness::must(ConnectionId connection, const std::string& code) const {
    std::optional<Received> event = last(connection, code);
    if (!event) {
        throw std::runtime_error("no " + code + " for connection " + std::to_string(connection));
    }
    return *event;
}

picojson::value json(const std::string& text) {
    picojson::value value;
    const std::string error = picojson::parse(value, text);
    if (!error.empty()) throw std::runtime_error("bad test JSON: " + text);
    return value;
}

}  // namespace server::testing
