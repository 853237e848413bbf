#pragma once

// Asio 1.74's awaitable.hpp uses std::exchange without including <utility>.
// clang-format off
#include <utility>
// clang-format on

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>

#include "server/transport/TransportCore.h"

namespace server::transport {

// Serves one TCP connection: HTTP/1.1 requests (keep-alive) to /socket.io/ and to the plain
// routes, until it becomes a WebSocket or closes. Runs on the socket's own strand.
asio::awaitable<void> serveHttp(std::shared_ptr<TransportCore> core, asio::ip::tcp::socket socket);

}  // namespace server::transport
