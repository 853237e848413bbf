#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <optional>
#include <string>

namespace quadrazo::test {

struct HttpResult {
    int status = 0;  // 0: no answer (connection closed or timed out)
    std::string body;
};

// One HTTP/1.1 request on a fresh connection to 127.0.0.1:port; every read waits at most
// `limit`.
HttpResult httpRequest(unsigned short port, const std::string& method, const std::string& target,
                       const std::string& body = {},
                       std::chrono::milliseconds limit = std::chrono::seconds(20));

// The polling handshake: the sid of a new Engine.IO session, or empty.
std::string pollingHandshake(unsigned short port);
std::string pollingTarget(const std::string& sid);

// A blocking WebSocket client; every read waits at most its limit.
class WsClient {
  public:
    explicit WsClient(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // False when the handshake was refused.
    bool connect(unsigned short port, const std::string& target);
    bool send(const std::string& text);
    bool sendBinary(const std::string& bytes);
    // The next text frame; nullopt when the connection ended or the limit passed.
    std::optional<std::string> read();
    // Reads until a frame other than a ping comes, answering pings with pongs.
    std::optional<std::string> readSkippingPings();
    // Reads until the connection ends; false if it was still open after the limit.
    bool waitForClose();
    // Joins "/" on a new WebSocket session; false unless the server answered as expected.
    bool joinDirect(unsigned short port);

  private:
    boost::asio::io_context io_;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
    std::chrono::milliseconds limit_;
};

}  // namespace quadrazo::test
