/*
 * A small HTTP server on the loopback address that records each request target and replies with
 * what the test's function returns. One thread serves one connection at a time, so a delayed reply
 * holds up the next. The list of targets is shared with the test and guarded by the mutex.
 */
#include "GraphStandIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server::test {

GraphStandIn::GraphStandIn(std::function<Reply(const std::string&)> answer)
    : answer_(std::move(answer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one, which getsockname reads back below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, when the listener and the port are ready.
    thread_ = std::thread([this] { serve(); });
}

GraphStandIn::~GraphStandIn() {
    stopping_ = true;
    // serve must have ended before the listener it polls is closed.
    thread_.join();
    ::close(listener_);
}

std::vector<std::string> GraphStandIn::targets() {
    std::lock_guard lock(mutex_);
    return targets_;
}

void GraphStandIn::serve() {
    while (!stopping_) {
        pollfd ready{listener_, POLLIN, 0};
        // Wakes every 50 ms to look at stopping_, even when nobody connects.
        if (::poll(&ready, 1, 50) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::string request;
        char buffer[4096];
        // The headers may come in several pieces; the blank line ends them.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd in{client, POLLIN, 0};
            if (::poll(&in, 1, 2000) <= 0) break;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // From "GET /a?b HTTP/1.1" start is 4 and the target is "/a?b".
        const std::size_t start = request.find(' ') + 1;
        const std::string target = request.substr(start, request.find(' ', start) - start);
        {
            std::lock_guard lock(mutex_);
            // Recorded before the reply goes out, so whoever has the answer also finds the target.
            targets_.push_back(target);
        }
        const Reply reply = answer_(target);
        // A slow answer, cut short when the test ends.
        const auto until = std::chrono::steady_clock::now() + reply.delay;
        while (!stopping_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string response = "HTTP/1.1 " + std::to_string(reply.status) +
                                     " X\r\nContent-Type: application/json\r\nContent-Length: " +
                                     std::to_string(reply.body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + reply.body;
        ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
        ::close(client);
    }
}

}  // namespace server::test
