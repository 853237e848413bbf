#pragma once

#include <string>

namespace server {

// The shared database of several nodes. `conninfo` is libpq's connection string (host, port,
// dbname, user; the password belongs in PGPASSFILE or PGPASSWORD, never in this file).
struct PostgresSettings {
    std::string conninfo;
    unsigned readers = 4;  // the read pool's connections, beside the one writer
    unsigned connectTimeoutSeconds = 10;
};

}  // namespace server
