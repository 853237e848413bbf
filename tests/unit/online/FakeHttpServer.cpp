/*
 * Answers HTTP requests on a background thread, so that a test can script the replies and look at
 * what arrived. The constructor binds, queues the first accept and only then starts the thread;
 * from there each connection gets one Session, which carries a single request through read, log,
 * handler and write. The request log is shared with the test's thread and guarded by the mutex.
 */
#include "FakeHttpServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <mutex>
#include <thread>

namespace quadrazo::test {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;

// The asynchronous calls use the buffer, request and response after they have returned, so these
// live together here and the callbacks keep the session alive through a shared_ptr.
struct Session {
    explicit Session(tcp::socket peer) : socket(std::move(peer)) {}
    tcp::socket socket;
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
};

}  // namespace

struct FakeHttpServer::Impl {
    Handler handler;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::vector<std::shared_ptr<Session>> held;
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<Request> requests;

    void accept() {
        acceptor.async_accept([this](error_code ec, tcp::socket peer) {
            // An error ends the accepting for good, since no further accept is queued.
            if (ec) return;
            serve(std::make_shared<Session>(std::move(peer)));
            accept();
        });
    }

    void serve(const std::shared_ptr<Session>& session) {
        http::async_read(session->socket, session->buffer, session->request,
                         [this, session](error_code ec, std::size_t) {
                             if (ec) return;
                             Request seen{std::string(session->request.method_string()),
                                          std::string(session->request.target()),
                                          std::string(session->request[http::field::content_type]),
                                          session->request.body()};
                             {
                                 // Logged before the handler runs, so a client that has its reply
                                 // can already find the request in requests(), and a held request
                                 // shows up there too.
                                 std::lock_guard<std::mutex> lock(mutex);
                                 requests.push_back(seen);
                             }
                             const Reply reply = handler(seen);
                             if (reply.hold) {
                                 // Without this copy the last shared_ptr would go with the
                                 // callback and close the socket.
                                 held.push_back(session);
                                 return;
                             }
                             session->response.result(static_cast<unsigned>(reply.status));
                             // The version goes before keep_alive, which picks the Connection
                             // header by it; prepare_payload follows the body because it works out
                             // Content-Length.
                             session->response.version(11);
                             session->response.keep_alive(false);
                             session->response.body() = reply.body;
                             session->response.prepare_payload();
                             http::async_write(session->socket, session->response,
                                               [session](error_code, std::size_t) {
                                                   error_code ignored;
                                                   session->socket.shutdown(
                                                       tcp::socket::shutdown_both, ignored);
                                               });
                         });
    }
};

FakeHttpServer::FakeHttpServer(Handler handler) : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(handler);
    // Port 0 lets the system pick a free one, which port() reads back from the bound acceptor.
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    impl_->accept();
    // run() returns as soon as it has no work, so the accept above must be queued first.
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

FakeHttpServer::~FakeHttpServer() {
    // The pending accept would keep run() going for ever, so join() needs the stop first.
    impl_->io.stop();
    impl_->thread.join();
}

std::uint16_t FakeHttpServer::port() const { return impl_->acceptor.local_endpoint().port(); }

std::vector<FakeHttpServer::Request> FakeHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->requests;
}

}  // namespace quadrazo::test
