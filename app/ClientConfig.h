#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

// What the game reads at start from its configuration file: where the servers are and the keys
// it shares with the game server. No key is written in the source; a missing file gives working
// local defaults for everything but the keys, which stay empty.
struct ClientConfig {
    std::string serverHost = "127.0.0.1";
    int serverPort = 25500;
    std::string serverScheme = "ws";  // "wss" speaks TLS to the game server (and https for photos)
    std::string promotionHost = "http://127.0.0.1:25500";
    std::string internetCheckUrl = "http://127.0.0.1:25500/healthz";
    std::string cipherKey;  // 16 bytes, shared with the game server
    std::string accessKey;  // 8 characters, sent at sign-up
    std::string certificate;
    std::string defaultDeviceId = "quadrazo-desktop";
    std::string guestEmail = "guest@quadrazo.invalid";
    std::string facebookEmailDomain = "@facebook.com";
    // Development identity of the desktop Facebook stand-in; empty means a cancelled login.
    std::string facebookDevId;
    std::string facebookDevName;
    std::string facebookDevToken;
};

// A missing file is not an error: it yields the defaults. The error names the file, the line
// and the problem.
engine::Result<ClientConfig> loadClientConfig(const std::string& path);

// `key = value` lines; blank lines and lines starting with '#' are skipped.
engine::Result<ClientConfig> parseClientConfig(std::string_view text, const std::string& fileName);

// The file the game reads when no --config is given.
std::string defaultClientConfigPath();
