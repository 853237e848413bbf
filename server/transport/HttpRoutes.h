#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/transport/ConnectionId.h"

namespace server {

struct HttpAnswer {
    unsigned status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::string cacheControl = {};     // empty: no Cache-Control header
    std::string contentEncoding = {};  // e.g. "gzip" for a body sent compressed; empty: none
    std::string vary = {};             // empty: no Vary header
};

struct HttpAsk {
    std::string_view method;  // "GET", "POST", ...
    std::string_view target;  // path and query as sent
    std::string_view body;
    std::string_view remoteIp;
    std::string_view acceptEncoding = {};  // the Accept-Encoding header as sent
};

// Plain HTTP paths served on the Socket.IO port besides /socket.io/ (photos, health, metrics).
// Called on an I/O thread; must not block for long. nullopt means "not mine": the next
// route is asked, and when none answers the transport answers 404.
class HttpRoutes {
  public:
    virtual ~HttpRoutes() = default;
    virtual std::optional<HttpAnswer> answer(const HttpAsk& ask) = 0;
};

}  // namespace server
