#pragma once

#include <utility>  // before Asio: its awaitable.hpp uses std::exchange without it
#include <memory>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "server/transport/TransportCore.h"

namespace server::transport {

// Serves one TCP connection: HTTP/1.1 requests (keep-alive) to /socket.io/ and to the plain
// routes, until it becomes a WebSocket or closes. Runs on the socket's own strand.
asio::awaitable<void> serveHttp(std::shared_ptr<TransportCore> core, asio::ip::tcp::socket socket);

}  // namespace server::transport
