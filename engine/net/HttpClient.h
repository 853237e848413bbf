#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpLimits.h"
#include "engine/net/HttpResponse.h"

namespace engine {

// HTTP and HTTPS over libcurl's multi interface, driven from the main loop: nothing happens
// between calls to poll(), and callbacks only ever run inside poll(). Each request belongs to an
// owner (usually the scene that made it) so that it can be dropped when the owner goes.
class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;
    static constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

    explicit HttpClient(HttpLimits limits = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Applies to requests started afterwards.
    void setLimits(const HttpLimits& limits) { limits_ = limits; }
    const HttpLimits& limits() const { return limits_; }

    void get(const std::string& url, const void* owner, Callback callback);
    void post(const std::string& url, std::string body, const void* owner, Callback callback,
              std::string_view contentType = kFormContentType);

    // Moves every transfer on and runs the callbacks of those that finished. Callbacks may start
    // and cancel requests.
    void poll();
    // Drops every request of the owner; none of their callbacks will run.
    void cancel(const void* owner);
    // HTTPS requests of the owner started afterwards trust only the certificates of this PEM
    // file; an empty path goes back to the system's store.
    void setCertificateFileFor(const void* owner, const std::string& file);
    // Requests whose callback has not run yet.
    std::size_t pending() const { return requests_.size(); }
    // Moves every transfer on without running callbacks: finished ones wait for poll().
    void progress();
    // Requests still in transfer (neither finished nor failed).
    std::size_t inFlight() const;

    // Blocks until a transfer has something to do or maxWait has passed, for loops that have
    // nothing else to wait on (tests, headless tools). Returns at once when nothing is pending.
    void waitForActivity(std::chrono::milliseconds maxWait);

  private:
    struct Request;
    struct MultiCleanup {
        void operator()(void* multi) const;
    };

    struct Finished {
        std::uint64_t id;
        int result;  // a CURLcode
    };

    void start(std::unique_ptr<Request> request, const std::string& url);

    HttpLimits limits_;
    std::unique_ptr<void, MultiCleanup> multi_;
    std::map<std::uint64_t, std::unique_ptr<Request>> requests_;
    std::vector<Finished> finished_;
    std::map<const void*, std::string> certificateFiles_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
