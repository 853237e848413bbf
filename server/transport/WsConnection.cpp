#include "server/transport/WsConnection.h"

#include <boost/asio/detached.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/error.hpp>

#include "server/log/Log.h"
#include "server/transport/Session.h"

namespace server::transport {
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

namespace {

constexpr std::size_t kKeptReadBytes = 2048;

// The text becomes the reason given to the session, unless failure_ already holds an earlier
// cause.
std::string describeReadError(const boost::system::error_code& ec) {
    if (ec == websocket::error::closed) return "client closed";
    if (ec == websocket::error::message_too_big || ec == websocket::error::buffer_overflow)
        return "frame too large";
    if (ec == asio::error::eof || ec == asio::error::connection_reset) return "connection lost";
    return "websocket error: " + ec.message();
}

}  // namespace

WsConnection::WsConnection(std::shared_ptr<TransportCore> core, beast::tcp_stream stream)
    : core_(std::move(core)), ws_(std::move(stream)), closeDeadline_(ws_.get_executor()) {}

asio::awaitable<void> WsConnection::run(beast::http::request<beast::http::string_body> request,
                                        std::shared_ptr<Session> session, bool upgrade) {
    auto self = shared_from_this();
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = core_->settings.wsHandshakeTimeout;
    timeouts.idle_timeout = websocket::stream_base::none();  // the Engine.IO heartbeat decides
    timeouts.keep_alive_pings = false;
    ws_.set_option(timeouts);
    ws_.read_message_max(core_->settings.maxFrameBytes);

    boost::system::error_code ec;
    co_await ws_.async_accept(request, asio::redirect_error(asio::use_awaitable, ec));
    // The upgrade request's fields would otherwise stay in this frame for the socket's life.
    request = {};
    if (ec) co_return;

    bool accepted = true;
    if (upgrade) {
        accepted = co_await runOn(session->executor(), [&] { return session->offerUpgrade(self); });
    } else {
        core_->add(session);
        co_await runOn(session->executor(), [&] { session->openWebSocket(self); });
    }
    if (!accepted) {
        logWarning("transport", "websocket upgrade refused for a session that cannot upgrade");
        co_await ws_.async_close(websocket::close_code::policy_error,
                                 asio::redirect_error(asio::use_awaitable, ec));
        co_return;
    }
    writable_ = true;
    writeNext();

    // A session that started on this socket shares its strand: its frames need no hop.
    const bool sameStrand = session->executor() == ws_.get_executor();
    std::string reason;
    // One buffer for every frame; the session reads each frame in place before the next.
    beast::flat_buffer buffer;
    for (;;) {
        buffer.consume(buffer.size());
        // A large frame's room is not kept while the connection waits for the next one.
        if (buffer.capacity() > kKeptReadBytes) buffer.shrink_to_fit();
        co_await ws_.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
            reason = describeReadError(ec);
            break;
        }
        if (!ws_.got_text()) {
            reason = "binary frame";
            break;
        }
        const std::string_view frame(static_cast<const char*>(buffer.data().data()), buffer.size());
        if (sameStrand)
            session->onWebSocketFrame(self, frame);
        else
            co_await runOn(session->executor(), [&] { session->onWebSocketFrame(self, frame); });
    }
    if (!failure_.empty()) reason = failure_;
    fail(reason);
    co_await runOn(session->executor(), [&] { session->onWebSocketEnded(self, reason); });
}

void WsConnection::send(std::shared_ptr<const std::string> frame) {
    // From the session's strand (the usual case) the frame is queued at once, without a hop.
    asio::dispatch(ws_.get_executor(),
                   [self = shared_from_this(), frame = std::move(frame)]() mutable {
                       self->enqueue(std::move(frame));
                   });
}

void WsConnection::close() {
    asio::post(ws_.get_executor(), [self = shared_from_this()] { self->beginClose(); });
}

void WsConnection::enqueue(std::shared_ptr<const std::string> frame) {
    if (stopped_ || closing_) return;
    if (queue_.size() >= core_->settings.writeQueueLimit) {
        fail("too slow to take its packets");
        return;
    }
    queue_.push_back(std::move(frame));
    if (!writing_) writeNext();
}

void WsConnection::beginClose() {
    if (stopped_ || closing_) return;
    closing_ = true;
    if (!writing_) writeNext();
    // A peer that stops reading must not hold the close up for ever.
    closeDeadline_.expires_after(core_->settings.closeGrace);
    closeDeadline_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (!ec) self->fail("close timed out");
    });
}

void WsConnection::fail(std::string reason) {
    if (stopped_) return;
    stopped_ = true;
    if (failure_.empty()) failure_ = std::move(reason);
    closeDeadline_.cancel();
    beast::get_lowest_layer(ws_).close();
}

// Each write's completion starts the next, so a frame queued on an idle connection goes out
// at once, and an idle connection holds no coroutine or timer for its writes.
void WsConnection::writeNext() {
    if (!writable_ || stopped_ || closeSent_) return;
    if (queue_.empty()) {
        if (!closing_) return;
        closeSent_ = true;
        writing_ = true;
        ws_.async_close(websocket::close_code::normal,
                        [self = shared_from_this()](boost::system::error_code) {
                            self->writing_ = false;
                            self->closeDeadline_.cancel();
                        });
        return;
    }
    writing_ = true;
    ws_.text(true);
    ws_.async_write(asio::buffer(*queue_.front()),
                    [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                        self->writing_ = false;
                        if (ec) return self->fail("connection lost");
                        self->queue_.pop_front();
                        self->writeNext();
                    });
}

}  // namespace server::transport
