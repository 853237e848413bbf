#include "TestClients.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/connect.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "protocol/EngineIoPacket.h"

namespace quadrazo::test {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

void setReadLimit(tcp::socket& socket, std::chrono::milliseconds limit) {
    timeval tv{};
    // A timeval takes whole seconds and the rest in microseconds: 1500 ms becomes 1 and 500000.
    tv.tv_sec = limit.count() / 1000;
    tv.tv_usec = (limit.count() % 1000) * 1000;
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

tcp::endpoint local(unsigned short port) { return {asio::ip::make_address("127.0.0.1"), port}; }

}  // namespace

HttpResult httpRequest(unsigned short port, const std::string& method, const std::string& target,
                       const std::string& body, std::chrono::milliseconds limit) {
    asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect(local(port), ec);
    if (ec) return {};
    setReadLimit(socket, limit);
    http::request<http::string_body> request{http::string_to_verb(method), target, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::connection, "close");
    if (!body.empty() || method == "POST") {
        request.set(http::field::content_type, "text/plain;charset=UTF-8");
        request.body() = body;
    }
    // Has to follow the body, because it derives Content-Length from it.
    request.prepare_payload();
    http::write(socket, request, ec);
    if (ec) return {};
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response, ec);
    if (ec) return {};
    return {int(response.result_int()), response.body()};
}

std::string pollingTarget(const std::string& sid) {
    return "/socket.io/?EIO=4&transport=polling&sid=" + sid;
}

std::string pollingHandshake(unsigned short port) {
    const auto open = httpRequest(port, "GET", "/socket.io/?EIO=4&transport=polling&t=x");
    // The leading 0 marks an Engine.IO open packet; what follows is the JSON that holds the sid,
    // so one character is cut off before decoding.
    if (open.status != 200 || open.body.empty() || open.body[0] != '0') return {};
    const auto decoded = protocol::decodeEngineIoOpen(std::string_view(open.body).substr(1));
    return decoded ? decoded->sid : std::string();
}

WsClient::WsClient(std::chrono::milliseconds limit) : ws_(io_), limit_(limit) {}

bool WsClient::connect(unsigned short port, const std::string& target) {
    boost::system::error_code ec;
    ws_.next_layer().connect(local(port), ec);
    if (ec) return false;
    // The option is set on the native socket, which exists only once connect has opened it.
    setReadLimit(ws_.next_layer(), limit_);
    ws_.handshake("127.0.0.1", target, ec);
    return !ec;
}

bool WsClient::send(const std::string& text) {
    boost::system::error_code ec;
    // The text or binary mode stays set on the stream, so both send methods choose it anew.
    ws_.text(true);
    ws_.write(asio::buffer(text), ec);
    return !ec;
}

bool WsClient::sendBinary(const std::string& bytes) {
    boost::system::error_code ec;
    ws_.binary(true);
    ws_.write(asio::buffer(bytes), ec);
    return !ec;
}

std::optional<std::string> WsClient::read() {
    beast::flat_buffer buffer;
    boost::system::error_code ec;
    ws_.read(buffer, ec);
    if (ec) return std::nullopt;
    return beast::buffers_to_string(buffer.data());
}

std::optional<std::string> WsClient::readSkippingPings() {
    for (;;) {
        auto frame = read();
        // Returns on anything but a ping, a failed read included. A ping is the single character 2
        // and is answered with 3 before the next read.
        if (!frame || *frame != "2") return frame;
        if (!send("3")) return std::nullopt;
    }
}

bool WsClient::waitForClose() {
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    while (std::chrono::steady_clock::now() < deadline) {
        beast::flat_buffer buffer;
        boost::system::error_code ec;
        ws_.read(buffer, ec);
        // These two errors count as still open, and any other error counts as the end of the
        // connection. Frames that arrive are thrown away, and the deadline is looked at only
        // between reads.
        if (ec == asio::error::would_block || ec == asio::error::try_again) return false;
        if (ec) return true;
    }
    return false;
}

bool WsClient::joinDirect(unsigned short port) {
    if (!connect(port, "/socket.io/?EIO=4&transport=websocket")) return false;
    const auto open = read();
    if (!open || open->empty() || (*open)[0] != '0') return false;
    if (!send("40")) return false;
    const auto joined = readSkippingPings();
    // The first frame that is not a ping must be the join reply with its sid; a refusal such as a
    // 44 packet makes this false.
    return joined && joined->rfind("40{\"sid\":", 0) == 0;
}

}  // namespace quadrazo::test
