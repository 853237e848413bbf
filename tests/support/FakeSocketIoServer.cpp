/*
 * Plays the server's half of an Engine.IO and Socket.IO session over Boost.Beast on a loopback
 * port. Each accepted socket has its first HTTP request read into a Peer; an upgrade turns it into
 * the Connection that replaces `current`, whose read loop answers frames while a chain of writes
 * drains its outbox. Handlers run on the one thread inside io.run(), so connection state needs no
 * lock, and calls from the test that change it are posted there. What tests poll is copied out
 * under `mutex`.
 */
#include "FakeSocketIoServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <optional>
#include <thread>

#include "HeldReply.h"
#include "protocol/EngineIoPacket.h"
#include "protocol/SocketIoPacket.h"

namespace quadrazo::test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using asio::ip::tcp;
using boost::system::error_code;

}  // namespace

// One accepted WebSocket; handlers hold it, so that a connection replaced by the next one dies
// quietly.
struct Connection {
    explicit Connection(tcp::socket peer) : ws(std::move(peer)) {}
    websocket::stream<tcp::socket> ws;
    beast::flat_buffer buffer;
    // A deque, because async_write reads the front string in place: push_back leaves references to
    // the other elements valid.
    std::deque<std::string> outbox;
    // Beast allows one async_write at a time on a stream; this keeps a second from starting.
    bool writing = false;
    bool open = false;
    // Counted while the namespace goes unanswered, so that settleRealIo does not wait for this
    // connection.
    std::optional<HeldConnection> held;
};

// A peer's first request before it is known to be a WebSocket.
struct Peer {
    explicit Peer(tcp::socket peer) : socket(std::move(peer)) {}
    tcp::socket socket;
    beast::flat_buffer buffer;
    beast::http::request<beast::http::string_body> request;
    beast::http::response<beast::http::string_body> response;
};

struct FakeSocketIoServer::Impl {
    Options options;
    // Declared before the acceptor and `current`, which use it and so must be destroyed first.
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::shared_ptr<Connection> current;  // the game's Socket.IO connection, one at a time
    std::thread thread;

    // Guards the five fields below, written on the server's thread and read on the test's.
    mutable std::mutex mutex;
    std::vector<std::string> received;
    std::string target;
    bool connected = false;
    bool ended = false;
    std::uint64_t currentEvents = 0;  // events read on the current connection

    // Re-arms itself after each socket without waiting for that peer's request, so a plain HTTP
    // request is served while a WebSocket is open. An accept error ends the chain.
    void accept() {
        acceptor.async_accept([this](error_code ec, tcp::socket socket) {
            if (ec) return;
            auto peer = std::make_shared<Peer>(std::move(socket));
            beast::http::async_read(peer->socket, peer->buffer, peer->request,
                                    [this, peer](error_code ec, std::size_t) {
                                        if (!ec) onRequest(peer);
                                    });
            accept();
        });
    }

    std::string openPacket() const {
        if (!options.openPacket.empty()) return options.openPacket;
        protocol::EngineIoOpen hello;
        hello.sid = "fake";
        hello.pingIntervalMs = options.pingIntervalMs;
        hello.pingTimeoutMs = options.pingTimeoutMs;
        return protocol::encodeEngineIoOpen(hello);
    }

    // A WebSocket upgrade becomes the game's connection, in place of the last one; any other
    // request (a photo fetched from the same port) gets 404 at once, so no transfer hangs.
    void onRequest(const std::shared_ptr<Peer>& peer) {
        if (!websocket::is_upgrade(peer->request)) {
            peer->response = {beast::http::status::not_found, peer->request.version()};
            peer->response.body() = "image not found";
            peer->response.keep_alive(false);
            // Sets Content-Length, 15 for this body, so the client knows where the reply ends.
            peer->response.prepare_payload();
            beast::http::async_write(peer->socket, peer->response,
                                     [peer](error_code ec, std::size_t) {
                                         if (!ec)
                                             peer->socket.shutdown(tcp::socket::shutdown_send, ec);
                                     });
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Stored before the handshake completes, so a test that sees clientConnected() can
            // already read it.
            target = std::string(peer->request.target());
        }
        auto connection = std::make_shared<Connection>(std::move(peer->socket));
        connection->ws.async_accept(peer->request, [this, connection, peer](error_code ec) {
            if (ec) return;
            // The old connection stays alive through its pending read. Since it is no longer
            // `current` when that read fails, its end does not set `ended` for the new one.
            if (current && current->open) {
                current->open = false;
                current->ws.async_close(websocket::close_code::going_away, [](error_code) {});
            }
            current = connection;
            connection->open = true;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Never set back to false: it says that some client has connected, while `ended`
                // tells whether the latest connection is over.
                connected = true;
                ended = false;
                currentEvents = 0;
            }
            // Must follow the two assignments to `current` and `open`, since write() drops frames
            // without an open current connection.
            write(openPacket());
            read(connection);
        });
    }

    void read(const std::shared_ptr<Connection>& connection) {
        connection->ws.async_read(
            connection->buffer, [this, connection](error_code ec, std::size_t) {
                if (ec) {
                    connection->open = false;
                    // Released here and not left to the destructor, because `current` can keep the
                    // Connection alive long after its end.
                    connection->held.reset();
                    if (connection == current) {
                        std::lock_guard<std::mutex> lock(mutex);
                        ended = true;
                    }
                    return;
                }
                std::string frame = beast::buffers_to_string(connection->buffer.data());
                // Without this the next frame would be appended to this one and both would be read
                // as a single frame.
                connection->buffer.consume(connection->buffer.size());
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    // "4" is an Engine.IO message and "2" a Socket.IO event, so "42[...]" counts
                    // while "40" and a pong "3" do not.
                    if (frame.starts_with("42") && connection == current) ++currentEvents;
                    received.push_back(frame);
                }
                // Frames of a replaced connection are recorded but not answered: write() goes to
                // `current`, so the reply would reach the wrong client.
                if (connection != current) return read(connection);
                if (frame == "40" && options.acceptNamespace) write("40{\"sid\":\"fake-socket\"}");
                // A namespace never accepted keeps the game connecting on purpose.
                if (frame == "40" && !options.acceptNamespace) connection->held.emplace();
                if (auto event = protocol::decodeEvent(frame, 1 << 20)) {
                    if (options.echoRequests && event->name == "req" && event->textArgument) {
                        write(protocol::encodeEvent("res", *event->textArgument));
                    }
                }
                read(connection);
            });
    }

    // To the current connection, in order.
    void write(std::string frame) {
        // Frames sent with no open connection are dropped, not kept for the next one, so a test
        // must wait for the client before it sends.
        if (!current || !current->open) return;
        current->outbox.push_back(std::move(frame));
        // If a write is in flight, its handler sends this frame when its turn comes.
        if (!current->writing) writeNext(current);
    }

    void writeNext(const std::shared_ptr<Connection>& connection) {
        if (connection->outbox.empty() || !connection->open) return;
        connection->writing = true;
        connection->ws.text(true);
        // The buffer only points at the string, so the frame is popped in the handler and not
        // before.
        connection->ws.async_write(asio::buffer(connection->outbox.front()),
                                   [this, connection](error_code ec, std::size_t) {
                                       connection->writing = false;
                                       if (ec) return;
                                       connection->outbox.pop_front();
                                       writeNext(connection);
                                   });
    }
};

// Port 0 lets the system choose a free port. Listening starts before the constructor returns, so
// url() can be used at once. accept() comes before the thread starts because io.run() returns
// immediately when it has no work.
FakeSocketIoServer::FakeSocketIoServer(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    impl_->accept();
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

FakeSocketIoServer::~FakeSocketIoServer() {
    // stop() makes run() return without waiting for pending reads; the join must come before Impl
    // is freed, as handlers use it.
    impl_->io.stop();
    impl_->thread.join();
}

std::uint16_t FakeSocketIoServer::port() const { return impl_->acceptor.local_endpoint().port(); }

std::string FakeSocketIoServer::url() const { return "ws://127.0.0.1:" + std::to_string(port()); }

void FakeSocketIoServer::send(std::string frame) {
    // Posted handlers run in the order they were posted, so frames from one test thread keep their
    // order.
    asio::post(impl_->io,
               [this, frame = std::move(frame)]() mutable { impl_->write(std::move(frame)); });
}

void FakeSocketIoServer::closeConnection() {
    asio::post(impl_->io, [this] {
        const std::shared_ptr<Connection>& connection = impl_->current;
        if (!connection || !connection->open) return;
        // Stops further writes, including frames still queued. `current` stays as it is, so that
        // the read ending after the close can set `ended`.
        connection->open = false;
        connection->ws.async_close(websocket::close_code::normal, [](error_code) {});
    });
}

std::vector<std::string> FakeSocketIoServer::received() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->received;
}

std::string FakeSocketIoServer::requestTarget() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->target;
}

bool FakeSocketIoServer::clientConnected() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->connected;
}

std::uint64_t FakeSocketIoServer::eventsOnCurrentConnection() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->currentEvents;
}

bool FakeSocketIoServer::connectionEnded() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->ended;
}

}  // namespace quadrazo::test
