#include "engine/net/SocketIOTransport.h"

#include <SDL_log.h>
#include <openssl/ssl.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "protocol/EngineIoPacket.h"
#include "protocol/SocketIoPacket.h"

namespace engine {
namespace {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using boost::system::error_code;
using protocol::EngineIoPacketType;
using protocol::SocketIoPacketType;

// Asks for revision 4 of the Engine.IO protocol and goes straight to WebSocket, without long
// polling first.
constexpr const char* kTarget = "/socket.io/?EIO=4&transport=websocket";
// How long a graceful close may wait for the server's answer.
constexpr std::chrono::seconds kCloseGrace{2};

}  // namespace

// The connection itself, with its Boost.Beast and Asio objects, kept out of the header so
// that only this file compiles them.
class SocketIOTransport::Impl {
  public:
    // The transport's own calls, each as it describes it.
    Impl(SocketIOSettings settings, std::shared_ptr<SocketIOWakeup> wakeup);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    void start(const std::string& url, const std::string& certificateFile);
    void send(std::string frame);
    void disconnect();
    void drop();
    void stop();
    std::vector<SocketIONotice> takeNotices();
    bool hasNotices();
    // steady_ is false from construction until the server's CONNECT and again during a graceful
    // close; finish sets it to true.
    bool settling() const { return !steady_.load() || unwritten_.load() > 0; }
    std::uint64_t eventsWritten() const { return eventsWritten_.load(); }

  private:
    using Socket = boost::asio::ip::tcp::socket;
    using WebSocket = boost::beast::websocket::stream<Socket>;
    using SecureWebSocket = boost::beast::websocket::stream<boost::asio::ssl::stream<Socket>>;

    // Runs f on whichever WebSocket this connection speaks.
    template <class F>
    void withSocket(F&& f) {
        // Both branches are compiled, so f must be generic over the two stream types. It is called
        // before this returns, which lets callers capture locals by reference.
        if (secureSocket_) {
            f(*secureSocket_);
        } else {
            f(socket_);
        }
    }
    Socket& tcp();
    Result<void> setUpTls(const SocketIOUrl& url, const std::string& certificateFile);

    void dial(const SocketIOUrl& url);
    void handshake(const std::string& hostHeader);
    void readNext();
    void onFrame(std::string frame);
    void onOpen(const std::string& json);
    void onMessage(const std::string& frame, const std::string& payload);
    void queueWrite(std::string frame, bool first = false);
    void writeNext();
    void closeGracefully();
    void armSilenceTimer();
    // The one way a connection ends: a Close notice once connected, an Error one before.
    void finish(SocketIOEnd end, const std::string& reason);
    void push(SocketIONotice notice);

    SocketIOSettings settings_;
    std::shared_ptr<SocketIOWakeup> wakeup_;

    // Declared first so that it outlives every I/O object below.
    boost::asio::io_context io_;
    boost::asio::ip::tcp::resolver resolver_{io_};
    WebSocket socket_{io_};
    // Declared before secureSocket_, which is built from it, so that it is destroyed after it.
    std::unique_ptr<boost::asio::ssl::context> tls_;
    std::unique_ptr<SecureWebSocket> secureSocket_;  // set for wss://, used instead of socket_
    boost::asio::steady_timer connectTimer_{io_};
    boost::asio::steady_timer silenceTimer_{io_};
    boost::beast::flat_buffer readBuffer_;
    std::thread thread_;

    // I/O thread only.
    std::deque<std::string> outbox_;
    // True while an async_write is outstanding. The stream allows one at a time, and the front of
    // outbox_ is then the buffer being sent.
    bool writing_ = false;
    bool opened_ = false;     // the Engine.IO open packet arrived
    bool connected_ = false;  // the server's Socket.IO CONNECT arrived
    bool closing_ = false;    // disconnect() asked for the close
    // Cancelled operations still run their handlers later, so those handlers check this before
    // touching the connection.
    bool finished_ = false;
    std::chrono::milliseconds silenceLimit_{0};

    // Read by the main thread: connected and not closing; frames sent and not yet written.
    std::atomic<bool> steady_{false};
    std::atomic<int> unwritten_{0};
    std::atomic<std::uint64_t> eventsWritten_{0};

    std::mutex noticesMutex_;
    std::vector<SocketIONotice> notices_;
    bool stopped_ = false;  // under noticesMutex_
};

SocketIOTransport::Impl::Impl(SocketIOSettings settings, std::shared_ptr<SocketIOWakeup> wakeup)
    : settings_(settings), wakeup_(std::move(wakeup)) {}

// Destroying a joinable std::thread terminates the program. A second stop finds nothing left to
// join.
SocketIOTransport::Impl::~Impl() { stop(); }

// To be called once per object, since assigning to a thread_ that is still joinable would
// terminate the program.
void SocketIOTransport::Impl::start(const std::string& url, const std::string& certificateFile) {
    Result<SocketIOUrl> parsed = SocketIOUrl::parse(url);
    Result<void> ready =
        parsed && parsed->secure ? setUpTls(*parsed, certificateFile) : Result<void>();
    if (!parsed || !ready) {
        // Reported as a notice like any other failure, so the delegate hears of it from poll. A
        // URL that does not parse ends as Unreachable, a failed TLS setup as Insecure.
        push({SocketIONotice::Kind::Error,
              {},
              parsed ? ready.error() : parsed.error(),
              parsed ? SocketIOEnd::Insecure : SocketIOEnd::Unreachable});
        // Normally a field of the I/O thread, but no thread has been started on this path.
        finished_ = true;
        steady_ = true;
        return;
    }
    // Set before the thread exists. An incoming message over the limit makes the read fail, which
    // readNext reports as TooLarge; without automatic fragmenting, each message goes out as a
    // single WebSocket frame.
    withSocket([this](auto& socket) {
        socket.read_message_max(settings_.maxFrameBytes);
        socket.auto_fragment(false);
    });
    // Posted before the thread starts, because run() returns as soon as it has no work. The URL is
    // copied into the handler, since parsed is gone once start returns.
    asio::post(io_, [this, target = *parsed] { dial(target); });
    thread_ = std::thread([this] { io_.run(); });
}

Result<void> SocketIOTransport::Impl::setUpTls(const SocketIOUrl& url,
                                               const std::string& certificateFile) {
    boost::system::error_code ec;
    tls_ = std::make_unique<ssl::context>(ssl::context::tls_client);
    tls_->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                          ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                          ssl::context::no_tlsv1_1,
                      ec);
    // A given file is used instead of the system store, not in addition to it.
    if (certificateFile.empty()) {
        tls_->set_default_verify_paths(ec);
    } else {
        tls_->load_verify_file(certificateFile, ec);
    }
    if (ec) {
        return fail("cannot load the certificates to verify the server (" +
                    (certificateFile.empty() ? std::string("system store") : certificateFile) +
                    "): " + ec.message());
    }
    // The stream takes its options from the context when it is created, so the context is
    // configured first.
    secureSocket_ = std::make_unique<SecureWebSocket>(io_, *tls_);
    auto& stream = secureSocket_->next_layer();
    // Makes the handshake fail when the certificate chain does not verify. The callback below adds
    // the check that the certificate was issued for this host.
    stream.set_verify_mode(ssl::verify_peer, ec);
    stream.set_verify_callback(ssl::host_name_verification(url.host), ec);
    // Server name indication is for names only, never for address literals.
    boost::system::error_code notAnAddress;
    // Used as a test only: an error means the host is a name, while an IPv4 or IPv6 literal parses
    // and skips the extension.
    asio::ip::make_address(url.host, notAnAddress);
    if (notAnAddress && !SSL_set_tlsext_host_name(stream.native_handle(), url.host.c_str())) {
        return fail("cannot set the TLS server name");
    }
    return {};
}

// Reaches the TCP socket beneath the WebSocket layer, or beneath the WebSocket and TLS layers, for
// connecting and for closing without ceremony.
SocketIOTransport::Impl::Socket& SocketIOTransport::Impl::tcp() {
    return secureSocket_ ? boost::beast::get_lowest_layer(*secureSocket_)
                         : boost::beast::get_lowest_layer(socket_);
}

void SocketIOTransport::Impl::send(std::string frame) {
    // Counts the frame on its way to the I/O thread. The handler takes that count back, and
    // queueWrite counts the frame again as an outbox entry.
    ++unwritten_;
    asio::post(io_, [this, frame = std::move(frame)]() mutable {
        --unwritten_;
        // Posted handlers run in order, so frames sent before disconnect() are queued ahead of its
        // DISCONNECT, and later ones are dropped here.
        if (finished_ || closing_) return;
        queueWrite(std::move(frame));
    });
}

void SocketIOTransport::Impl::disconnect() {
    asio::post(io_, [this] {
        if (finished_ || closing_) return;
        closing_ = true;
        steady_ = false;
        // Without an open packet there is no session to take leave of, so the connection ends at
        // once. closing_ is already set, which makes finish report a Close rather than an Error.
        if (!opened_) return finish(SocketIOEnd::Disconnected, "disconnected");
        // Payload "1" is a Socket.IO DISCONNECT and travels as "41". It goes behind the frames
        // still waiting; writeNext starts the WebSocket close once the outbox is empty.
        queueWrite(protocol::encodeEngineIoPacket(EngineIoPacketType::Message, "1"));
    });
}

void SocketIOTransport::Impl::drop() {
    asio::post(io_, [this] { finish(SocketIOEnd::Lost, "connection dropped"); });
}

void SocketIOTransport::Impl::stop() {
    {
        std::lock_guard<std::mutex> lock(noticesMutex_);
        // Set under the lock, so a handler still running cannot add a notice after the queue was
        // cleared.
        stopped_ = true;
        notices_.clear();
    }
    // Makes run() return without waiting for pending operations. After the join no handler can
    // touch this object; calling stop from a handler would make the thread join itself.
    io_.stop();
    if (thread_.joinable()) thread_.join();
}

std::vector<SocketIONotice> SocketIOTransport::Impl::takeNotices() {
    std::vector<SocketIONotice> taken;
    std::lock_guard<std::mutex> lock(noticesMutex_);
    // Swapping keeps the lock short and leaves the queue empty for the next batch.
    taken.swap(notices_);
    return taken;
}

bool SocketIOTransport::Impl::hasNotices() {
    std::lock_guard<std::mutex> lock(noticesMutex_);
    return !notices_.empty();
}

void SocketIOTransport::Impl::push(SocketIONotice notice) {
    {
        std::lock_guard<std::mutex> lock(noticesMutex_);
        if (stopped_) return;
        notices_.push_back(std::move(notice));
    }
    // Called with noticesMutex_ released, so a main thread woken by it can look at the queue
    // without waiting for this one.
    if (wakeup_) wakeup_->notify();
}

void SocketIOTransport::Impl::dial(const SocketIOUrl& url) {
    // One deadline covers every step from resolving to the server's Socket.IO CONNECT, which
    // cancels it in onMessage.
    connectTimer_.expires_after(settings_.connectTimeout);
    connectTimer_.async_wait([this](error_code ec) {
        // An error means the wait was cancelled. connected_ covers an expiry that was already
        // queued when the CONNECT arrived.
        if (ec || finished_ || connected_) return;
        if (connectTimer_.expiry() > std::chrono::steady_clock::now()) return;
        finish(SocketIOEnd::TimedOut, "timed out connecting");
    });
    // A colon in the host marks an IPv6 literal, which needs brackets to keep the port apart. A
    // name is used as it is: "localhost" and "8080" give "localhost:8080".
    const std::string hostHeader = url.host.find(':') == std::string::npos
                                       ? url.host + ":" + url.port
                                       : "[" + url.host + "]:" + url.port;
    resolver_.async_resolve(
        url.host, url.port,
        [this, hostHeader](error_code ec, asio::ip::tcp::resolver::results_type results) {
            // A timeout, disconnect or drop may have finished the connection while this was
            // pending; going on would use a socket that finish has closed.
            if (finished_) return;
            if (ec)
                return finish(SocketIOEnd::Unreachable, "cannot resolve the host: " + ec.message());
            // Tries the resolved endpoints in turn until one accepts, so an error here means that
            // none did.
            asio::async_connect(
                tcp(), results, [this, hostHeader](error_code ec, const asio::ip::tcp::endpoint&) {
                    if (finished_) return;
                    if (ec)
                        return finish(SocketIOEnd::Unreachable, "cannot connect: " + ec.message());
                    // Lets small frames leave at once instead of being held back to be combined. A
                    // failure costs only latency, so ec is not looked at.
                    tcp().set_option(asio::ip::tcp::no_delay(true), ec);
                    if (!secureSocket_) return handshake(hostHeader);
                    secureSocket_->next_layer().async_handshake(
                        ssl::stream_base::client, [this, hostHeader](error_code ec) {
                            if (finished_) return;
                            if (ec)
                                return finish(SocketIOEnd::Insecure,
                                              "TLS handshake failed: " + ec.message());
                            handshake(hostHeader);
                        });
                });
        });
}

void SocketIOTransport::Impl::handshake(const std::string& hostHeader) {
    withSocket([this, &hostHeader](auto& socket) {
        socket.async_handshake(hostHeader, kTarget, [this](error_code ec) {
            if (finished_) return;
            if (ec)
                return finish(SocketIOEnd::BadAnswer,
                              "WebSocket handshake failed: " + ec.message());
            readNext();
        });
    });
}

// Keeps one read outstanding by starting the next from the handler of the last.
void SocketIOTransport::Impl::readNext() {
    withSocket([this](auto& socket) {
        socket.async_read(readBuffer_, [this, &socket](error_code ec, std::size_t) {
            if (finished_) return;
            if (ec) {
                if (ec == websocket::error::message_too_big)
                    return finish(SocketIOEnd::TooLarge, "frame too large");
                // The first is a WebSocket close frame from the peer, the second a TCP stream that
                // ended without one.
                if (ec == websocket::error::closed || ec == asio::error::eof)
                    return finish(SocketIOEnd::Closed, "closed by the server");
                return finish(SocketIOEnd::Lost, "connection lost: " + ec.message());
            }
            // Describes the message just read, so it is asked before another read starts.
            const bool text = socket.got_text();
            std::string frame = boost::beast::buffers_to_string(readBuffer_.data());
            // async_read appends to the buffer; without this the next frame would arrive glued to
            // this one.
            readBuffer_.consume(readBuffer_.size());
            // Binary attachments are not spoken here; such frames are dropped.
            if (text) onFrame(std::move(frame));
            // onFrame may have finished the connection, for example on a Close packet.
            if (!finished_) readNext();
        });
    });
}

void SocketIOTransport::Impl::onFrame(std::string frame) {
    std::optional<protocol::EngineIoPacket> packet =
        protocol::decodeEngineIoPacket(frame, settings_.maxFrameBytes);
    if (!packet) return;  // malformed: dropped
    switch (packet->type) {
        case EngineIoPacketType::Open:
            // A repeated open packet is ignored; handling it would queue a second namespace
            // CONNECT.
            if (!opened_) onOpen(packet->payload);
            break;
        case EngineIoPacketType::Ping:
            // Only the server's pings prove it alive: a server that still relays events but
            // stopped its heartbeat has lost track of this connection.
            if (!opened_) break;
            armSilenceTimer();
            queueWrite(protocol::encodeEngineIoPacket(EngineIoPacketType::Pong));
            break;
        case EngineIoPacketType::Close:
            finish(SocketIOEnd::Closed, "closed by the server");
            break;
        case EngineIoPacketType::Message:
            if (opened_) onMessage(frame, packet->payload);
            break;
        default:
            break;
    }
}

void SocketIOTransport::Impl::onOpen(const std::string& json) {
    std::optional<protocol::EngineIoOpen> open = protocol::decodeEngineIoOpen(json);
    if (!open) return finish(SocketIOEnd::BadAnswer, "bad Engine.IO open packet");
    // Set before queueWrite below, which starts writing only once this is true.
    opened_ = true;
    // Both values are widened to 64 bits before they are added, so the sum cannot wrap in a
    // narrower type. An interval of 25000 and a timeout of 20000 allow 45000 ms from one ping to
    // the next.
    silenceLimit_ = std::chrono::milliseconds(std::uint64_t{open->pingIntervalMs} +
                                              std::uint64_t{open->pingTimeoutMs});
    // Armed already here, so a server that never sends its first ping is noticed too.
    armSilenceTimer();
    // Frames sent before the open packet wait behind the namespace CONNECT.
    queueWrite(protocol::encodeEngineIoPacket(EngineIoPacketType::Message, "0"), true);
}

void SocketIOTransport::Impl::onMessage(const std::string& frame, const std::string& payload) {
    std::optional<protocol::SocketIoPacket> packet =
        protocol::decodeSocketIoPacket(payload, settings_.maxFrameBytes);
    if (!packet || packet->nsp != "/") return;
    switch (packet->type) {
        case SocketIoPacketType::Connect:
            if (!connected_) {
                connected_ = true;
                // If disconnect() was called after the open packet but before this answer, the
                // connection is still on its way out and stays unsettled.
                steady_ = !closing_;
                connectTimer_.cancel();
                // The name is the key under which SocketIOClient::deliver looks up the callback.
                push({SocketIONotice::Kind::Connect, "connect", {}});
            }
            break;
        case SocketIoPacketType::ConnectError:
            if (!connected_) finish(SocketIOEnd::Refused, "the server refused the connection");
            break;
        case SocketIoPacketType::Event:
            if (connected_) {
                // Takes the whole frame with its Engine.IO prefix, not the payload decoded above.
                std::optional<protocol::SocketIoEvent> event =
                    protocol::decodeEvent(frame, settings_.maxFrameBytes);
                if (event) {
                    if (wakeup_) ++wakeup_->eventsReceived;
                    push({SocketIONotice::Kind::Event, std::move(event->name),
                          event->textArgument.value_or(std::string{})});
                }
            }
            break;
        case SocketIoPacketType::Disconnect:
            // Pushed before finish adds the Close, so the "disconnect" callback runs before the
            // delegate's onClose. Before a CONNECT there is only the Error from finish.
            if (connected_) push({SocketIONotice::Kind::Disconnect, "disconnect", {}});
            finish(SocketIOEnd::Closed, "disconnected by the server");
            break;
        default:
            break;
    }
}

void SocketIOTransport::Impl::queueWrite(std::string frame, bool first) {
    if (finished_) return;
    ++unwritten_;
    // Going to the front is possible only while no write is in flight, because the front is the
    // buffer being sent. onOpen is the one caller that asks for it, and nothing is written before
    // the open packet.
    if (first) {
        outbox_.push_front(std::move(frame));
    } else {
        outbox_.push_back(std::move(frame));
    }
    // Before the open packet frames just collect; during a write, its handler goes on to the next
    // one.
    if (opened_ && !writing_) writeNext();
}

void SocketIOTransport::Impl::writeNext() {
    if (finished_) return;
    if (outbox_.empty()) {
        // Reached only with an empty outbox, so the DISCONNECT and the frames ahead of it are out
        // before the WebSocket close begins.
        if (closing_) closeGracefully();
        return;
    }
    writing_ = true;
    withSocket([this](auto& socket) {
        socket.text(true);
        // The buffer only points into the string, so the frame stays in the deque until the
        // handler pops it. Appending to a deque does not move its existing elements.
        socket.async_write(asio::buffer(outbox_.front()), [this](error_code ec, std::size_t) {
            writing_ = false;
            // finish has already taken this frame off unwritten_ with the rest of the outbox. With
            // three frames queued it subtracted 3, and counting down again would give -1.
            if (finished_) return;
            if (ec) return finish(SocketIOEnd::Lost, "connection lost: " + ec.message());
            // "4" is an Engine.IO message and "2" a Socket.IO event inside it. A pong ("3") or the
            // namespace CONNECT ("40") is not counted.
            if (outbox_.front().starts_with("42")) ++eventsWritten_;
            outbox_.pop_front();
            --unwritten_;
            writeNext();
        });
    });
}

void SocketIOTransport::Impl::closeGracefully() {
    // The server's answer to the close frame is awaited only so long.
    silenceTimer_.expires_after(kCloseGrace);
    // Re-arming cancels any pending silence wait. From here the timer bounds the close, and
    // whichever of the two handlers comes first decides, since finish ignores later calls.
    silenceTimer_.async_wait([this](error_code ec) {
        if (!ec) finish(SocketIOEnd::Disconnected, "disconnected");
    });
    withSocket([this](auto& socket) {
        // The error is ignored because the connection is over either way.
        socket.async_close(websocket::close_code::normal, [this](error_code) {
            finish(SocketIOEnd::Disconnected, "disconnected");
        });
    });
}

void SocketIOTransport::Impl::armSilenceTimer() {
    // The timer may already be measuring the close grace, which a late ping must not extend.
    if (closing_) return;
    // Setting a new expiry cancels the earlier wait, whose handler then sees an error and returns.
    silenceTimer_.expires_after(silenceLimit_);
    silenceTimer_.async_wait([this](error_code ec) {
        if (ec || finished_ || closing_) return;
        // A wait that was already due when the timer was re-armed completes without error.
        if (silenceTimer_.expiry() > std::chrono::steady_clock::now()) return;
        finish(SocketIOEnd::Silent, "the server went silent");
    });
}

void SocketIOTransport::Impl::finish(SocketIOEnd end, const std::string& reason) {
    if (finished_) return;
    // Set before anything is cancelled, so the handlers that complete because of it return early.
    finished_ = true;
    // Frames that never went out go with the connection (a write in flight keeps its buffer).
    unwritten_ -= static_cast<int>(outbox_.size());
    if (connected_) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "SocketIOTransport::finish %s", reason.c_str());
        push({SocketIONotice::Kind::Close, {}, reason, end});
    } else {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "SocketIOTransport::finish %s", reason.c_str());
        // Before the CONNECT the outcome depends on who ended it: disconnect() while still
        // dialling gives a Close, a failure such as a refused connection gives an Error.
        push({closing_ ? SocketIONotice::Kind::Close : SocketIONotice::Kind::Error,
              {},
              reason,
              end});
    }
    steady_ = true;
    // Keeps SocketIO's total to connections that are still up.
    eventsWritten_ = 0;
    error_code ignored;
    // Pending timers and operations would keep run() busy, so they are cancelled to let the thread
    // finish.
    resolver_.cancel();
    connectTimer_.cancel();
    silenceTimer_.cancel();
    // Errors are ignored because the socket may never have been opened. Closing it aborts
    // outstanding reads and writes, with no close frame or TLS shutdown sent.
    tcp().cancel(ignored);
    tcp().close(ignored);
}

}  // namespace engine

namespace engine {

SocketIOTransport::SocketIOTransport(SocketIOSettings settings,
                                     std::shared_ptr<SocketIOWakeup> wakeup)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(wakeup))) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
SocketIOTransport::~SocketIOTransport() = default;

void SocketIOTransport::start(const std::string& url, const std::string& certificateFile) {
    impl_->start(url, certificateFile);
}
void SocketIOTransport::send(std::string frame) { impl_->send(std::move(frame)); }
void SocketIOTransport::disconnect() { impl_->disconnect(); }
void SocketIOTransport::drop() { impl_->drop(); }
void SocketIOTransport::stop() { impl_->stop(); }
std::vector<SocketIONotice> SocketIOTransport::takeNotices() { return impl_->takeNotices(); }
bool SocketIOTransport::hasNotices() { return impl_->hasNotices(); }
bool SocketIOTransport::settling() const { return impl_->settling(); }
std::uint64_t SocketIOTransport::eventsWritten() const { return impl_->eventsWritten(); }

}  // namespace engine
