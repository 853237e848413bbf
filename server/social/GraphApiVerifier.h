#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Result.h"
#include "server/social/FacebookVerifier.h"

namespace server {

struct GraphApiSettings {
    // Scheme, host, optional port and path prefix of the Graph API, e.g.
    // "https://graph.facebook.com/v12.0"; "http://" only for a local stand-in.
    std::string baseUrl = "https://graph.facebook.com/v12.0";
    std::string appId;
    std::string appSecret;
    // The whole check (both requests) must answer within this.
    std::chrono::milliseconds timeout{5000};
    // PEM file of authorities trusted for https; empty: the system's.
    std::string caFile;
};

// Asks the Graph API: /debug_token with the app's token says whether the user's token is valid,
// for this app and for the claimed user, and not expired; /<user>/friends with the user's token
// lists the friends that use the app. Requests run on the verifier's own thread.
class GraphApiVerifier : public FacebookVerifier {
  public:
    static engine::Result<std::unique_ptr<GraphApiVerifier>> make(GraphApiSettings settings);
    ~GraphApiVerifier() override;

    void verify(std::string facebookId, std::string token,
                std::function<void(FacebookVerdict)> done) override;

    struct Url {
        bool https = false;
        std::string host;
        std::string port;
        std::string prefix;  // path before the Graph API's own, without a trailing '/'
    };
    // nullopt when `text` is not http(s)://host[:port][/path].
    static std::optional<Url> parseUrl(const std::string& text);

    GraphApiVerifier(GraphApiSettings settings, Url url);

  private:
    GraphApiSettings settings_;
    Url url_;
    boost::asio::io_context io_;
    boost::asio::ssl::context tls_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    std::thread thread_;
};

// The two answers read apart from the wire, for tests: the check of /debug_token (failing with
// why the token is not good) and the friends' ids of /<user>/friends (nullopt when unreadable).
engine::Result<void> checkDebugToken(std::string_view body, const std::string& appId,
                                     const std::string& facebookId, std::int64_t nowSeconds);
std::optional<std::vector<std::string>> readFriendIds(std::string_view body);

}  // namespace server
