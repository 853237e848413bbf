/*
 * Runs a small HTTP server on one background thread. The constructor opens a loopback socket and
 * starts serve(), which hands one connection at a time to handle() and closes it, until the
 * destructor raises the stop flag and joins. Routes and per-path records are shared by the test's
 * thread and the server thread under one mutex; the stop flag and finished count are atomics.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

LocalHttpServer::LocalHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) return;
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname() then writes back into address
    // for url() to use.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listenFd_);
        // ok() reads this value, and it keeps the destructor from closing the descriptor a second
        // time.
        listenFd_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    // The thread must end before the socket is closed, since serve() still polls it.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::route(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
}

void LocalHttpServer::routeStatic(const std::string& path, std::string body,
                                  std::string contentType) {
    route(path, [body = std::move(body), contentType = std::move(contentType)] {
        return Reply{200, body, contentType, false};
    });
}

int LocalHttpServer::requestsFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

int LocalHttpServer::totalRequests() const {
    std::lock_guard lock(mutex_);
    int total = 0;
    for (const auto& [path, count] : counts_) total += count;
    return total;
}

std::string LocalHttpServer::lastMethodFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = methods_.find(path);
    return it == methods_.end() ? std::string() : it->second;
}

void LocalHttpServer::serve() {
    while (!stopping_) {
        pollfd waiting{listenFd_, POLLIN, 0};
        // The 20 ms limit lets an idle loop notice stopping_; a plain blocking accept() would
        // leave the destructor waiting in join().
        if (::poll(&waiting, 1, 20) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        handle(fd);
        ::close(fd);
        ++finished_;
    }
}

void LocalHttpServer::handle(int fd) {
    std::string request;
    char buffer[4096];
    std::size_t headerEnd = std::string::npos;
    // Read the head, then as much body as Content-Length says.
    while (headerEnd == std::string::npos) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 2000) <= 0) return;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
        headerEnd = request.find("\r\n\r\n");
    }
    std::size_t contentLength = 0;
    std::size_t at = request.find("Content-Length:");
    if (at == std::string::npos) at = request.find("content-length:");
    // 15 is the length of "Content-Length:", and strtoul skips the space after it. A match past
    // the head belongs to the body and is ignored.
    if (at != std::string::npos && at < headerEnd)
        contentLength = std::strtoul(request.c_str() + at + 15, nullptr, 10);
    while (request.size() < headerEnd + 4 + contentLength) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 2000) <= 0) break;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
    }

    std::istringstream line(request.substr(0, request.find("\r\n")));
    std::string method, path;
    line >> method >> path;

    Route route;
    {
        // The request is counted before any reply, so dropped and 404 requests count too. The
        // route is copied here and called after the lock is released, so a route may call back
        // into this server without a deadlock.
        std::lock_guard lock(mutex_);
        ++counts_[path];
        methods_[path] = method;
        auto it = routes_.find(path);
        if (it != routes_.end()) route = it->second;
    }
    Reply reply = route ? route() : Reply{404, "not found", "text/plain", false};
    if (reply.dropConnection) return;

    std::string response = "HTTP/1.1 " + std::to_string(reply.status) +
                           " X\r\nContent-Type: " + reply.contentType +
                           "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                           "\r\nConnection: close\r\n\r\n" + reply.body;
    std::size_t sent = 0;
    while (sent < response.size()) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}
