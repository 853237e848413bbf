/*
 * Runs curl transfers and hands their results back in separate steps. get() and post() build a
 * Request, start() adds the common options and stores it in requests_, progress() drives curl and
 * notes the ids of ended transfers in finished_, and poll() takes those requests out, builds the
 * responses and runs the callbacks. Ids rather than pointers link the last two steps, so a request
 * cancelled in between is simply not found.
 */
#include "engine/net/HttpClient.h"

#include <SDL_log.h>
#include <curl/curl.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Set for the first URL and for redirects alike, so a server cannot redirect a request to a file:
// URL.
constexpr const char* kAllowedProtocols = "http,https";

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListFree {
    void operator()(curl_slist* headers) const { curl_slist_free_all(headers); }
};

}  // namespace

// One transfer with the buffers curl reads and writes. curl keeps raw pointers to it, so it must
// stay at one heap address; moving its unique_ptr into the map does not change that.
struct HttpClient::Request {
    std::uint64_t id = 0;
    const void* owner = nullptr;
    Callback callback;
    CURLM* multi = nullptr;  // set once the transfer runs in it
    std::unique_ptr<CURL, EasyCleanup> easy;
    std::unique_ptr<curl_slist, HeaderListFree> headers;
    std::string postBody;  // curl reads it in place while sending
    std::string body;
    std::size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;
    bool finished = false;  // curl is done with it; its callback waits for poll()

    ~Request() {
        // Runs before the members are destroyed: the easy handle has to leave the multi handle
        // before it is cleaned up, and while the headers and post body it points to still exist.
        if (multi != nullptr) curl_multi_remove_handle(multi, easy.get());
    }

    static size_t receive(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<Request*>(user);
        size_t bytes = size * count;
        // The body never grows past the limit, so the subtraction cannot wrap, and no sum can
        // overflow. With a limit of 1000 and 900 bytes held, a chunk of 100 fits and one of 101
        // aborts.
        if (bytes > request->maxBodyBytes - request->body.size()) {
            request->bodyTooLarge = true;
            return 0;  // anything short of `bytes` aborts the transfer
        }
        request->body.append(data, bytes);
        return bytes;
    }
};

void HttpClient::MultiCleanup::operator()(void* multi) const { curl_multi_cleanup(multi); }

HttpClient::HttpClient(HttpLimits limits) : limits_(limits) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // May be null on failure; requests are then still accepted, and progress() marks them as
    // failed.
    multi_.reset(curl_multi_init());
}

HttpClient::~HttpClient() {
    // Transfers leave the multi handle before it goes.
    requests_.clear();
    // Done by hand because the member would otherwise be destroyed only after
    // curl_global_cleanup().
    multi_.reset();
    curl_global_cleanup();
}

void HttpClient::get(const std::string& url, const void* owner, Callback callback) {
    auto request = std::make_unique<Request>();
    request->owner = owner;
    request->callback = std::move(callback);
    request->easy.reset(curl_easy_init());
    // A null easy handle is passed on as it is; start() stores the request and the next poll()
    // reports the failure.
    if (request->easy) curl_easy_setopt(request->easy.get(), CURLOPT_HTTPGET, 1L);
    start(std::move(request), url);
}

void HttpClient::post(const std::string& url, std::string body, const void* owner,
                      Callback callback, std::string_view contentType) {
    auto request = std::make_unique<Request>();
    request->owner = owner;
    request->callback = std::move(callback);
    request->postBody = std::move(body);
    request->easy.reset(curl_easy_init());
    if (CURL* easy = request->easy.get()) {
        std::string contentTypeHeader = "Content-Type: " + std::string(contentType);
        curl_slist* headers = curl_slist_append(nullptr, contentTypeHeader.c_str());
        // Without this curl holds large bodies back waiting for "100 Continue".
        if (headers != nullptr) headers = curl_slist_append(headers, "Expect:");
        request->headers.reset(headers);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // With the size given, curl does not measure the body as a C string, so zero bytes in it
        // are sent too.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request->postBody.size()));
        // curl does not copy this data. A short string may keep its characters inside the Request
        // itself, one more reason why that must not move.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->postBody.data());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers.get());
    }
    start(std::move(request), url);
}

void HttpClient::start(std::unique_ptr<Request> request, const std::string& url) {
    // Ids are not reused, so an id left in finished_ by a cancelled request cannot match a newer
    // one.
    request->id = nextId_++;
    request->maxBodyBytes = limits_.maxBodyBytes;
    if (CURL* easy = request->easy.get()) {
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.maxRedirects);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(limits_.connectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.totalTimeout.count()));
        // Turns a reply away early when the server announces too large a size; receive() counts
        // the bytes for replies that announce none.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(limits_.maxBodyBytes));
        // Keeps curl from using signals, which would affect the whole process, for its timeouts.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quadrazo");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Request::receive);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
        // curl copies the path, so a later setCertificateFileFor() does not touch this transfer.
        if (auto file = certificateFiles_.find(request->owner); file != certificateFiles_.end())
            curl_easy_setopt(easy, CURLOPT_CAINFO, file->second.c_str());
        if (multi_ && curl_multi_add_handle(multi_.get(), easy) == CURLM_OK) {
            // Set only on success: a null `multi` is how progress() and waitForActivity()
            // recognise a request that never started.
            request->multi = multi_.get();
        }
    }
    // A request that could not start stays pending and fails in the next poll, so callers
    // always hear back from poll() and never from inside get() or post().
    requests_.emplace(request->id, std::move(request));
}

void HttpClient::progress() {
    for (const auto& [id, request] : requests_) {
        // The `finished` flag keeps repeated progress() calls before a poll() from queueing the
        // same failure twice.
        if (request->multi == nullptr && !request->finished) {
            request->finished = true;
            finished_.push_back({id, CURLE_FAILED_INIT});
        }
    }
    if (!multi_) return;
    int running = 0;
    curl_multi_perform(multi_.get(), &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Request* request = nullptr;
        // The pointer is still good: a cancelled request has left the multi handle in its
        // destructor, and its messages went with it.
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
        if (request == nullptr) continue;
        request->finished = true;
        finished_.push_back({request->id, message->data.result});
    }
}

// With three requests of which one has ended but not been polled, this gives 2 and pending() gives
// 3.
std::size_t HttpClient::inFlight() const {
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(),
                      [](const auto& entry) { return !entry.second->finished; }));
}

void HttpClient::poll() {
    progress();
    // Works on a list of its own, so that a callback calling progress() can add to finished_
    // without disturbing the loop.
    std::vector<Finished> finished = std::move(finished_);
    finished_.clear();

    // Looked up again one by one: an earlier callback may have cancelled a later request.
    for (const Finished& done : finished) {
        auto found = requests_.find(done.id);
        if (found == requests_.end()) continue;
        // Taken out of the map before its callback runs: pending() no longer counts it, and a
        // cancel() for the same owner inside the callback cannot destroy it.
        std::unique_ptr<Request> request = std::move(found->second);
        requests_.erase(found);

        HttpResponse response;
        auto result = static_cast<CURLcode>(done.result);
        // curl reports the abort from receive() as a write error; this puts the real cause in the
        // log.
        if (request->bodyTooLarge) result = CURLE_FILESIZE_EXCEEDED;
        if (request->easy) {
            curl_easy_getinfo(request->easy.get(), CURLINFO_RESPONSE_CODE, &response.status);
        }
        // A 404 that arrived whole does not succeed but keeps its body; a transfer that curl
        // failed gets an empty one, even if a status of 200 had come in.
        response.succeeded = result == CURLE_OK && response.status >= 200 && response.status < 300;
        if (result == CURLE_OK) {
            response.body = std::move(request->body);
        } else {
            char* url = nullptr;
            if (request->easy) curl_easy_getinfo(request->easy.get(), CURLINFO_EFFECTIVE_URL, &url);
            // The query may carry tokens; the log gets the address only.
            std::string_view shown = url != nullptr ? url : "?";
            // Without a '?' find() returns npos and the whole URL stays. The text belongs to the
            // easy handle, so it must be logged before request.reset().
            shown = shown.substr(0, shown.find('?'));
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "HttpClient::poll request to %.*s failed: %s",
                        static_cast<int>(shown.size()), shown.data(), curl_easy_strerror(result));
        }
        Callback callback = std::move(request->callback);
        // Frees the handle and its buffers first, so the callback runs with nothing of the old
        // transfer left.
        request.reset();
        if (callback) callback(response);
    }
}

void HttpClient::cancel(const void* owner) {
    // Erasing runs ~Request, which stops a running transfer. Ended requests not yet polled go too;
    // poll() then skips their ids.
    std::erase_if(requests_, [owner](const auto& entry) { return entry.second->owner == owner; });
}

void HttpClient::setCertificateFileFor(const void* owner, const std::string& file) {
    if (file.empty()) {
        certificateFiles_.erase(owner);
    } else {
        // Kept by owner address until an empty path removes it; cancel() leaves it in place.
        certificateFiles_[owner] = file;
    }
}

void HttpClient::waitForActivity(std::chrono::milliseconds maxWait) {
    if (!multi_ || requests_.empty()) return;
    for (const auto& entry : requests_) {
        if (entry.second->multi == nullptr) return;  // fails in the next poll, nothing to wait for
    }
    // Waits out maxWait even when curl has no sockets to watch, hence the early return for an
    // empty map. It moves no data itself; the next poll() or progress() does.
    curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(maxWait.count()), nullptr);
}

}  // namespace engine
