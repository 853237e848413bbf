#include "server/transport/IoContexts.h"

#include <algorithm>
#include <string>
#include <thread>

#include "server/log/Log.h"

namespace server {

namespace asio = boost::asio;

// Lets the owner drop a context's pending handlers before any context is destroyed.
class IoContexts::Context : public asio::io_context {
  public:
    Context() : io_context(1) {}
    void dropPending() { shutdown(); }
};

namespace {

// One bad event (an allocation that failed, say) must not end the process for every player.
void runLogged(asio::io_context& io) {
    for (;;) {
        try {
            io.run();
            return;
        } catch (const std::exception& error) {
            logError("server", std::string("a handler threw: ") + error.what());
        } catch (...) {
            logError("server", "a handler threw");
        }
    }
}

}  // namespace

IoContexts::IoContexts(unsigned count) {
    for (unsigned i = 0; i < std::max(count, 1u); ++i) {
        contexts_.push_back(std::make_unique<Context>());
        work_.push_back(asio::make_work_guard(*contexts_.back()));
    }
}

IoContexts::~IoContexts() {
    work_.clear();
    // A handler left on one context may hold a socket or timer of another (a polling session
    // that upgraded on a connection of another context): every context lets go of its
    // handlers before the first is destroyed.
    for (const auto& context : contexts_) context->dropPending();
}

asio::io_context& IoContexts::main() { return *contexts_.front(); }

std::vector<asio::io_context*> IoContexts::all() const {
    std::vector<asio::io_context*> contexts;
    for (const auto& context : contexts_) contexts.push_back(context.get());
    return contexts;
}

void IoContexts::stop() {
    for (const auto& context : contexts_) context->stop();
}

void IoContexts::run() {
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < contexts_.size(); ++i)
        pool.emplace_back([context = contexts_[i].get()] { runLogged(*context); });
    runLogged(main());
    for (std::thread& thread : pool) thread.join();
}

}  // namespace server
