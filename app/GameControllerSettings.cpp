/*
 * Keeps typed settings in a store that holds only text. The setters format the value, and the
 * number and bool getters pass their default through the same formatter, so stored and default
 * values go through one reading path. The Facebook and language methods are fixed keys over the
 * string pair.
 */
#include <cstdio>
#include <cstdlib>

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/storage/SettingsStore.h"
#include "protocol/Base64.h"

namespace {

// setSoundEnabled builds this same text by hand, so a change of form must be made in both places.
std::string formatBool(const char* key, bool value) {
    return std::string(key) + (value ? "true" : "false");
}

std::string formatInt(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string formatDouble(double value) {
    // %lf writes large values out in full: up to 309 digits, a sign, a point, six decimals and the
    // NUL, 318 bytes in all. Six decimals are kept, so 0.1234567 is stored as 0.123457.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%lf", value);
    return buffer;
}

}  // namespace

engine::SettingsStore& GameController::store() { return engine::Director::instance().settings(); }

std::string GameController::getStringForKey(const char* key, const std::string& defaultValue) {
    return store().getString(key, defaultValue);
}

void GameController::setStringForKey(const char* key, const std::string& value) {
    store().setString(key, value);
}

bool GameController::getBoolForKey(const char* key, bool defaultValue) {
    // Compares the whole text, so a stored value in any other form, even a plain "true", reads as
    // false.
    return store().getString(key, formatBool(key, defaultValue)) == formatBool(key, true);
}

void GameController::setBoolForKey(const char* key, bool value) {
    store().setString(key, formatBool(key, value));
}

int GameController::getIntegerForKey(const char* key, int defaultValue) {
    const std::string text = store().getString(key, formatInt(defaultValue));
    // Text that does not start with a number gives 0, not the default.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

void GameController::setIntegerForKey(const char* key, int value) {
    store().setString(key, formatInt(value));
}

float GameController::getFloatForKey(const char* key, float defaultValue) {
    // Floats share the double formatter, so both kinds have the same text form in the store.
    const std::string text = store().getString(key, formatDouble(defaultValue));
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

void GameController::setFloatForKey(const char* key, float value) {
    store().setString(key, formatDouble(value));
}

double GameController::getDoubleForKey(const char* key, double defaultValue) {
    const std::string text = store().getString(key, formatDouble(defaultValue));
    return std::strtod(text.c_str(), nullptr);
}

void GameController::setDoubleForKey(const char* key, double value) {
    store().setString(key, formatDouble(value));
}

std::string GameController::getFacebookName() { return getStringForKey("facebookName", ""); }

std::string GameController::getFacebookID() { return getStringForKey("facebookID", ""); }

void GameController::setLanguageId(const std::string& id) { setStringForKey("languageId", id); }

std::string GameController::getLanguageId() { return getStringForKey("languageId", ""); }

std::string GameController::getBase64EncodeForFile(const std::string& path) {
    const auto bytes = engine::Director::instance().files().readAll(path);
    // A failed read and an empty file both give an empty string, so the caller cannot tell them
    // apart.
    if (!bytes || bytes->empty()) return "";
    return protocol::base64Encode(*bytes);
}
