#include "engine/device/Device.h"

#include <SDL_log.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

extern char** environ;

namespace engine {
namespace {

constexpr const char* kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// "fr_FR.UTF-8", "de@euro", "pt-BR" and "fr:en" (LANGUAGE's list) all start with the language.
std::string languageOf(std::string_view value) {
    std::string_view code = value.substr(0, value.find_first_of("_.@-:"));
    if (code.size() != 2 || !isLetter(code[0]) || !isLetter(code[1])) return "en";
    return {static_cast<char>(std::tolower(static_cast<unsigned char>(code[0]))),
            static_cast<char>(std::tolower(static_cast<unsigned char>(code[1])))};
}

bool hasWebScheme(const std::string& url) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (url.size() > scheme.size() &&
            std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            })) {
            return true;
        }
    }
    return false;
}

}  // namespace

Device::~Device() {
    // Nobody is left to tell; only collect what has finished.
    for (Launcher& launcher : launchers_) launcher.onFailure = nullptr;
    poll();
}

std::string Device::languageCode() const {
    for (const char* name : kLanguageVariables) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return languageOf(value);
    }
    return "en";
}

bool Device::openUrl(const std::string& url, std::function<void()> onFailure) {
    poll();
    if (!hasWebScheme(url)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "Device::openUrl refuses %s: only http and https are opened", url.c_str());
        return false;
    }
    openedUrls_.push_back(url);
    if (!launchBrowser_) return false;
    // The URL is one argument of its own and no shell sees it.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Device::openUrl cannot run xdg-open: %s",
                    std::strerror(error));
        return false;
    }
    launchers_.push_back({pid, std::move(onFailure)});
    return true;
}

// xdg-open hands over to the browser and exits; collect it so no zombie is left. A non-zero exit
// means it found nothing to open the page with.
void Device::poll() {
    std::vector<std::function<void()>> failures;
    std::vector<Launcher> running;
    for (Launcher& launcher : launchers_) {
        int status = 0;
        pid_t result = waitpid(launcher.pid, &status, WNOHANG);
        if (result == 0 || (result < 0 && errno != ECHILD)) {
            running.push_back(std::move(launcher));
            continue;
        }
        const bool failed =
            result == launcher.pid && (!WIFEXITED(status) || WEXITSTATUS(status) != 0);
        if (failed && launcher.onFailure) failures.push_back(std::move(launcher.onFailure));
    }
    launchers_ = std::move(running);
    // After the list is settled, so that a report may open another page.
    for (auto& report : failures) report();
}

}  // namespace engine
