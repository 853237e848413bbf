/*
 * Serves the browser game's files from one folder over HTTP. A request's path is cut at the query,
 * reduced to a single file name and checked before the disk is touched. The file is then read
 * whole and sent, in its compressed form when a fresh copy exists and the client takes gzip.
 * Nothing is kept between requests, so replaced files show at the next load. Static helpers find
 * the folder of an installed game from the running program's path.
 */
#include "server/main/PlayRoutes.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace server {
namespace {

constexpr std::string_view kPrefix = "/play/";

// Slashes, backslashes and percent signs are refused, and the leading-dot test catches ".." and
// hidden files. What passes is one component, so joining it to the folder names an entry directly
// inside it.
bool plainName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

std::string lowerWithoutSpaces(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Whether Accept-Encoding takes gzip: "gzip", "x-gzip" or "*", unless weighted q=0.
bool acceptsGzip(std::string_view header) {
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        const std::string_view item = header.substr(0, comma);
        // The last item has no comma after it; the header then becomes empty and the loop ends.
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        const std::size_t semicolon = item.find(';');
        const std::string token = lowerWithoutSpaces(item.substr(0, semicolon));
        if (token != "gzip" && token != "x-gzip" && token != "*") continue;
        const std::string weight = semicolon == std::string_view::npos
                                       ? std::string()
                                       : lowerWithoutSpaces(item.substr(semicolon + 1));
        // Looks past "q=" for anything but zeros and dots. "q=0" and "q=0.000" have nothing else
        // and refuse; "q=0.5" has a 5 and is accepted, as is an item without a weight.
        const bool refused =
            weight.starts_with("q=0") && weight.find_first_not_of("0.", 2) == std::string::npos;
        if (!refused) return true;
    }
    return false;
}

// Binary mode keeps the bytes of .wasm and .png files as they are. A file that cannot be opened
// gives nullopt, while an empty one gives an empty string.
std::optional<std::string> readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream body;
    body << in.rdbuf();
    if (!in && !in.eof()) return std::nullopt;
    return std::move(body).str();
}

// The compressed copy beside a part (NAME.gz, made by the web build), only when it is at least
// as new as the part: a stale one would hand out an older game.
bool freshCompressedCopy(const std::filesystem::path& file, const std::filesystem::path& copy) {
    // The error_code overloads keep a file that vanishes between these calls from throwing; it
    // just counts as having no fresh copy.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(copy, ec)) return false;
    const auto partTime = std::filesystem::last_write_time(file, ec);
    if (ec) return false;
    const auto copyTime = std::filesystem::last_write_time(copy, ec);
    // Equal times count as fresh, since a build may write both files within one tick of the clock.
    return !ec && copyTime >= partTime;
}

HttpAnswer notFound() { return {404, "text/plain; charset=UTF-8", "not found", "no-store"}; }

}  // namespace

std::string PlayRoutes::contentTypeOf(const std::string& name) {
    // Only the last suffix counts and case matters: "game.js" is a script, "game.JS" falls through
    // to the plain byte type.
    const std::string extension = std::filesystem::path(name).extension().string();
    if (extension == ".html") return "text/html; charset=UTF-8";
    if (extension == ".js") return "text/javascript; charset=UTF-8";
    if (extension == ".wasm") return "application/wasm";
    if (extension == ".conf" || extension == ".txt") return "text/plain; charset=UTF-8";
    if (extension == ".png") return "image/png";
    return "application/octet-stream";
}

std::string PlayRoutes::installedFolder(const std::string& executablePath) {
    if (executablePath.empty()) return {};
    // Drops the program's name and then its folder: /opt/q/bin/quadrazo-server looks in
    // /opt/q/share/quadrazo/play.
    const std::filesystem::path folder =
        std::filesystem::path(executablePath).parent_path().parent_path() / "share" / "quadrazo" /
        "play";
    std::error_code ec;
    // The folder counts only when it holds index.html, so a missing or half-made install gives an
    // empty string.
    return std::filesystem::is_regular_file(folder / "index.html", ec) ? folder.string()
                                                                       : std::string();
}

std::string PlayRoutes::runningProgram() {
    std::error_code ec;
    // The link is Linux's own; where it cannot be read the result is empty, which
    // installedFolder() answers with empty again.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::optional<HttpAnswer> PlayRoutes::answer(const HttpAsk& ask) {
    std::string_view path = ask.target.substr(0, ask.target.find('?'));
    if (path == "/play") {
        // The page's parts are named relative to /play/.
        return HttpAnswer{200, "text/html; charset=UTF-8",
                          "<!doctype html><meta http-equiv=\"refresh\" content=\"0; url=/play/\">"
                          "<a href=\"/play/\">Quadrazo</a>\n",
                          "no-cache"};
    }
    if (!path.starts_with(kPrefix)) return std::nullopt;
    // Only GET: the transport sends an answer's body whatever the method was.
    if (ask.method != "GET")
        return HttpAnswer{405, "text/plain; charset=UTF-8", "method not allowed", "no-store"};
    std::string name(path.substr(kPrefix.size()));
    if (name.empty()) name = "index.html";
    // Without a folder this ends the request before the built-in client.conf is considered.
    if (folder_.empty() || !plainName(name)) return notFound();
    const std::filesystem::path file = std::filesystem::path(folder_) / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        // Reached only when the folder has no such file, so a client.conf placed there wins over
        // the built-in text.
        if (name == "client.conf" && !clientConf_.empty())
            return HttpAnswer{200, contentTypeOf(name), clientConf_, "no-cache"};
        return notFound();
    }
    // Where a compressed copy exists, caches keep the two forms apart by Accept-Encoding.
    const bool hasCopy = freshCompressedCopy(file, file.string() + ".gz");
    if (hasCopy && acceptsGzip(ask.acceptEncoding)) {
        // If the copy cannot be read after all, control falls through to the uncompressed file.
        if (std::optional<std::string> body = readWhole(file.string() + ".gz"))
            return HttpAnswer{200,    contentTypeOf(name), std::move(*body), "no-cache",
                              "gzip", "Accept-Encoding"};
    }
    std::optional<std::string> body = readWhole(file);
    if (!body) return notFound();
    HttpAnswer answer{200, contentTypeOf(name), std::move(*body), "no-cache"};
    // The plain form needs the header too, or a cache could hand it to clients that take gzip,
    // too.
    if (hasCopy) answer.vary = "Accept-Encoding";
    return answer;
}

}  // namespace server
