#pragma once

#include "server/main/CommandLine.h"

namespace server {

// The whole life of quadrazo-server: configuration, storage, refunds of matches a previous
// run left open, the game and the transport, then serving until SIGTERM or SIGINT, when it
// stops accepting, tells the clients, lets the ledger flush and returns. The exit code: 0 after
// a clean stop or a good --check-config, 1 when the server could not start, 2 for bad
// arguments or configuration.
int runServer(const CommandLine& line);

}  // namespace server
