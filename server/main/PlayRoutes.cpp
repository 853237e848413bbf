#include "server/main/PlayRoutes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace server {
namespace {

constexpr std::string_view kPrefix = "/play/";

bool plainName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

HttpAnswer notFound() { return {404, "text/plain; charset=UTF-8", "not found", "no-store"}; }

}  // namespace

std::string PlayRoutes::contentTypeOf(const std::string& name) {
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
    const std::filesystem::path folder =
        std::filesystem::path(executablePath).parent_path().parent_path() / "share" / "quadrazo" /
        "play";
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / "index.html", ec) ? folder.string()
                                                                       : std::string();
}

std::string PlayRoutes::runningProgram() {
    std::error_code ec;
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
    if (folder_.empty() || !plainName(name)) return notFound();
    const std::filesystem::path file = std::filesystem::path(folder_) / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (name == "client.conf" && !clientConf_.empty())
            return HttpAnswer{200, contentTypeOf(name), clientConf_, "no-cache"};
        return notFound();
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    if (!in && !in.eof()) return notFound();
    return HttpAnswer{200, contentTypeOf(name), std::move(body).str(), "no-cache"};
}

}  // namespace server
