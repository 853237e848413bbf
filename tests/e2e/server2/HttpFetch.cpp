/*
 * Speaks just enough HTTP/1.1 over a plain loopback socket for the tests to query the server. The
 * GET and POST helpers only build the request text; one shared routine connects, sends it, reads
 * until the connection ends and parses the answer. The metrics reader sits on top of the GET and
 * turns its body into a map. A failed exchange shows as status 0 with an empty body, hence as an
 * empty map.
 */
#include "HttpFetch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace server::e2e {
namespace {

// Relies on the request asking for "Connection: close": the reading loop ends only when the peer
// closes, a receive fails or its 30 seconds pass.
HttpReply exchange(unsigned short port, const std::string& request, const std::string& from) {
    HttpReply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return reply;
    timeval limit{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    // The source port stays 0, so the kernel picks a free one; the bind fixes the address that the
    // server sees as its peer.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        ::close(fd);
        return reply;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return reply;
    }
    std::size_t sent = 0;
    while (sent < request.size()) {
        // May take only part of the request, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error return instead of a SIGPIPE.
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string raw;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        raw.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const std::size_t headEnd = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.", 0) != 0 || headEnd == std::string::npos) return reply;
    // Nine characters, "HTTP/1.1 ", precede the code: "HTTP/1.1 200 OK" gives 200.
    reply.status = std::atoi(raw.c_str() + 9);
    std::string head = raw.substr(0, headEnd);
    // Lowercasing keeps every offset, so positions found here also hold in `head`, where values
    // keep their case.
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (auto at = lower.find("\r\ncontent-type:"); at != std::string::npos) {
        const std::size_t start = head.find_first_not_of(' ', at + 15);
        reply.contentType = head.substr(start, head.find("\r\n", start) - start);
    }
    reply.body = raw.substr(headEnd + 4);
    if (auto at = lower.find("\r\ncontent-length:"); at != std::string::npos) {
        const std::size_t length = std::strtoull(head.c_str() + at + 17, nullptr, 10);
        if (reply.body.size() > length) reply.body.resize(length);
    }
    return reply;
}

}  // namespace

HttpReply httpGet(unsigned short port, const std::string& target, const std::string& from) {
    return exchange(
        port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", from);
}

HttpReply httpPost(unsigned short port, const std::string& target, const std::string& body,
                   const std::string& from) {
    return exchange(port,
                    "POST " + target +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body,
                    from);
}

std::map<std::string, double> metricsOf(unsigned short port) {
    const HttpReply reply = httpGet(port, "/metrics");
    std::map<std::string, double> series;
    std::istringstream lines(reply.body);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        // Splitting at the last space keeps spaces inside label values in the key.
        const std::size_t space = line.rfind(' ');
        series[line.substr(0, space)] = std::atof(line.c_str() + space + 1);
    }
    return series;
}

}  // namespace server::e2e
