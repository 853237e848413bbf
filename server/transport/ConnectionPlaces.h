#pragma once

#include <boost/asio/io_context.hpp>

#include "server/transport/ConnectionId.h"

namespace server {

// Which io_context runs a connection's session, so that work for that connection can be put
// beside it and reach it without waking another thread. May be called from any thread.
class ConnectionPlaces {
  public:
    virtual ~ConnectionPlaces() = default;
    // Null when the connection is not (or no longer) one of this transport's.
    virtual boost::asio::io_context* homeOf(ConnectionId connection) const = 0;
};

}  // namespace server
