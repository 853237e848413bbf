#include "FakeSocketIoServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <thread>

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

struct FakeSocketIoServer::Impl {
    Options options;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::unique_ptr<websocket::stream<tcp::socket>> socket;
    beast::flat_buffer buffer;
    beast::http::request<beast::http::string_body> request;
    std::deque<std::string> outbox;
    bool writing = false;
    bool open = false;
    bool closing = false;  // the server's close handshake is under way
    bool over = false;     // the connection ended; the next waits for its last operation
    std::thread thread;

    mutable std::mutex mutex;
    std::vector<std::string> received;
    std::string target;
    bool connected = false;
    bool ended = false;

    void accept() {
        acceptor.async_accept([this](error_code ec, tcp::socket peer) {
            if (ec) return;
            socket = std::make_unique<websocket::stream<tcp::socket>>(std::move(peer));
            request = {};
            beast::http::async_read(socket->next_layer(), buffer, request,
                                    [this](error_code ec, std::size_t) {
                                        if (ec) return turnAway();
                                        {
                                            std::lock_guard<std::mutex> lock(mutex);
                                            target = std::string(request.target());
                                        }
                                        socket->async_accept(request, [this](error_code ec) {
                                            if (ec) return turnAway();
                                            open = true;
                                            {
                                                std::lock_guard<std::mutex> lock(mutex);
                                                connected = true;
                                                ended = false;
                                            }
                                            write(openPacket());
                                            read();
                                        });
                                    });
        });
    }

    // A request that is no WebSocket (a photo fetched from the same port) gets nothing.
    void turnAway() {
        buffer.consume(buffer.size());
        accept();
    }

    std::string openPacket() const {
        if (!options.openPacket.empty()) return options.openPacket;
        protocol::EngineIoOpen hello;
        hello.sid = "fake";
        hello.pingIntervalMs = options.pingIntervalMs;
        hello.pingTimeoutMs = options.pingTimeoutMs;
        return protocol::encodeEngineIoOpen(hello);
    }

    // The old socket is replaced only once nothing of it runs.
    void acceptNextWhenIdle() {
        if (!over || writing || closing) return;
        over = false;
        outbox.clear();
        buffer.consume(buffer.size());
        accept();
    }

    void read() {
        socket->async_read(buffer, [this](error_code ec, std::size_t) {
            if (ec) {
                open = false;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    ended = true;
                }
                over = true;
                acceptNextWhenIdle();
                return;
            }
            std::string frame = beast::buffers_to_string(buffer.data());
            buffer.consume(buffer.size());
            {
                std::lock_guard<std::mutex> lock(mutex);
                received.push_back(frame);
            }
            if (frame == "40" && options.acceptNamespace) write("40{\"sid\":\"fake-socket\"}");
            if (auto event = protocol::decodeEvent(frame, 1 << 20)) {
                if (options.echoRequests && event->name == "req" && event->textArgument) {
                    write(protocol::encodeEvent("res", *event->textArgument));
                }
            }
            read();
        });
    }

    void write(std::string frame) {
        if (!open) return;
        outbox.push_back(std::move(frame));
        if (!writing) writeNext();
    }

    void writeNext() {
        if (outbox.empty() || !open) return;
        writing = true;
        socket->text(true);
        socket->async_write(asio::buffer(outbox.front()), [this](error_code ec, std::size_t) {
            writing = false;
            if (over) return acceptNextWhenIdle();
            if (ec) return;
            outbox.pop_front();
            writeNext();
        });
    }
};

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
    impl_->io.stop();
    impl_->thread.join();
}

std::uint16_t FakeSocketIoServer::port() const { return impl_->acceptor.local_endpoint().port(); }

std::string FakeSocketIoServer::url() const { return "ws://127.0.0.1:" + std::to_string(port()); }

void FakeSocketIoServer::send(std::string frame) {
    asio::post(impl_->io,
               [this, frame = std::move(frame)]() mutable { impl_->write(std::move(frame)); });
}

void FakeSocketIoServer::closeConnection() {
    asio::post(impl_->io, [this] {
        if (!impl_->open) return;
        impl_->open = false;
        impl_->closing = true;
        impl_->socket->async_close(websocket::close_code::normal, [this](error_code) {
            impl_->closing = false;
            impl_->acceptNextWhenIdle();
        });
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

bool FakeSocketIoServer::connectionEnded() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->ended;
}

}  // namespace quadrazo::test
