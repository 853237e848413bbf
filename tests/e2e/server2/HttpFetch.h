#pragma once

#include <map>
#include <string>

namespace server::e2e {

struct HttpReply {
    int status = 0;  // 0: no answer
    std::string contentType;
    std::string body;
};

// One HTTP/1.1 request to 127.0.0.1:`port` on its own connection ("Connection: close"),
// bounded by a generous time limit, sent from the loopback address `from`.
HttpReply httpGet(unsigned short port, const std::string& target,
                  const std::string& from = "127.0.0.1");
HttpReply httpPost(unsigned short port, const std::string& target, const std::string& body,
                   const std::string& from = "127.0.0.1");

// "name{labels} value" lines of /metrics, by series.
std::map<std::string, double> metricsOf(unsigned short port);

}  // namespace server::e2e
