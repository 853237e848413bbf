#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "engine/core/Result.h"

namespace loadgen {

struct Options {
    std::string host = "127.0.0.1";
    unsigned short port = 25500;
    std::string cipherKey;
    std::string accessKey;
    int tables = 100;  // tables playing matches
    int seats = 2;     // players per table, 2 to 4
    int idle = 0;      // further connections that only sign up
    std::string fee = "10";
    int turnMs = 60000;
    double moveGapMs = 200;  // think time before each move message
    int chatGapMs = 0;       // 0: no chat
    int threads = 1;
    int sources = 8;         // loopback source addresses 127.0.0.1 .. 127.0.0.N
    int connectRate = 2000;  // new connections a second
    int warmupSeconds = 3;
    int seconds = 10;
    int sampleSeconds = 0;  // 0: no memory samples during the run
    pid_t serverPid = 0;    // 0: no server figures
    bool quickAck = false;  // acknowledge every read at once (see Player)
};

// Reads --name value pairs; fails naming the option that is wrong.
engine::Result<Options> parseOptions(int argc, char** argv);
std::string usage();

}  // namespace loadgen
