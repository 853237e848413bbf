#pragma once

// Asio 1.74's awaitable.hpp uses std::exchange without including <utility>.
// clang-format off
#include <utility>
// clang-format on

#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <memory>
#include <string>

#include "server/transport/FrameQueue.h"
#include "server/transport/TransportCore.h"

namespace server::transport {

class Session;

// One WebSocket, on the strand of its TCP connection: a read loop that hands every text frame
// to its session, and one write in flight behind a bounded queue, each write's completion
// starting the next.
class WsConnection : public std::enable_shared_from_this<WsConnection> {
  public:
    WsConnection(std::shared_ptr<TransportCore> core, boost::beast::tcp_stream stream);

    // Completes the handshake and runs until either side ends the connection. `upgrade`: the
    // session is an open polling session this socket wants to take over; otherwise the session
    // is new and starts on this socket.
    asio::awaitable<void> run(boost::beast::http::request<boost::beast::http::string_body> request,
                              std::shared_ptr<Session> session, bool upgrade);

    // Queues one text frame; from any thread. Too many waiting frames close the connection.
    void send(std::shared_ptr<const std::string> frame);
    // Closes after the frames queued so far, within the close grace; from any thread.
    void close();

  private:
    void writeNext();
    void enqueue(std::shared_ptr<const std::string> frame);
    void beginClose();
    void fail(std::string reason);

    std::shared_ptr<TransportCore> core_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    FrameQueue queue_;
    asio::steady_timer closeDeadline_;
    bool writable_ = false;  // the handshake is done and the session took the socket
    bool writing_ = false;   // a write or the close is in flight
    bool closing_ = false;
    bool closeSent_ = false;
    bool stopped_ = false;
    std::string failure_;
};

}  // namespace server::transport
