/*
 * Answers real HTTP requests on the loopback address from one background thread, so that client
 * code can be tested over a true socket. start() opens the listener and launches serve(), which
 * passes one connection at a time to handle(); that reads the request, records it, runs the
 * matching route and carries out the reply's action. The request log and the counters are shared
 * with the calling threads under mutex_, while the held and paired connections belong to the
 * serving thread until it is joined. finished() updates the counters and wakes waitForAnswers().
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace quadrazo::test {
namespace {

const char* reasonFor(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

// One send() may take only part of the data, so this loops from the first unsent byte.
// MSG_NOSIGNAL turns a vanished client into an error return; without it SIGPIPE could kill the
// whole test process.
void sendAll(int connection, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// The value of a header in a raw header block, empty when it is absent.
std::string headerValue(const std::string& head, const char* name) {
    // Starting at the first line break skips the request line.
    size_t lineStart = head.find("\r\n");
    const size_t nameLength = std::string(name).size();
    while (lineStart != std::string::npos && lineStart + 2 < head.size()) {
        lineStart += 2;
        size_t lineEnd = head.find("\r\n", lineStart);
        std::string line = head.substr(lineStart, lineEnd - lineStart);
        // The size check keeps the index in range, and the colon stops a longer header name from
        // matching. For "content-length: 12" the name is 14 long, the colon is at 14 and the value
        // starts at 16.
        if (line.size() > nameLength && line[nameLength] == ':' &&
            strncasecmp(line.c_str(), name, nameLength) == 0) {
            size_t valueStart = line.find_first_not_of(' ', nameLength + 1);
            return valueStart == std::string::npos ? "" : line.substr(valueStart);
        }
        // The last header has no line break after it, so lineEnd is npos there and the loop ends.
        lineStart = lineEnd;
    }
    return {};
}

}  // namespace

LocalHttpServer::LocalHttpServer() { start(); }

LocalHttpServer::LocalHttpServer(std::map<std::string, Reply> replies) {
    // No lock is needed here because the serving thread starts only afterwards. Each call of the
    // stored route returns a fresh copy of the reply.
    for (auto& [path, reply] : replies)
        routes_[path] = [reply = std::move(reply)] { return reply; };
    start();
}

void LocalHttpServer::start() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname() then reads back for url().
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe(wakePipe_) != 0) {
        if (listener_ >= 0) close(listener_);
        // A listener of -1 is what ok() reports as failure. No thread was started either, so the
        // destructor skips the join.
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    if (thread_.joinable()) {
        char stop = 's';
        (void)!write(wakePipe_[1], &stop, 1);
        // The byte in the pipe ends the poll() in serve(). The join must come before the closes,
        // since the thread uses these descriptors and both connection lists without a lock.
        thread_.join();
    }
    for (int fd : heldConnections_) close(fd);
    for (int fd : pairedConnections_) close(fd);
    for (int fd : {listener_, wakePipe_[0], wakePipe_[1]}) {
        if (fd >= 0) close(fd);
    }
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::route(const std::string& path, Route route) {
    // Routes may be added or replaced while the server runs, because handle() looks them up under
    // the same lock.
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
}

void LocalHttpServer::routeStatic(const std::string& path, std::string body,
                                  std::string contentType) {
    route(path, [reply = Reply{200, std::move(body), std::move(contentType)}] { return reply; });
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LocalHttpServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& request : requests_) count += request.path == path ? 1 : 0;
    return count;
}

int LocalHttpServer::totalRequests() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_.size());
}

std::string LocalHttpServer::lastMethodFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
        if (it->path == path) return it->method;
    }
    return {};
}

int LocalHttpServer::finishedRequests() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool LocalHttpServer::waitForAnswers(std::size_t count, std::chrono::milliseconds maxWait) const {
    std::unique_lock lock(mutex_);
    // The count runs from construction, not from this call, so it returns at once if enough
    // answers were already sent. The lock is released while waiting, which lets finished() get in.
    return answered_.wait_for(lock, maxWait, [&] { return answers_ >= count; });
}

void LocalHttpServer::serve() {
    for (;;) {
        pollfd waiting[2] = {{listener_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (poll(waiting, 2, -1) < 0) continue;
        // The pipe is checked first, so a stop wins over a connection that is also waiting.
        if (waiting[1].revents != 0) return;
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) handle(connection);
    }
}

// Dropped connections raise only finished_, written answers raise both counters. A connection
// under NeverAnswer raises neither.
void LocalHttpServer::finished(bool answered) {
    std::lock_guard lock(mutex_);
    ++finished_;
    if (answered) ++answers_;
    answered_.notify_all();
}

void LocalHttpServer::handle(int connection) {
    // A client that connects and then sends nothing must not stall the server for long.
    timeval timeout{5, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    std::string data;
    size_t headEnd;
    char buffer[65536];
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) {
            close(connection);
            finished(false);
            return;
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    std::string head = data.substr(0, headEnd);
    // The last recv() may have brought part of the body along, so whatever follows the four-byte
    // terminator is kept.
    std::string body = data.substr(headEnd + 4);
    const size_t contentLength =
        std::strtoul(headerValue(head, "Content-Length").c_str(), nullptr, 10);
    // Without a Content-Length the value parses as 0 and nothing more is read. If the client stops
    // early, the request is still recorded with the shorter body.
    while (body.size() < contentLength) {
        ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        body.append(buffer, static_cast<size_t>(n));
    }

    Request request;
    size_t methodEnd = head.find(' ');
    size_t pathEnd = head.find(' ', methodEnd + 1);
    request.method = head.substr(0, methodEnd);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 6 - 3 - 1 = 2 characters
    // from index 4.
    request.path = head.substr(methodEnd + 1, pathEnd - methodEnd - 1);
    request.contentType = headerValue(head, "Content-Type");
    request.body = std::move(body);
    Route route;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        auto found = routes_.find(request.path);
        if (found != routes_.end()) route = found->second;
    }

    // The route runs on a copy, outside the lock, so it may call requests() or route() itself
    // without deadlocking.
    const Reply reply = route ? route() : Reply{404, "no such path", "text/plain"};
    switch (reply.action) {
        case Action::Answer:
            answer(connection, reply);
            break;
        case Action::CloseWithoutAnswer:
            close(connection);
            finished(false);
            break;
        case Action::NeverAnswer:
            heldConnections_.push_back(connection);
            break;
        case Action::AnswerInPairs:
            pairedConnections_.push_back(connection);
            // The pair is formed by arrival, whatever the paths, and both clients get the second
            // request's reply.
            if (pairedConnections_.size() == 2) {
                for (int paired : pairedConnections_) answer(paired, reply);
                pairedConnections_.clear();
            }
            break;
    }
}

void LocalHttpServer::answer(int connection, const Reply& reply) {
    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                           reasonFor(reply.status) + "\r\nContent-Type: " + reply.contentType +
                           "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                           "\r\nConnection: close\r\n";
    if (!reply.location.empty()) response += "Location: " + reply.location + "\r\n";
    response += "\r\n" + reply.body;
    sendAll(connection, response);
    shutdown(connection, SHUT_WR);
    close(connection);
    // Reported after the close, so a woken waiter finds the connection already closed on this
    // side.
    finished(true);
}

}  // namespace quadrazo::test
