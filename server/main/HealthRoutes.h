#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "server/game/GameService.h"
#include "server/transport/HttpRoutes.h"
#include "server/transport/Transport.h"

namespace server {

// GET /healthz: "ok" while the server takes players, 503 "stopping" once it shuts down and 503
// "store failing" while the database cannot write.
// GET /metrics: the transport's and the game's counters as plain "name value" lines.
class HealthRoutes : public HttpRoutes {
  public:
    HealthRoutes(std::function<TransportStats()> transport, std::function<GameCounters()> game);

    void setStopping() { stopping_.store(true); }
    // Asked at every /healthz; set before the transport starts.
    void setStoreFailing(std::function<bool()> failing) { storeFailing_ = std::move(failing); }
    // More lines of the Prometheus text format for /metrics, each source ending in '\n'. Add
    // them before the transport starts.
    void addSource(std::function<std::string()> source) { sources_.push_back(std::move(source)); }
    std::optional<HttpAnswer> answer(const HttpAsk& ask) override;

  private:
    std::function<TransportStats()> transport_;
    std::function<GameCounters()> game_;
    std::atomic<bool> stopping_{false};
    std::function<bool()> storeFailing_;
    std::vector<std::function<std::string()>> sources_;
};

}  // namespace server
