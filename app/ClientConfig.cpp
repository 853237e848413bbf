/*
 * Turns a text file into a ClientConfig or into an error that names the spot. loadClientConfig
 * checks the path and the size, reads the bytes and hands them to parseClientConfig, which walks
 * the lines and looks up each key in a table of setters. A setter checks the value and writes its
 * field, returning an empty string on success or the problem as text, which the parser prefixes
 * with file, line and key. The first error ends the parse, so a half-filled configuration is not
 * returned.
 */
#include "app/ClientConfig.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/core/PrintableText.h"
#include "engine/files/XdgFolders.h"

namespace {

// A configuration is a page of key = value lines; a file larger than this is not one.
constexpr std::uintmax_t kMostConfigBytes = 64 * 1024;

std::string quoted(std::string_view text) { return "'" + engine::printableText(text) + "'"; }

// Tab is blank; any other control byte (NUL included) has no place in a text setting.
bool hasControlBytes(std::string_view line) {
    for (const char c : line) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would pass as below
        // 0x20; the cast keeps such letters allowed.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return true;
    }
    return false;
}

// Stripping '\r' as well lets files with Windows line ends parse the same. The result is a view
// into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

using Setter = std::function<std::string(ClientConfig&, std::string_view)>;

// One factory serves the plain string fields: the captured member pointer picks the field when the
// parser calls the setter. Any value is accepted, and an empty one replaces the default.
Setter text(std::string ClientConfig::*field) {
    return [field](ClientConfig& c, std::string_view v) {
        c.*field = std::string(v);
        return std::string();
    };
}

Setter fixedLength(std::string ClientConfig::*field, size_t length) {
    return [field, length](ClientConfig& c, std::string_view v) {
        // An empty value is accepted and clears the field. The length is counted in bytes: a
        // 3-byte access_key is refused with "must be exactly 8 characters, found 3".
        if (!v.empty() && v.size() != length)
            return "must be exactly " + std::to_string(length) + " characters, found " +
                   std::to_string(v.size());
        c.*field = std::string(v);
        return std::string();
    };
}

// Built once, on the first lookup. std::less<> lets find() take a string_view without making a
// string of it.
const std::map<std::string, Setter, std::less<>>& setters() {
    static const std::map<std::string, Setter, std::less<>> table = {
        {"server_host", text(&ClientConfig::serverHost)},
        {"server_port",
         [](ClientConfig& c, std::string_view v) {
             int port = 0;
             auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
             // from_chars stops at the first character that is not part of the number, so the end
             // test is what refuses "80x"; ec covers an empty value and one too large for int.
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

engine::Result<ClientConfig> parseClientConfig(std::string_view text, const std::string& fileName) {
    ClientConfig config;
    bool internetCheckGiven = false;
    int lineNumber = 0;
    while (!text.empty()) {
        // A last line without a newline gives npos: substr then takes all the rest, and the
        // emptied text ends the loop.
        const auto newline = text.find('\n');
        const std::string_view raw = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // what an editor shows.
        ++lineNumber;

        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
        // Tested before the general control-byte check, which would also catch NUL but with a less
        // telling message.
        if (line.find('\0') != std::string_view::npos)
            return engine::fail(where + "contains a NUL byte (is this a text file?)");
        if (hasControlBytes(line))
            return engine::fail(where + "contains control characters, found " + quoted(line));
        // Only the first '=' splits the line, so "a = b=c" has the key "a" and the value "b=c".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            return engine::fail(where + "expected 'key = value', found " + quoted(line));
        const std::string_view key = trim(line.substr(0, equals));
        const std::string_view value = trim(line.substr(equals + 1));
        const auto setter = setters().find(key);
        if (setter == setters().end()) return engine::fail(where + "unknown key " + quoted(key));
        // The setter writes into the shared config, so when a key is repeated the later line wins.
        if (std::string problem = setter->second(config, value); !problem.empty())
            return engine::fail(where + std::string(key) + " " + problem);
        // Only remembered here, because the host and port may still follow on later lines. An
        // empty value also counts as given.
        internetCheckGiven = internetCheckGiven || key == "internet_check_url";
    }
    // Without a site of its own the check asks the game server that the file names, so that
    // play on a network without the internet is not refused.
    if (!internetCheckGiven)
        config.internetCheckUrl =
            "http://" + config.serverHost + ":" + std::to_string(config.serverPort) + "/healthz";
    return config;
}

engine::Result<ClientConfig> loadClientConfig(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string name = engine::printableText(path, 4096);
    // The overloads taking ec report a failure through it instead of throwing, which keeps errors
    // in the returned Result.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return ClientConfig{};
    // A folder or a device (/dev/zero) would read as nothing or without end.
    if (!fs::is_regular_file(status))
        return engine::fail(
            name + ": not a regular file (the configuration is a text file of key = value lines)");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMostConfigBytes)
        return engine::fail(name + ": larger than 64 KiB, which no configuration is");
    std::ifstream in(path, std::ios::binary);
    if (!in) return engine::fail(name + ": cannot be read");
    // Read no more than the limit even if the file grows meanwhile.
    std::string contents(kMostConfigBytes + 1, '\0');
    // The request is one byte above the limit, so a file of allowed size always ends the read
    // early and sets the stream's fail state. That is why only bad() is tested and gcount() gives
    // the true length.
    in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (in.bad()) return engine::fail(name + ": cannot be read");
    contents.resize(static_cast<std::size_t>(in.gcount()));
    if (contents.size() > kMostConfigBytes)
        return engine::fail(name + ": larger than 64 KiB, which no configuration is");
    return parseClientConfig(contents, name);
}

std::string defaultClientConfigPath() { return engine::quadrazoConfigFolder() + "/client.conf"; }
