#pragma once

#include <boost/asio/io_context.hpp>
#include <vector>

#include "server/game/GameClock.h"

namespace server {

// The running server's clock: std::chrono::steady_clock, timers on the io_context; or, when
// set from a thread that runs one of `nearby`, on that one, so that a room's turn clock stays
// on the room's thread.
class SteadyClock : public GameClock {
  public:
    explicit SteadyClock(boost::asio::io_context& io) : io_(io) {}

    // Before any timer is set.
    void setNearby(std::vector<boost::asio::io_context*> nearby) { nearby_ = std::move(nearby); }

    Millis now() const override;
    std::int64_t unixSeconds() const override;
    std::unique_ptr<Timer> after(Millis delay, std::function<void()> callback) override;

  private:
    boost::asio::io_context& io_;
    std::vector<boost::asio::io_context*> nearby_;
};

}  // namespace server
