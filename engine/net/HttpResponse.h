#pragma once

#include <string>

namespace engine {

// What a completed request hands its callback. Success means the transfer finished and the
// final status is 2xx. status is the last HTTP status seen (0 when no answer came); body is
// the server's body, also for error statuses, and empty when the transfer itself failed.
struct HttpResponse {
    bool succeeded = false;
    long status = 0;
    std::string body;
};

}  // namespace engine
