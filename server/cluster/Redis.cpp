/*
 * Keeps one blocking hiredis connection and hands each reply back as a Reply that owns its data.
 * connect and command lock mutex_ and call ensure, which makes or remakes context_ when needed. A
 * subscriber calls subscribe first and then nextMessage repeatedly; another thread ends that wait
 * with shutdown.
 */
#include "server/cluster/Redis.h"

#include <hiredis/hiredis.h>
#include <sys/socket.h>

namespace server::redis {

namespace {

// Recurses into arrays, so the result shares no memory with the reply and the caller can free it
// at once. A null reply keeps the default kind, failed.
Reply copy(const redisReply* reply) {
    Reply out;
    if (reply == nullptr) return out;
    switch (reply->type) {
        case REDIS_REPLY_NIL:
            out.kind = Reply::Kind::nil;
            break;
        case REDIS_REPLY_STRING:
            out.kind = Reply::Kind::text;
            // The length is passed because the bytes may include zeros, at which a plain C string
            // would end.
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_STATUS:
            out.kind = Reply::Kind::status;
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_ERROR:
            out.kind = Reply::Kind::error;
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_INTEGER:
            out.kind = Reply::Kind::integer;
            out.integer = reply->integer;
            break;
        case REDIS_REPLY_ARRAY:
            out.kind = Reply::Kind::array;
            for (std::size_t i = 0; i < reply->elements; ++i)
                out.elements.push_back(copy(reply->element[i]));
            break;
        default:
            out.kind = Reply::Kind::failed;
    }
    return out;
}

// Splits the time because tv_usec must stay below one million: 1500 ms becomes 1 second and
// 500,000 microseconds.
timeval toTimeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<long>(ms.count() / 1000);
    tv.tv_usec = static_cast<long>((ms.count() % 1000) * 1000);
    return tv;
}

}  // namespace

Connection::Connection(std::string host, unsigned short port, std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), timeout_(timeout) {}

Connection::~Connection() {
    if (context_) redisFree(context_);
}

engine::Result<void> Connection::connect() {
    std::lock_guard lock(mutex_);
    if (ensure()) return {};
    return engine::fail("cannot reach Redis at " + host_ + ":" + std::to_string(port_));
}

// The caller must hold mutex_. hiredis leaves err set once a context has failed, so such a context
// is freed and replaced, not reused.
bool Connection::ensure() {
    if (context_ && context_->err == 0) return true;
    if (context_) {
        redisFree(context_);
        context_ = nullptr;
    }
    context_ = redisConnectWithTimeout(host_.c_str(), port_, toTimeval(timeout_));
    // A context that failed to connect stays in context_ with err set; the next call frees it.
    if (context_ == nullptr || context_->err != 0) return false;
    redisSetTimeout(context_, toTimeval(timeout_));
    return true;
}

Reply Connection::command(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    std::lock_guard lock(mutex_);
    // One retry: a connection that dropped since the last command is made again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensure()) continue;
        auto* reply = static_cast<redisReply*>(
            redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        // Null means that the connection failed, so the second pass reconnects. An error reply
        // from Redis is not null and returns without a retry.
        if (reply != nullptr) {
            Reply out = copy(reply);
            freeReplyObject(reply);
            return out;
        }
    }
    return Reply{};
}

bool Connection::subscribe(const std::vector<std::string>& channels) {
    std::vector<std::string> arguments{"SUBSCRIBE"};
    arguments.insert(arguments.end(), channels.begin(), channels.end());
    // The first confirmation answers here; the others are read (and passed over) as messages.
    Reply reply = command(arguments);
    if (!reply.ok()) return false;
    // Locked only now: command takes the same mutex, which is not recursive.
    std::lock_guard lock(mutex_);
    // Messages may be far apart: the subscriber waits for them without a timeout.
    timeval none{};
    return redisSetTimeout(context_, none) == REDIS_OK;
}

std::optional<std::string> Connection::nextMessage() {
    for (;;) {
        void* raw = nullptr;
        {
            // Only the subscriber thread reads; the lock is not held while it waits, so that
            // shutdown() can reach the socket.
            redisContext* context = context_;
            if (context == nullptr || context->err != 0) return std::nullopt;
            if (redisGetReply(context, &raw) != REDIS_OK || raw == nullptr) return std::nullopt;
        }
        Reply reply = copy(static_cast<redisReply*>(raw));
        freeReplyObject(raw);
        // Subscription confirmations have three elements too, so the first one decides; a message
        // holds its kind, channel and payload in that order.
        if (reply.kind == Reply::Kind::array && reply.elements.size() == 3 &&
            reply.elements[0].text == "message")
            return reply.elements[2].text;
    }
}

void Connection::shutdown() {
    std::lock_guard lock(mutex_);
    // Ends the socket's traffic but leaves context_ allocated, since the waiting reader still uses
    // it.
    if (context_ && context_->fd >= 0) ::shutdown(context_->fd, SHUT_RDWR);
}

}  // namespace server::redis
