#include "engine/automation/ScriptRunner.h"

#include <SDL_log.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/automation/Automation.h"
#include "engine/core/Director.h"
#include "engine/render/NullRenderer.h"

namespace engine {
namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Splits off the first word; the rest loses its leading blanks.
std::pair<std::string_view, std::string_view> firstWord(std::string_view text) {
    text = trimmed(text);
    const std::size_t blank = text.find_first_of(" \t");
    if (blank == std::string_view::npos) return {text, {}};
    return {text.substr(0, blank), trimmed(text.substr(blank))};
}

template <class Number>
std::optional<Number> parse(std::string_view text) {
    Number value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

ScriptRunner::ScriptRunner(Automation& automation) : automation_(automation) {
    Automation& a = automation_;
    commands_["advance"] = [&a](std::string_view args) -> std::optional<std::string> {
        const auto seconds = parse<double>(args);
        if (!seconds || *seconds < 0) {
            return "advance: expected a number of seconds, found " + quoted(args);
        }
        a.director().advance(*seconds);
        return std::nullopt;
    };
    commands_["tap"] = [&a](std::string_view args) -> std::optional<std::string> {
        const auto [xText, yText] = firstWord(args);
        const auto x = parse<float>(xText);
        const auto y = parse<float>(yText);
        if (!x || !y) return "tap: expected X Y in design units, found " + quoted(args);
        a.tap({*x, *y});
        return std::nullopt;
    };
    commands_["tap-node"] = [&a](std::string_view name) -> std::optional<std::string> {
        if (a.tapNode(name)) return std::nullopt;
        return "tap-node: expected a visible, enabled node named " + quoted(name) + ", found none";
    };
    commands_["type"] = [&a](std::string_view text) -> std::optional<std::string> {
        if (a.type(std::string(text))) return std::nullopt;
        return "type: expected a text field with the focus, found none";
    };
    commands_["key"] = [&a](std::string_view key) -> std::optional<std::string> {
        if (key == "back") {
            a.pressBack();
        } else if (key == "backspace") {
            a.pressBackspace();
        } else {
            return "key: expected back or backspace, found " + quoted(key);
        }
        return std::nullopt;
    };
    commands_["shot"] = [&a](std::string_view file) -> std::optional<std::string> {
        if (file.empty()) return "shot: expected a file name, found nothing";
        Renderer* renderer = a.director().renderer();
        if (renderer == nullptr || dynamic_cast<NullRenderer*>(renderer) != nullptr) {
            // Headless runs keep no pixels; the same script still runs there.
            SDL_Log("ScriptRunner shot %s skipped: no pixels in a headless run",
                    std::string(file).c_str());
            return std::nullopt;
        }
        if (a.saveFrame(std::string(file))) return std::nullopt;
        return "shot: expected to write " + quoted(file) + ", the frame could not be saved";
    };
    commands_["seed"] = [](std::string_view args) -> std::optional<std::string> {
        const auto seed = parse<long>(args);
        if (!seed) return "seed: expected a whole number, found " + quoted(args);
        srand48(*seed);
        return std::nullopt;
    };
    commands_["expect-visible"] = [&a](std::string_view name) -> std::optional<std::string> {
        if (a.findNode(name) != nullptr) return std::nullopt;
        return "expect-visible: expected a visible node named " + quoted(name) + ", found none";
    };
    commands_["expect-label"] = [&a](std::string_view args) -> std::optional<std::string> {
        const auto [name, expected] = firstWord(args);
        if (name.empty()) return "expect-label: expected NAME TEXT, found nothing";
        const std::optional<std::string> text = a.labelText(name);
        if (!text) {
            return "expect-label: expected a visible label named " + quoted(name) + " reading " +
                   quoted(expected) + ", found no such label";
        }
        if (*text == expected) return std::nullopt;
        return "expect-label: expected " + quoted(name) + " to read " + quoted(expected) +
               ", found " + quoted(*text);
    };
}

void ScriptRunner::addCommand(const std::string& name, Command command) {
    commands_[name] = std::move(command);
}

ScriptResult ScriptRunner::run(const std::string& scriptPath) {
    std::ifstream file(scriptPath, std::ios::binary);
    if (!file) return {false, 0, "cannot read the script " + quoted(scriptPath)};
    std::ostringstream text;
    text << file.rdbuf();
    return runText(text.str());
}

ScriptResult ScriptRunner::runText(std::string_view script) {
    int lineNumber = 0;
    while (!script.empty()) {
        const std::size_t end = script.find('\n');
        std::string_view line = script.substr(0, end);
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') continue;
        // Arguments run to the end of the line, blanks at either end left out.
        const std::size_t blank = content.find_first_of(" \t");
        const std::string_view name = content.substr(0, blank);
        const std::string_view args =
            blank == std::string_view::npos ? std::string_view() : trimmed(content.substr(blank));
        if (std::optional<std::string> failure = execute(name, args)) {
            return {false, lineNumber, *failure};
        }
    }
    return {};
}

std::optional<std::string> ScriptRunner::execute(std::string_view name, std::string_view args) {
    const auto command = commands_.find(name);
    if (command == commands_.end()) {
        return "unknown command " + quoted(name) +
               " (expected advance, tap, tap-node, type, "
               "key, shot, seed, expect-visible, expect-label or a command the game added)";
    }
    return command->second(args);
}

}  // namespace engine
