/*
 * Reads the monotonic and wall clocks and runs one-shot callbacks on Asio timers. Setting a timer
 * starts the wait and returns a handle; destroying the handle cancels the wait, so the caller must
 * keep it. The handle and the pending wait share ownership of the timer.
 */
#include "server/game/SteadyClock.h"

#include <boost/asio/steady_timer.hpp>

namespace server {
namespace {

class SteadyTimer : public GameClock::Timer {
  public:
    explicit SteadyTimer(std::shared_ptr<boost::asio::steady_timer> timer)
        : timer_(std::move(timer)) {}
    ~SteadyTimer() override { cancel(); }
    void cancel() override { timer_->cancel(); }

  private:
    std::shared_ptr<boost::asio::steady_timer> timer_;
};

}  // namespace

GameClock::Millis SteadyClock::now() const {
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch());
}

std::int64_t SteadyClock::unixSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<GameClock::Timer> SteadyClock::after(Millis delay, std::function<void()> callback) {
    boost::asio::io_context* context = &io_;
    // The first context running on the calling thread wins; otherwise the timer goes on io_.
    for (boost::asio::io_context* candidate : nearby_) {
        if (candidate->get_executor().running_in_this_thread()) {
            context = candidate;
            break;
        }
    }
    auto timer = std::make_shared<boost::asio::steady_timer>(*context, delay);
    timer->async_wait([timer, callback = std::move(callback)](const boost::system::error_code& e) {
        // A cancelled wait completes with an error and is skipped. One that has already expired
        // and is queued still runs the callback.
        if (!e) callback();
    });
    return std::make_unique<SteadyTimer>(timer);
}

}  // namespace server
