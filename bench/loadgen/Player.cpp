/*
 * Runs one client connection as a chain of asynchronous steps: connect, WebSocket handshake, then
 * a read loop that passes each frame to take(). That answers protocol frames itself and hands
 * opened events to the listener. Outgoing frames go through a queue that writeNext() empties one
 * at a time. Errors end in fail() and then close(), which informs the listener once. The pending
 * handlers hold a shared pointer, so a player must be owned by one before start() is called.
 */
#include "bench/loadgen/Player.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include "protocol/Envelope.h"
#include "protocol/JsonReader.h"
#include "protocol/SocketIoPacket.h"

namespace loadgen {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// One mebibyte, applied both to incoming WebSocket messages and to the event decoder.
constexpr std::size_t kFrameLimit = 1 << 20;

// Static because Event::data() returns a reference, which needs something lasting to refer to when
// the member is absent.
const rapidjson::Value& emptyObject() {
    static const rapidjson::Value empty(rapidjson::kObjectType);
    return empty;
}

}  // namespace

const rapidjson::Value& Event::data() const {
    auto found = document.FindMember("data");
    return found == document.MemberEnd() ? emptyObject() : found->value;
}

std::string Event::text(const char* key) const {
    const rapidjson::Value& d = data();
    if (!d.IsObject()) return {};
    auto found = d.FindMember(key);
    return found != d.MemberEnd() && found->value.IsString() ? found->value.GetString() : "";
}

long long Event::number(const char* key) const {
    const rapidjson::Value& d = data();
    if (!d.IsObject()) return -1;
    auto found = d.FindMember(key);
    if (found == d.MemberEnd()) return -1;
    if (found->value.IsInt64()) return found->value.GetInt64();
    if (found->value.IsNumber()) return static_cast<long long>(found->value.GetDouble());
    // A string is read up to its first non-digit, so "3" gives 3; text without leading digits
    // gives 0, not the -1 of a missing member.
    if (found->value.IsString()) return std::strtoll(found->value.GetString(), nullptr, 10);
    return -1;
}

Player::Player(asio::io_context& io, PlayerListener& listener, Counters& counters,
               std::string cipherKey, int slot, bool quickAck)
    : io_(io),
      listener_(listener),
      counters_(counters),
      cipherKey_(std::move(cipherKey)),
      slot_(slot),
      quickAck_(quickAck),
      ws_(io) {}

void Player::start(const asio::ip::tcp::endpoint& server, const asio::ip::address& source) {
    beast::error_code error;
    auto& socket = ws_.next_layer();
    socket.open(server.protocol(), error);
    // Port 0 lets the kernel choose a free port on the source address.
    if (!error) socket.bind(asio::ip::tcp::endpoint(source, 0), error);
    if (error) {
        // Posted, not called directly, so that onClosed() does not reach the listener while
        // start() is still running. Table::connect() is then still filling its list of players.
        asio::post(io_, [self = shared_from_this()] { self->fail(); });
        return;
    }
    host_ = server.address().to_string() + ":" + std::to_string(server.port());
    socket.async_connect(server, [self = shared_from_this()](beast::error_code error) {
        if (error) return self->fail();
        // Small frames must not wait for the peer's delayed acknowledgement.
        self->ws_.next_layer().set_option(asio::ip::tcp::no_delay(true), error);
        self->ws_.set_option(
            websocket::stream_base::decorator([](websocket::request_type& request) {
                request.set("User-Agent", "quadrazo-loadgen");
            }));
        self->ws_.async_handshake(self->host_, "/socket.io/?EIO=4&transport=websocket",
                                  [self](beast::error_code error) {
                                      if (error) return self->fail();
                                      self->ws_.text(true);
                                      self->ws_.read_message_max(kFrameLimit);
                                      self->readNext();
                                  });
    });
}

void Player::readNext() {
    // The captured pointer keeps the player, and with it the buffer, alive until the read
    // completes.
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error) return self->fail();
        if (self->quickAck_) {
            // Linux turns delayed acknowledgements back on after a while; renewed each read.
            int one = 1;
            setsockopt(self->ws_.next_layer().native_handle(), IPPROTO_TCP, TCP_QUICKACK, &one,
                       sizeof one);
        }
        std::string frame = beast::buffers_to_string(self->buffer_.data());
        // async_read appends to the buffer, so without this the next frame would arrive behind the
        // old one.
        self->buffer_.consume(self->buffer_.size());
        self->take(frame);
        // Handling the frame may have closed the connection, and then the loop must end.
        if (!self->closed_) self->readNext();
    });
}

void Player::take(const std::string& frame) {
    if (frame.empty()) return;
    if (frame == "2") return send("3");      // the server's ping
    if (frame[0] == '0') return send("40");  // the open packet: join "/"
    // rfind with position 0 is a test for a prefix, since the server's reply to the join may carry
    // more text after "40".
    if (frame.rfind("40", 0) == 0) {
        joined_ = true;
        ++counters_.connected;
        return listener_.onJoined(*this);
    }
    // The server has left the namespace or closed the session, which is handled like a lost
    // connection.
    if (frame.rfind("41", 0) == 0 || frame == "1") return fail();
    auto event = protocol::decodeEvent(frame, kFrameLimit);
    if (!event || event->name != "res" || !event->textArgument) return;
    auto envelope = protocol::openEnvelope(*event->textArgument, cipherKey_);
    if (!envelope) return;
    // The text must be a single JSON value with nothing after it before rapidjson gets to parse
    // it.
    protocol::JsonReader bounds(*envelope);
    if (!bounds.skipValue() || !bounds.atEnd()) return;
    Event parsed;
    parsed.document.Parse(envelope->data(), envelope->size());
    if (parsed.document.HasParseError() || !parsed.document.IsObject()) return;
    auto en = parsed.document.FindMember("en");
    if (en == parsed.document.MemberEnd() || !en->value.IsString()) return;
    parsed.code = en->value.GetString();
    auto err = parsed.document.FindMember("err");
    // A missing err, or one that is not a boolean, counts as no error.
    parsed.err = err != parsed.document.MemberEnd() && err->value.IsBool() && err->value.GetBool();
    ++counters_.eventsIn;
    listener_.onEvent(*this, parsed);
}

void Player::request(const std::string& code, const std::string& dataJson) {
    // Requests made before the join or after the close are dropped and not counted.
    if (!open()) return;
    ++counters_.requestsOut;
    send(protocol::encodeEvent(
        "req", protocol::sealEnvelope(protocol::makeEnvelope(code, dataJson), cipherKey_)));
}

void Player::send(std::string frame) {
    if (closed_) return;
    outgoing_.push_back(std::move(frame));
    // A longer queue means a write is in flight, and its handler will go on to this frame.
    // Starting another here would overlap two writes, which the stream does not allow.
    if (outgoing_.size() == 1) writeNext();
}

void Player::writeNext() {
    // The buffer only points at the front string, so that string stays in the queue until the
    // handler runs. Adding to the back of a deque does not move it.
    ws_.async_write(asio::buffer(outgoing_.front()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                        if (error) return self->fail();
                        self->outgoing_.pop_front();
                        if (!self->outgoing_.empty() && !self->closed_) self->writeNext();
                    });
}

void Player::fail() {
    // Closing the socket makes pending reads and writes finish with an error and come here; the
    // test keeps our own close() from being counted as one by the server.
    if (closed_) return;
    ++counters_.closes;
    close();
}

void Player::close() {
    if (closed_) return;
    // Set before the socket and the listener are touched, because the listener may call close()
    // again from onClosed().
    closed_ = true;  // a write in flight still owns the front of the queue
    // Counted only for joined players, so connected minus ended is the number still open.
    if (joined_) ++counters_.ended;
    beast::error_code ignored;
    ws_.next_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    ws_.next_layer().close(ignored);
    listener_.onClosed(*this);
}

}  // namespace loadgen
