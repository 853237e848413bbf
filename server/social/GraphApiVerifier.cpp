/*
 * Verifies an access token with two GET requests, run as one coroutine on the verifier's own
 * io_context thread. verify spawns the coroutine; fetch opens a new connection for each request
 * and exchange sends it and reads the answer. The first body goes to checkDebugToken, and only if
 * that passes is the friends list requested and read by readFriendIds. Bad answers come back as
 * values, while network and TLS errors are thrown and caught in verify, so both end as a refused
 * verdict with a reason.
 */
#include "server/social/GraphApiVerifier.h"

#include <openssl/err.h>
#include <rapidjson/document.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cctype>
#include <ctime>

#include "protocol/JsonReader.h"

namespace server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::use_awaitable;

// In bytes. A longer body makes async_read throw, which verify turns into a refusal.
constexpr std::size_t kAnswerLimit = 1024 * 1024;

// Percent-encodes each byte outside the unreserved set, so '|' becomes "%7C" and a '&' inside a
// token cannot start a new query parameter. The loop variable is unsigned because a negative char
// would break both isalnum and the kHex index.
std::string urlEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// Succeeds only when the body is one JSON value with an object at the top, so callers may use
// FindMember on the document at once.
bool parseBounded(std::string_view body, rapidjson::Document& document) {
    protocol::JsonReader bounds(body);
    if (!bounds.skipValue() || !bounds.atEnd()) return false;
    document.Parse(body.data(), body.size());
    return !document.HasParseError() && document.IsObject();
}

struct Answer {
    unsigned status = 0;
    std::string body;
};

template <class Stream>
asio::awaitable<Answer> exchange(Stream& stream, const GraphApiVerifier::Url& url,
                                 const std::string& target) {
    // 11 stands for HTTP/1.1, which requires the Host field. The prefix goes before the target:
    // "/v12.0" and "/debug_token?..." give "/v12.0/debug_token?...".
    http::request<http::empty_body> request{http::verb::get, url.prefix + target, 11};
    request.set(http::field::host, url.host);
    request.set(http::field::user_agent, "quadrazo-server");
    co_await http::async_write(stream, request, use_awaitable);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(kAnswerLimit);
    co_await http::async_read(stream, buffer, parser, use_awaitable);
    co_return Answer{parser.get().result_int(), parser.get().body()};
}

// The deadline is a point in time, not a duration, so the two requests of a check share it: if the
// first uses 3 of 5 seconds, the second's stream has 2 left. The reference parameters must outlive
// the coroutine; verify ensures this by awaiting each call within the expression that builds the
// target.
asio::awaitable<Answer> fetch(const GraphApiVerifier::Url& url, asio::ssl::context& tls,
                              std::chrono::steady_clock::time_point deadline,
                              const std::string& target) {
    auto executor = co_await asio::this_coro::executor;
    asio::ip::tcp::resolver resolver(executor);
    auto endpoints = co_await resolver.async_resolve(url.host, url.port, use_awaitable);
    if (!url.https) {
        beast::tcp_stream stream(executor);
        stream.expires_at(deadline);
        co_await stream.async_connect(endpoints, use_awaitable);
        Answer answer = co_await exchange(stream, url, target);
        beast::error_code ignored;
        // The answer is already complete, so an error while closing changes nothing.
        stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        co_return answer;
    }
    beast::ssl_stream<beast::tcp_stream> stream(executor, tls);
    beast::get_lowest_layer(stream).expires_at(deadline);
    // The server name travels in the first handshake message, so it must be set before
    // async_handshake; a host serving several names picks its certificate by it.
    if (!SSL_set_tlsext_host_name(stream.native_handle(), url.host.c_str()))
        throw beast::system_error(beast::error_code(static_cast<int>(::ERR_get_error()),
                                                    asio::error::get_ssl_category()));
    // verify_peer checks the chain up to a trusted authority, and the callback checks that the
    // certificate names this host. Without the callback, a valid certificate for another host
    // would pass.
    stream.set_verify_mode(asio::ssl::verify_peer);
    stream.set_verify_callback(asio::ssl::host_name_verification(url.host));
    co_await beast::get_lowest_layer(stream).async_connect(endpoints, use_awaitable);
    co_await stream.async_handshake(asio::ssl::stream_base::client, use_awaitable);
    co_return co_await exchange(stream, url, target);
}

}  // namespace

engine::Result<void> checkDebugToken(std::string_view body, const std::string& appId,
                                     const std::string& facebookId, std::int64_t nowSeconds) {
    rapidjson::Document document;
    if (!parseBounded(body, document))
        return engine::fail("debug_token answer is not a JSON object");
    auto data = document.FindMember("data");
    if (data == document.MemberEnd() || !data->value.IsObject())
        return engine::fail("debug_token answer has no data");
    const rapidjson::Value& d = data->value;
    // Reads an id given as a string or as a number, so "123" and 123 compare equal. A missing
    // app_id reads as "", which cannot match because make refuses an empty app id.
    auto text = [&](const char* key) -> std::string {
        auto it = d.FindMember(key);
        if (it == d.MemberEnd()) return {};
        if (it->value.IsString()) return it->value.GetString();
        if (it->value.IsUint64()) return std::to_string(it->value.GetUint64());
        return {};
    };
    auto valid = d.FindMember("is_valid");
    if (valid == d.MemberEnd() || !valid->value.IsBool() || !valid->value.GetBool())
        return engine::fail("token is not valid");
    if (text("app_id") != appId) return engine::fail("token is for another app");
    if (text("user_id") != facebookId) return engine::fail("token is for another user");
    // 0 or a missing field counts as no expiry. Otherwise the token is already refused in the very
    // second it names: expires_at 1000 fails when nowSeconds is 1000.
    auto expires = d.FindMember("expires_at");
    if (expires != d.MemberEnd() && expires->value.IsInt64() && expires->value.GetInt64() != 0 &&
        expires->value.GetInt64() <= nowSeconds) {
        return engine::fail("token has expired");
    }
    return {};
}

// An empty array is a valid answer and gives an empty list, unlike nullopt. Single entries without
// a usable id are skipped and do not spoil the rest.
std::optional<std::vector<std::string>> readFriendIds(std::string_view body) {
    rapidjson::Document document;
    if (!parseBounded(body, document)) return std::nullopt;
    auto data = document.FindMember("data");
    if (data == document.MemberEnd() || !data->value.IsArray()) return std::nullopt;
    std::vector<std::string> ids;
    for (const rapidjson::Value& entry : data->value.GetArray()) {
        if (!entry.IsObject()) continue;
        auto id = entry.FindMember("id");
        if (id != entry.MemberEnd() && id->value.IsString() && id->value.GetStringLength() > 0 &&
            id->value.GetStringLength() <= 64) {
            ids.emplace_back(id->value.GetString(), id->value.GetStringLength());
        }
    }
    return ids;
}

std::optional<GraphApiVerifier::Url> GraphApiVerifier::parseUrl(const std::string& text) {
    Url url;
    std::string rest;
    if (text.rfind("https://", 0) == 0) {
        url.https = true;
        rest = text.substr(8);
    } else if (text.rfind("http://", 0) == 0) {
        rest = text.substr(7);
    } else {
        return std::nullopt;
    }
    const std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    url.prefix = slash == std::string::npos ? "" : rest.substr(slash);
    while (!url.prefix.empty() && url.prefix.back() == '/') url.prefix.pop_back();
    // The port stays text, as the resolver takes it: "localhost:8080" gives "8080", while
    // "localhost:" is refused.
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
        url.port = authority.substr(colon + 1);
        authority.erase(colon);
        if (url.port.empty() || url.port.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
    } else {
        url.port = url.https ? "443" : "80";
    }
    if (authority.empty()) return std::nullopt;
    url.host = authority;
    return url;
}

engine::Result<std::unique_ptr<GraphApiVerifier>> GraphApiVerifier::make(
    GraphApiSettings settings) {
    std::optional<Url> url = parseUrl(settings.baseUrl);
    if (!url) return engine::fail("the Graph API address must be http(s)://host[:port][/path]");
    if (settings.appId.empty() || settings.appSecret.empty())
        return engine::fail("the Graph API verifier needs the app id and the app secret");
    // The authorities are loaded after construction because the TLS context is a member. The
    // thread is already running, but it has no request to serve until the caller gets the
    // verifier. On failure the destructor stops and joins it.
    auto verifier = std::make_unique<GraphApiVerifier>(std::move(settings), *url);
    boost::system::error_code failure;
    if (verifier->settings_.caFile.empty()) {
        verifier->tls_.set_default_verify_paths(failure);
    } else {
        verifier->tls_.load_verify_file(verifier->settings_.caFile, failure);
    }
    if (failure) return engine::fail("cannot load trusted authorities: " + failure.message());
    return verifier;
}

// Members are built in the order the header declares them, so thread_ has to stay last: it uses
// io_ at once. The work guard must exist before it, or run() would return for lack of work and
// later checks would never start.
GraphApiVerifier::GraphApiVerifier(GraphApiSettings settings, Url url)
    : settings_(std::move(settings)),
      url_(std::move(url)),
      tls_(asio::ssl::context::tls_client),
      work_(asio::make_work_guard(io_)),
      thread_([this] { io_.run(); }) {}

// stop() makes run() return even with requests outstanding, so join() does not wait for the
// network. The thread must be joined before the members it uses are destroyed.
GraphApiVerifier::~GraphApiVerifier() {
    work_.reset();
    io_.stop();
    thread_.join();
}

void GraphApiVerifier::verify(std::string facebookId, std::string token,
                              std::function<void(FacebookVerdict)> done) {
    // Captures copies because verify returns before the coroutine has finished. The pointer to
    // this stays valid since the destructor joins the thread.
    auto check = [this, facebookId, token, done]() -> asio::awaitable<void> {
        FacebookVerdict verdict;
        try {
            const auto deadline = std::chrono::steady_clock::now() + settings_.timeout;
            const std::string appToken = settings_.appId + "|" + settings_.appSecret;
            Answer debug = co_await fetch(url_, tls_, deadline,
                                          "/debug_token?input_token=" + urlEncode(token) +
                                              "&access_token=" + urlEncode(appToken));
            std::string problem;
            if (debug.status != 200) {
                problem = "debug_token answered HTTP " + std::to_string(debug.status);
            } else if (engine::Result<void> checked =
                           checkDebugToken(debug.body, settings_.appId, facebookId,
                                           static_cast<std::int64_t>(std::time(nullptr)));
                       !checked) {
                problem = checked.error();
            }
            // Asked with the user's token, and only once that token has proved good. A friends
            // answer that is not 200 or cannot be read refuses the whole check, so ok is set in
            // this branch alone.
            if (problem.empty()) {
                Answer friends =
                    co_await fetch(url_, tls_, deadline,
                                   "/" + urlEncode(facebookId) +
                                       "/friends?limit=5000&access_token=" + urlEncode(token));
                auto ids = friends.status == 200 ? readFriendIds(friends.body) : std::nullopt;
                if (ids) {
                    verdict.ok = true;
                    verdict.friendFacebookIds = std::move(*ids);
                } else {
                    problem =
                        "friends answer unreadable (HTTP " + std::to_string(friends.status) + ")";
                }
            }
            verdict.why = problem;
        } catch (const std::exception& failure) {
            verdict.ok = false;
            verdict.why = std::string("Graph API not reached: ") + failure.what();
        }
        // Kept outside the try so that an exception from the callback is not taken for a network
        // failure.
        done(std::move(verdict));
    };
    asio::co_spawn(io_, std::move(check), asio::detached);
}

}  // namespace server
