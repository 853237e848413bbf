#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/SocketIONotice.h"
#include "engine/net/SocketIOSettings.h"
#include "engine/net/SocketIOUrl.h"
#include "engine/net/SocketIOWakeup.h"

namespace engine {

// One Engine.IO v4 / Socket.IO v5 connection over a WebSocket (over TLS for wss://), run by its
// own I/O thread.
// Everything it learns goes into a locked queue that the main thread takes; the public calls
// are made from the main thread and hand their work to the I/O thread.
class SocketIOTransport {
  public:
    SocketIOTransport(SocketIOSettings settings, std::shared_ptr<SocketIOWakeup> wakeup);
    ~SocketIOTransport();
    SocketIOTransport(const SocketIOTransport&) = delete;
    SocketIOTransport& operator=(const SocketIOTransport&) = delete;

    // Starts the I/O thread; a bad address ends at once with an Error notice. Over wss:// the
    // server's certificate and name are verified against certificateFile (PEM) when it is not
    // empty, otherwise against the system's store.
    void start(const std::string& url, const std::string& certificateFile = {});
    // One WebSocket text frame, sent in order behind the earlier ones.
    void send(std::string frame);
    // Socket.IO DISCONNECT, then the WebSocket close; ends with a Close notice.
    void disconnect();
    // Closes the socket at once with nothing more sent, as a lost network would; ends with a
    // Close notice. The server learns of it from the closed socket only.
    void drop();
    // Stops the I/O thread and drops what it queued. Nothing is queued afterwards.
    void stop();

    std::vector<SocketIONotice> takeNotices();
    bool hasNotices();
    // Still on its way to an outcome: connecting, closing, or with frames not yet written.
    // Tests wait for it to settle before they move the virtual clock.
    bool settling() const { return !steady_.load() || unwritten_.load() > 0; }
    // Event frames written while the connection is up; 0 once it has ended.
    std::uint64_t eventsWritten() const { return eventsWritten_.load(); }

  private:
    using Socket = boost::asio::ip::tcp::socket;
    using WebSocket = boost::beast::websocket::stream<Socket>;
    using SecureWebSocket = boost::beast::websocket::stream<boost::asio::ssl::stream<Socket>>;

    // Runs f on whichever WebSocket this connection speaks.
    template <class F>
    void withSocket(F&& f) {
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
    std::unique_ptr<boost::asio::ssl::context> tls_;
    std::unique_ptr<SecureWebSocket> secureSocket_;  // set for wss://, used instead of socket_
    boost::asio::steady_timer connectTimer_{io_};
    boost::asio::steady_timer silenceTimer_{io_};
    boost::beast::flat_buffer readBuffer_;
    std::thread thread_;

    // I/O thread only.
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool opened_ = false;     // the Engine.IO open packet arrived
    bool connected_ = false;  // the server's Socket.IO CONNECT arrived
    bool closing_ = false;    // disconnect() asked for the close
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

}  // namespace engine
