#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/config/SocialSettings.h"
#include "server/photos/PhotoFolder.h"
#include "server/transport/HttpRoutes.h"

namespace server {

// Counts for /metrics.
struct PhotoCounters {
    std::uint64_t downloads = 0;
    std::uint64_t uploadsStored = 0;
    std::uint64_t uploadsRefused = 0;
};

// GET /images/<id>.png and POST /uploads/ ("id=<id>&av=<Base64 of a PNG or JPEG>"). An upload
// counts only when some Socket.IO connection from the same address is signed up as that id
// right now (`signedUpFrom`, stricter where accounts share the address): the game's client
// sends nothing else that could prove it. The picture is decoded, bounded, and stored
// re-encoded as PNG.
class PhotoRoutes : public HttpRoutes {
  public:
    using SignedUpFrom = std::function<bool(const std::string& userId, const std::string& ip)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    PhotoRoutes(PhotoFolder folder, SocialSettings settings, SignedUpFrom signedUpFrom,
                Clock clock = std::chrono::steady_clock::now);

    std::optional<HttpAnswer> answer(const HttpAsk& ask) override;
    PhotoCounters counters() const;

  private:
    HttpAnswer download(std::string_view target);
    HttpAnswer upload(const HttpAsk& ask);
    bool withinUploadBudget(const std::string& ip);
    HttpAnswer refuse(unsigned status, const std::string& why, const std::string& ip);

    PhotoFolder folder_;
    SocialSettings settings_;
    SignedUpFrom signedUpFrom_;
    Clock clock_;
    mutable std::mutex mutex_;
    struct Budget {
        double tokens = 0;
        std::chrono::steady_clock::time_point last;
    };
    std::unordered_map<std::string, Budget> budgets_;  // by address
    PhotoCounters counters_;
};

}  // namespace server
