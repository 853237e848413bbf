#pragma once

#include <string>

#include "server/photos/PhotoRoutes.h"

namespace server {

// The photo counters in the Prometheus text format.
std::string photoMetrics(const PhotoCounters& counters);

}  // namespace server
