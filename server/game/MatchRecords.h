#pragma once

#include <string>

#include "server/game/ServiceCore.h"

namespace server {

// "GMR": the records of the last matches the asking account played, newest first.
void answerMatchRecords(ServiceCore& core, ConnectionId connection, const std::string& self,
                        const Request& request);

}  // namespace server
