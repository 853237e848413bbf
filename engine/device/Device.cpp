/*
 * Reads a two-letter language code from the environment, and passes http and https links to a
 * browser launch after polling earlier launches, checking the scheme and recording the link.
 */
#include "engine/device/Device.h"

#include <SDL_log.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace engine {
namespace {

constexpr const char* kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// "fr_FR.UTF-8", "de@euro", "pt-BR" and "fr:en" (LANGUAGE's list) all start with the language.
std::string languageOf(std::string_view value) {
    std::string_view code = value.substr(0, value.find_first_of("_.@-:"));
    // "C.UTF-8" is cut to "C" and fails the length test, so it gives "en", as does a three-letter
    // code such as "fil".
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
        // The first non-empty variable decides alone: LC_ALL=C with LANGUAGE unset gives "en" even
        // when LANG is de_DE.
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
    // Recorded even when launching is off; that case returns false without calling onFailure.
    openedUrls_.push_back(url);
    if (!launchBrowser_) return false;
    return launch(url, std::move(onFailure));
}

}  // namespace engine
