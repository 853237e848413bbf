#include "app/ClientConfig.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

using Setter = std::function<std::string(ClientConfig&, std::string_view)>;

Setter text(std::string ClientConfig::*field) {
    return [field](ClientConfig& c, std::string_view v) {
        c.*field = std::string(v);
        return std::string();
    };
}

Setter fixedLength(std::string ClientConfig::*field, size_t length) {
    return [field, length](ClientConfig& c, std::string_view v) {
        if (!v.empty() && v.size() != length)
            return "must be exactly " + std::to_string(length) + " characters, found " +
                   std::to_string(v.size());
        c.*field = std::string(v);
        return std::string();
    };
}

const std::map<std::string, Setter, std::less<>>& setters() {
    static const std::map<std::string, Setter, std::less<>> table = {
        {"server_host", text(&ClientConfig::serverHost)},
        {"server_port",
         [](ClientConfig& c, std::string_view v) {
             int port = 0;
             auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
             if (ec != std::errc() || end != v.data() + v.size() || port < 1 || port > 65535)
                 return std::string("must be a port number from 1 to 65535");
             c.serverPort = port;
             return std::string();
         }},
        {"server_scheme",
         [](ClientConfig& c, std::string_view v) {
             if (v != "ws" && v != "wss") return std::string("must be ws or wss");
             c.serverScheme = std::string(v);
             return std::string();
         }},
        {"promotion_host", text(&ClientConfig::promotionHost)},
        {"internet_check_url", text(&ClientConfig::internetCheckUrl)},
        {"cipher_key", fixedLength(&ClientConfig::cipherKey, 16)},
        {"access_key", fixedLength(&ClientConfig::accessKey, 8)},
        {"certificate", text(&ClientConfig::certificate)},
        {"default_device_id", fixedLength(&ClientConfig::defaultDeviceId, 16)},
        {"guest_email", text(&ClientConfig::guestEmail)},
        {"facebook_email_domain", text(&ClientConfig::facebookEmailDomain)},
        {"facebook_dev_id", text(&ClientConfig::facebookDevId)},
        {"facebook_dev_name", text(&ClientConfig::facebookDevName)},
        {"facebook_dev_token", text(&ClientConfig::facebookDevToken)},
    };
    return table;
}

}  // namespace

ClientConfigResult parseClientConfig(std::string_view text, const std::string& fileName) {
    ClientConfig config;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view raw = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        ++lineNumber;

        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            return {std::nullopt, where + "expected 'key = value', found '" + std::string(line) + "'"};
        const std::string_view key = trim(line.substr(0, equals));
        const std::string_view value = trim(line.substr(equals + 1));
        const auto setter = setters().find(key);
        if (setter == setters().end())
            return {std::nullopt, where + "unknown key '" + std::string(key) + "'"};
        if (std::string problem = setter->second(config, value); !problem.empty())
            return {std::nullopt, where + std::string(key) + " " + problem};
    }
    return {config, {}};
}

ClientConfigResult loadClientConfig(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {ClientConfig{}, {}};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, path + ": cannot be read"};
    std::ostringstream contents;
    contents << in.rdbuf();
    return parseClientConfig(contents.str(), path);
}

std::string defaultClientConfigPath() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/quadrazo/client.conf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/quadrazo/client.conf";
    return "client.conf";
}
