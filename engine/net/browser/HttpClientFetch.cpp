// HttpClient in the browser: each request is one fetch of the page's own browser. The browser
// answers between frames; poll() hands the answers to their callbacks, as on the desktop.
#include <SDL_log.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/net/HttpClient.h"

namespace engine {

namespace {

struct FetchAnswer;

// Outlives its request when the request is cancelled before the browser answers: the answer
// then finds no request and only closes the fetch.
struct FetchSlot {
    FetchAnswer* answer = nullptr;
};

// What the browser answered, kept with the request until poll() hands it on.
struct FetchAnswer {
    bool done = false;
    bool ok = false;
    long status = 0;
    std::string body;
    bool tooLarge = false;
    std::size_t maxBodyBytes = 0;
    FetchSlot* slot = nullptr;  // while the browser has not answered
};

}  // namespace

struct HttpClient::Request {
    std::uint64_t id = 0;
    const void* owner = nullptr;
    Callback callback;
    std::string method = "GET";
    std::string postBody;
    std::string contentType;
    std::string url;
    FetchAnswer answer;
    bool finished = false;

    ~Request() {
        if (answer.slot != nullptr) answer.slot->answer = nullptr;
    }
};

namespace {

void settle(emscripten_fetch_t* fetch, bool transferred) {
    auto* slot = static_cast<FetchSlot*>(fetch->userData);
    if (FetchAnswer* answer = slot->answer) {
        answer->done = true;
        answer->status = fetch->status;
        if (transferred && fetch->numBytes > answer->maxBodyBytes) {
            answer->tooLarge = true;
        } else if (transferred || fetch->status != 0) {
            answer->body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
        answer->ok = transferred && !answer->tooLarge;
        answer->slot = nullptr;
    }
    delete slot;
    emscripten_fetch_close(fetch);
}

void succeeded(emscripten_fetch_t* fetch) { settle(fetch, true); }
// Error statuses land here too; their bodies are kept as on the desktop.
void failed(emscripten_fetch_t* fetch) { settle(fetch, fetch->status >= 400); }

}  // namespace

void HttpClient::MultiCleanup::operator()(void*) const {}

HttpClient::HttpClient(HttpLimits limits) : limits_(limits) {}

HttpClient::~HttpClient() { requests_.clear(); }

void HttpClient::get(const std::string& url, const void* owner, Callback callback) {
    auto request = std::make_unique<Request>();
    request->owner = owner;
    request->callback = std::move(callback);
    start(std::move(request), url);
}

void HttpClient::post(const std::string& url, std::string body, const void* owner,
                      Callback callback, std::string_view contentType) {
    auto request = std::make_unique<Request>();
    request->owner = owner;
    request->callback = std::move(callback);
    request->method = "POST";
    request->postBody = std::move(body);
    request->contentType = std::string(contentType);
    start(std::move(request), url);
}

void HttpClient::start(std::unique_ptr<Request> request, const std::string& url) {
    request->id = nextId_++;
    request->url = url;
    request->answer.maxBodyBytes = limits_.maxBodyBytes;
    const bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (http) {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, request->method.c_str(), sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(limits_.totalTimeout.count());
        attr.onsuccess = &succeeded;
        attr.onerror = &failed;
        // The fetch copies the headers and the body when it starts.
        const char* headers[] = {"Content-Type", request->contentType.c_str(), nullptr};
        if (request->method == "POST") {
            attr.requestHeaders = headers;
            attr.requestData = request->postBody.data();
            attr.requestDataSize = request->postBody.size();
        }
        request->answer.slot = new FetchSlot{&request->answer};
        attr.userData = request->answer.slot;
        emscripten_fetch(&attr, url.c_str());
    } else {
        // Fails in the next poll, like a request that could not start on the desktop.
        request->answer.done = true;
    }
    requests_.emplace(request->id, std::move(request));
}

void HttpClient::progress() {
    for (const auto& [id, request] : requests_) {
        if (request->answer.done && !request->finished) {
            request->finished = true;
            finished_.push_back({id, request->answer.ok ? 0 : 1});
        }
    }
}

std::size_t HttpClient::inFlight() const {
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(),
                      [](const auto& entry) { return !entry.second->finished; }));
}

void HttpClient::poll() {
    progress();
    std::vector<Finished> finished = std::move(finished_);
    finished_.clear();
    for (const Finished& done : finished) {
        auto found = requests_.find(done.id);
        if (found == requests_.end()) continue;
        std::unique_ptr<Request> request = std::move(found->second);
        requests_.erase(found);

        HttpResponse response;
        response.status = request->answer.status;
        response.succeeded = done.result == 0 && response.status >= 200 && response.status < 300;
        if (done.result == 0) {
            response.body = std::move(request->answer.body);
        } else {
            std::string_view shown = request->url;
            shown = shown.substr(0, shown.find('?'));
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "HttpClient::poll request to %.*s failed%s",
                        static_cast<int>(shown.size()), shown.data(),
                        request->answer.tooLarge ? ": body too large" : "");
        }
        Callback callback = std::move(request->callback);
        request.reset();
        if (callback) callback(response);
    }
}

void HttpClient::cancel(const void* owner) {
    std::erase_if(requests_, [owner](const auto& entry) { return entry.second->owner == owner; });
}

// The browser checks certificates against its own store; a file of ours has no say there.
void HttpClient::setCertificateFileFor(const void* owner, const std::string& file) {
    if (file.empty()) {
        certificateFiles_.erase(owner);
    } else {
        certificateFiles_[owner] = file;
    }
}

// The page cannot block: answers arrive between frames.
void HttpClient::waitForActivity(std::chrono::milliseconds) {}

}  // namespace engine
