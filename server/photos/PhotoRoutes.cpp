/*
 * Answers the HTTP requests for photos. answer() picks a path by prefix: downloads go straight to
 * the folder, while uploads pass a rate limit, form parsing, the sign-up check, decoding and
 * re-encoding before they are stored. Refused uploads leave through refuse(), which logs and
 * counts them. One mutex guards the budgets and counters and is not held during file or picture
 * work.
 */
#include "server/photos/PhotoRoutes.h"

#include <algorithm>

#include "protocol/Base64.h"
#include "server/log/Log.h"
#include "server/photos/PictureCodec.h"

namespace server {
namespace {

constexpr const char* kArea = "photos";
constexpr std::size_t kBudgetsKept = 100000;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The game sends the Base64 as it is; other clients may percent-encode it. '+' stays '+'
// (Base64 has no spaces).
std::optional<std::string> formValue(std::string_view body, std::string_view key) {
    // Only a whole key matches: looking for "id" skips "idx=1". The first match wins, and "id="
    // gives an empty value, not nullopt.
    std::size_t at = 0;
    while (at <= body.size()) {
        std::size_t end = body.find('&', at);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(at, end - at);
        if (pair.size() > key.size() && pair.substr(0, key.size()) == key &&
            pair[key.size()] == '=') {
            std::string_view raw = pair.substr(key.size() + 1);
            std::string value;
            value.reserve(raw.size());
            for (std::size_t i = 0; i < raw.size(); ++i) {
                // "%2B" becomes 2 * 16 + 11 = 43, which is '+'. A '%' without two hex digits after
                // it is kept as it stands.
                if (raw[i] == '%' && i + 2 < raw.size() && hexValue(raw[i + 1]) >= 0 &&
                    hexValue(raw[i + 2]) >= 0) {
                    value.push_back(
                        static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2])));
                    i += 2;
                } else if (raw[i] == '\r' || raw[i] == '\n') {
                    continue;
                } else {
                    value.push_back(raw[i]);
                }
            }
            return value;
        }
        // After the last pair this is one past body.size(), which ends the loop.
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace

PhotoRoutes::PhotoRoutes(PhotoFolder folder, SocialSettings settings, SignedUpFrom signedUpFrom,
                         Clock clock)
    : folder_(std::move(folder)),
      settings_(std::move(settings)),
      signedUpFrom_(std::move(signedUpFrom)),
      clock_(std::move(clock)) {}

std::optional<HttpAnswer> PhotoRoutes::answer(const HttpAsk& ask) {
    const std::string_view path = ask.target.substr(0, ask.target.find('?'));
    if (path.rfind("/images/", 0) == 0) {
        if (ask.method != "GET" && ask.method != "HEAD")
            return HttpAnswer{405, "text/plain", "use GET"};
        return download(path);
    }
    if (path == "/uploads/" || path == "/uploads") {
        if (ask.method != "POST") return HttpAnswer{405, "text/plain", "use POST"};
        return upload(ask);
    }
    // No answer means that the path is not one of the photo paths.
    return std::nullopt;
}

HttpAnswer PhotoRoutes::download(std::string_view path) {
    std::string_view name = path.substr(std::string_view("/images/").size());
    std::optional<std::string> png;
    // The length test turns away a bare ".png"; the folder itself checks that the rest is an
    // account id.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
        png = folder_.read(std::string(name.substr(0, name.size() - 4)));
    }
    if (!png) return HttpAnswer{404, "text/plain", "image not found"};
    {
        std::lock_guard lock(mutex_);
        ++counters_.downloads;
    }
    return HttpAnswer{200, "image/png", std::move(*png)};
}

HttpAnswer PhotoRoutes::refuse(unsigned status, const std::string& why, const std::string& ip) {
    logWarning(kArea, "refused an upload from " + ip + ": " + why);
    {
        // mutex_ is not recursive, so refuse() must be called without holding it.
        std::lock_guard lock(mutex_);
        ++counters_.uploadsRefused;
    }
    return HttpAnswer{status, "text/plain", "error: " + why};
}

// A token bucket for each address: an upload costs one token, and tokens return with time up to
// the burst size. With a burst of 5 and 2 uploads a minute, an emptied bucket allows one more
// upload after 30 seconds.
bool PhotoRoutes::withinUploadBudget(const std::string& ip) {
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    if (budgets_.size() > kBudgetsKept) budgets_.clear();  // bounded; a flood only resets them
    // A new address starts with a full bucket; for a known one try_emplace changes nothing and the
    // refill below applies.
    auto [it, fresh] = budgets_.try_emplace(ip, Budget{settings_.uploadBurst, now});
    Budget& budget = it->second;
    if (!fresh) {
        const double minutes = std::chrono::duration<double>(now - budget.last).count() / 60.0;
        budget.tokens =
            std::min(settings_.uploadBurst,
                     budget.tokens + std::max(0.0, minutes) * settings_.uploadsPerMinute);
        budget.last = now;
    }
    if (budget.tokens < 1.0) return false;
    budget.tokens -= 1.0;
    return true;
}

HttpAnswer PhotoRoutes::upload(const HttpAsk& ask) {
    const std::string ip(ask.remoteIp);
    // The token is spent before anything else is checked, so refused uploads use up the budget
    // too.
    if (!withinUploadBudget(ip)) return refuse(429, "too many uploads", ip);
    // Base64 is a third larger than the picture it carries.
    if (ask.body.size() > settings_.photoMaxBytes / 3 * 4 + 64) {
        return refuse(413, "picture too large", ip);
    }
    std::optional<std::string> id = formValue(ask.body, "id");
    std::optional<std::string> encoded = formValue(ask.body, "av");
    if (!id || !PhotoFolder::isAccountId(*id)) return refuse(400, "no account id", ip);
    if (!encoded) return refuse(400, "no picture", ip);
    // This comes before the decoding, so a sender who is not signed up costs no picture work.
    if (!signedUpFrom_(*id, ip)) return refuse(403, "not signed up as " + *id, ip);
    std::optional<std::string> file = protocol::base64Decode(*encoded);
    if (!file) return refuse(400, "picture is not Base64", ip);
    // The check on the body is only a rough bound. With a limit of 300000 it lets 400064
    // characters through, enough for a picture a few bytes over the limit.
    if (file->size() > settings_.photoMaxBytes) return refuse(413, "picture too large", ip);
    engine::Result<Picture> decoded = decodePicture(*file, settings_.photoMaxPixels);
    if (!decoded) return refuse(415, decoded.error(), ip);
    // Only the pixels go into the new file; metadata in the uploaded one is left behind.
    const std::string png = encodePng(*decoded);
    if (png.empty()) return refuse(500, "cannot encode the picture", ip);
    if (const engine::Result<void> stored = folder_.write(*id, png); !stored) {
        // The full error, which can name paths on the server, goes to the log; the client gets a
        // short text.
        logError(kArea, stored.error());
        return refuse(500, "cannot store the picture", ip);
    }
    {
        std::lock_guard lock(mutex_);
        ++counters_.uploadsStored;
    }
    logInfo(kArea, "stored the photo of " + *id);
    return HttpAnswer{200, "text/plain", "ok"};
}

PhotoCounters PhotoRoutes::counters() const {
    // The copy is made under the lock, so the counts belong to one moment.
    std::lock_guard lock(mutex_);
    return counters_;
}

}  // namespace server
