#include "WireClient.h"

#include <picojson.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "protocol/Envelope.h"
#include "protocol/JsonReader.h"
#include "protocol/SocketIoPacket.h"

namespace server::e2e {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// Static, so data() can hand out a reference that outlives the call.
const rapidjson::Value& emptyObject() {
    static const rapidjson::Value empty(rapidjson::kObjectType);
    return empty;
}

std::optional<ServerEvent> parseEvent(const std::string& envelope) {
    protocol::JsonReader bounds(envelope);
    // The text has to be one value that ends where the text ends; otherwise it is dropped before
    // rapidjson parses it.
    if (!bounds.skipValue() || !bounds.atEnd()) return std::nullopt;
    // A rapidjson document cannot be copied, so events hold it through a shared pointer and copies
    // of an event share one document.
    auto document = std::make_shared<rapidjson::Document>();
    document->Parse(envelope.data(), envelope.size());
    if (document->HasParseError() || !document->IsObject()) return std::nullopt;
    auto en = document->FindMember("en");
    if (en == document->MemberEnd() || !en->value.IsString()) return std::nullopt;
    ServerEvent event;
    event.code = en->value.GetString();
    auto err = document->FindMember("err");
    // A missing or non-boolean "err" counts as false, so the string "true" is not an error here.
    event.err = err != document->MemberEnd() && err->value.IsBool() && err->value.GetBool();
    event.document = std::move(document);
    return event;
}

}  // namespace

// Needs a document, which parseEvent sets; a default-constructed event has none. The reference
// lives as long as the document. The value may be an array or another type, which is why text()
// and number() check for an object first.
const rapidjson::Value& ServerEvent::data() const {
    auto found = document->FindMember("data");
    return found == document->MemberEnd() ? emptyObject() : found->value;
}

std::string ServerEvent::text(const char* key) const {
    const rapidjson::Value& d = data();
    if (!d.IsObject()) return {};
    auto found = d.FindMember(key);
    if (found == d.MemberEnd() || !found->value.IsString()) return {};
    return found->value.GetString();
}

long long ServerEvent::number(const char* key) const {
    const rapidjson::Value& d = data();
    if (!d.IsObject()) return -1;
    auto found = d.FindMember(key);
    if (found == d.MemberEnd()) return -1;
    // Integers are read exactly before the fallback through double, which cuts 12.7 to 12. Numbers
    // written as strings are accepted too: "500" gives 500, while text that stoll cannot start on
    // gives -1.
    if (found->value.IsInt64()) return found->value.GetInt64();
    if (found->value.IsNumber()) return static_cast<long long>(found->value.GetDouble());
    if (found->value.IsString()) {
        try {
            return std::stoll(found->value.GetString());
        } catch (...) {
            return -1;
        }
    }
    return -1;
}

std::string ServerEvent::msg() const {
    auto found = document->FindMember("msg");
    if (found == document->MemberEnd() || !found->value.IsString()) return {};
    return found->value.GetString();
}

// Each pending handler holds a shared pointer to the core, so the socket and buffers outlive the
// operation using them. That requires creating it with make_shared. Once the thread runs, ws,
// buffer and outgoing are used from handlers without a lock.
struct WireClient::Core : std::enable_shared_from_this<WireClient::Core> {
    asio::io_context io;
    websocket::stream<asio::ip::tcp::socket> ws{io};
    beast::flat_buffer buffer;
    std::deque<std::string> outgoing;
    std::string cipherKey;

    // Guards events, joined and closed, which the test's thread and the I/O thread share.
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<ServerEvent> events;
    bool joined = false;
    bool closed = false;

    void markClosed() {
        std::lock_guard lock(mutex);
        closed = true;
        changed.notify_all();
    }

    void take(const std::string& frame) {
        // This already runs on the I/O thread, so the reply can enter the write queue directly
        // instead of being posted.
        if (frame == "2") return queue("3");  // the server's ping
        // "41" is a Socket.IO disconnect inside an Engine.IO message, and "1" is an Engine.IO
        // close.
        if (frame.rfind("41", 0) == 0 || frame == "1") return markClosed();
        // A frame that fails any of the following stages is dropped silently; a test notices it
        // only as an event that does not come.
        auto event = protocol::decodeEvent(frame, 1 << 20);
        if (!event || event->name != "res" || !event->textArgument) return;
        auto envelope = protocol::openEnvelope(*event->textArgument, cipherKey);
        if (!envelope) return;
        auto parsed = parseEvent(*envelope);
        if (!parsed) return;
        // Decoding and parsing are finished by now, so the lock is held just for the push and the
        // wake-up.
        std::lock_guard lock(mutex);
        events.push_back(std::move(*parsed));
        changed.notify_all();
    }

    void readLoop() {
        // The next read starts after the current frame is handled, so one read is pending at a
        // time and frames keep their order. An error ends the loop.
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->markClosed();
            std::string frame = beast::buffers_to_string(self->buffer.data());
            // The stream appends to this buffer, so without emptying it the next frame would come
            // out glued to this one.
            self->buffer.consume(self->buffer.size());
            self->take(frame);
            self->readLoop();
        });
    }

    void queue(std::string frame) {
        outgoing.push_back(std::move(frame));
        // A Beast stream allows one write at a time. Size 1 after the push means none is running;
        // with size 2 or more, the completion handler of the running write will get to this frame.
        if (outgoing.size() == 1) writeNext();
    }

    void writeNext() {
        ws.text(true);
        // The buffer merely points at the front string, so that string stays in the deque until
        // the write completes. Appending to a deque does not move its existing elements.
        ws.async_write(asio::buffer(outgoing.front()),
                       [self = shared_from_this()](beast::error_code error, std::size_t) {
                           if (error) return self->markClosed();
                           self->outgoing.pop_front();
                           if (!self->outgoing.empty()) self->writeNext();
                       });
    }
};

WireClient::WireClient(unsigned short port, std::string cipherKey, const std::string& fromAddress)
    : core_(std::make_shared<Core>()), cipherKey_(std::move(cipherKey)) {
    core_->cipherKey = cipherKey_;
    beast::error_code error;
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    if (!fromAddress.empty()) {
        // Any 127.x.y.z is this machine: a client of its own address for per-address bounds.
        auto& socket = core_->ws.next_layer();
        socket.open(asio::ip::tcp::v4(), error);
        if (!error) socket.bind({asio::ip::make_address(fromAddress), 0}, error);
        if (error) return;
    }
    core_->ws.next_layer().connect(endpoint, error);
    if (error) return;
    // The handshake below reads synchronously; a silent server must not hang the test.
    timeval limit{30, 0};
    setsockopt(core_->ws.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit,
               sizeof limit);
    core_->ws.handshake("127.0.0.1:" + std::to_string(port),
                        "/socket.io/?EIO=4&transport=websocket", error);
    if (error) return;
    beast::flat_buffer first;
    core_->ws.read(first, error);  // the Engine.IO open packet
    if (error || beast::buffers_to_string(first.data()).rfind("0{", 0) != 0) return;
    core_->ws.write(asio::buffer(std::string("40")), error);
    if (error) return;
    for (int frames = 0; frames < 4; ++frames) {
        beast::flat_buffer answer;
        core_->ws.read(answer, error);
        if (error) return;
        if (beast::buffers_to_string(answer.data()).rfind("40", 0) == 0) {
            core_->joined = true;
            break;
        }
    }
    if (!core_->joined) return;
    core_->readLoop();
    thread_ = std::thread([core = core_] { core->io.run(); });
}

WireClient::~WireClient() {
    close();
    if (thread_.joinable()) thread_.join();
}

bool WireClient::connected() const {
    std::lock_guard lock(core_->mutex);
    return core_->joined && !core_->closed;
}

void WireClient::sendFrame(const std::string& frame) {
    // Not joinable means the join never succeeded or close() has already run; the frame is then
    // dropped without notice.
    if (!thread_.joinable()) return;
    // The handler owns a copy of the frame, so the caller's string may go away immediately.
    asio::post(core_->io, [core = core_, frame] { core->queue(frame); });
}

void WireClient::request(const std::string& code, const std::string& dataJson) {
    std::string sealed = protocol::sealEnvelope(protocol::makeEnvelope(code, dataJson), cipherKey_);
    sendFrame(protocol::encodeEvent("req", sealed));
}

void WireClient::request(const std::string& code, const Fields& fields) {
    picojson::object object;
    for (const auto& [key, value] : fields) object[key] = picojson::value(value);
    request(code, picojson::value(object).serialize());
}

// The search runs before any sleeping, so a queued event returns at once. With OFN, GFI, OFN
// queued, asking for GFI removes the middle one and leaves both others. `accept` runs with the
// mutex held and must not call has(), connected() or another wait on this client.
std::optional<ServerEvent> WireClient::waitFor(const std::string& code,
                                               std::function<bool(const ServerEvent&)> accept,
                                               std::chrono::milliseconds limit) {
    std::unique_lock lock(core_->mutex);
    std::optional<ServerEvent> found;
    core_->changed.wait_for(lock, limit, [&] {
        for (auto it = core_->events.begin(); it != core_->events.end(); ++it) {
            if (it->code == code && (!accept || accept(*it))) {
                found = std::move(*it);
                // Erasing invalidates the iterator, so the search has to return right here.
                core_->events.erase(it);
                return true;
            }
        }
        // Checked after the queue, so an event that arrived before the connection closed is still
        // delivered.
        return core_->closed;
    });
    return found;
}

bool WireClient::has(const std::string& code) {
    std::lock_guard lock(core_->mutex);
    for (const ServerEvent& event : core_->events)
        if (event.code == code) return true;
    return false;
}

std::size_t WireClient::count(const std::string& code) {
    std::lock_guard lock(core_->mutex);
    std::size_t n = 0;
    for (const ServerEvent& event : core_->events) n += event.code == code ? 1 : 0;
    return n;
}

// Also true after this client's own close(), which sets the same flag.
bool WireClient::waitClosed(std::chrono::milliseconds limit) {
    std::unique_lock lock(core_->mutex);
    return core_->changed.wait_for(lock, limit, [&] { return core_->closed; });
}

void WireClient::close() {
    if (!thread_.joinable()) return;
    // The socket is closed on the thread that uses it. The pending read then fails, no new one is
    // started, and run() can finish.
    asio::post(core_->io, [core = core_] {
        beast::error_code ignored;
        core->ws.next_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        core->ws.next_layer().close(ignored);
    });
    thread_.join();
    // Whatever the thread left (it may have ended first when the server closed) runs here, so
    // no handler keeps the core alive.
    core_->io.restart();
    // A context that ran out of work stays stopped, and without the restart this run() would
    // return without executing anything.
    core_->io.run();
    core_->markClosed();
}

namespace {
// Each device keeps the guest secret its first sign-up was issued, as the game does.
std::mutex secretsMutex;
std::map<std::string, std::string> secrets;
}  // namespace

std::optional<ServerEvent> WireClient::signUp(const std::string& deviceId, const std::string& name,
                                              const std::string& accessKey,
                                              const std::string& version) {
    std::string secret;
    {
        std::lock_guard lock(secretsMutex);
        if (auto kept = secrets.find(deviceId); kept != secrets.end()) secret = kept->second;
    }
    auto answer = signUpPresenting(deviceId, name, accessKey, version, secret);
    if (answer && !answer->err && !answer->text("gsec").empty()) {
        std::lock_guard lock(secretsMutex);
        secrets[deviceId] = answer->text("gsec");
    }
    return answer;
}

std::optional<ServerEvent> WireClient::signUpPresenting(const std::string& deviceId,
                                                        const std::string& name,
                                                        const std::string& accessKey,
                                                        const std::string& version,
                                                        const std::string& secret) {
    Fields fields{{"ak", accessKey},
                  {"det", "ANDROID"},
                  {"dids", protocol::sealEnvelope(deviceId, cipherKey_)},
                  {"email", "guest@quadrazo.invalid"},
                  {"fbid", "-"},
                  {"oft", "NONE"},
                  {"pushid", ""},
                  {"uname", name},
                  {"ut", "GUEST"},
                  {"vno", version}};
    if (!secret.empty()) fields["gsec"] = secret;
    request("SIGNUP", fields);
    auto answer = waitFor("SIGNUP");
    if (answer && !answer->err) userId = answer->text("_id");
    return answer;
}

namespace {
// Seats and turn time travel as strings, so 4 seats become "4".
picojson::value roomProperty(int seats, int turnMs, const std::string& m, const std::string& fee) {
    picojson::object property;
    property["maxUser"] = picojson::value(std::to_string(seats));
    property["turnTimer"] = picojson::value(std::to_string(turnMs));
    property["m"] = picojson::value(m);
    property["t"] = picojson::value(fee);
    return picojson::value(property);
}
}  // namespace

// The flags are the strings "true", not JSON booleans.
std::string quickMatchRequest(int seats, int turnMs, const std::string& fee) {
    picojson::object data;
    data["isSubscribe"] = picojson::value("true");
    data["isJoinPlay"] = picojson::value("true");
    data["property"] = roomProperty(seats, turnMs, "0", fee);
    return picojson::value(data).serialize();
}

// picojson objects are sorted maps, so the text comes out in key order whatever the order of these
// assignments.
std::string createRoomRequest(int seats, int turnMs, const std::string& fee,
                              const std::string& prefix) {
    picojson::object data;
    data["autopack"] = picojson::value("false");
    data["autostart"] = picojson::value("false");
    data["gst"] = picojson::value("0");
    data["isJoinRoom"] = picojson::value("true");
    data["isSubscribe"] = picojson::value("true");
    data["pre_room_code"] = picojson::value(prefix);
    data["property"] = roomProperty(seats, turnMs, "1", fee);
    data["usercount"] = picojson::value("0");
    return picojson::value(data).serialize();
}

}  // namespace server::e2e
