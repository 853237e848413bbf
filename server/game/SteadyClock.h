#pragma once

#include <boost/asio/io_context.hpp>

#include "server/game/GameClock.h"

namespace server {

// The running server's clock: std::chrono::steady_clock, timers on the io_context.
class SteadyClock : public GameClock {
  public:
    explicit SteadyClock(boost::asio::io_context& io) : io_(io) {}

    Millis now() const override;
    std::int64_t unixSeconds() const override;
    std::unique_ptr<Timer> after(Millis delay, std::function<void()> callback) override;

  private:
    boost::asio::io_context& io_;
};

}  // namespace server
