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

Device::~Device() { reapFinishedLaunchers(); }

std::string Device::languageCode() const {
    for (const char* name : kLanguageVariables) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return languageOf(value);
    }
    return "en";
}

bool Device::openUrl(const std::string& url) {
    reapFinishedLaunchers();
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
    launchers_.push_back(pid);
    return true;
}

// xdg-open hands over to the browser and exits; collect it so no zombie is left.
void Device::reapFinishedLaunchers() {
    std::erase_if(launchers_, [](pid_t pid) {
        int status = 0;
        pid_t result = waitpid(pid, &status, WNOHANG);
        return result == pid || (result < 0 && errno == ECHILD);
    });
}

}  // namespace engine
