/*
 * Turns script text into calls on Automation and the director, through a table from command name
 * to function that the constructor fills and addCommand extends. run checks a file, reads it whole
 * and hands it to runText, which cuts it into lines, has execute look up each command and stops at
 * the first failure. A flag travels with the failure from the command up to exitCode, which tells
 * a line that cannot be run from an expectation that did not hold. What one line does to the
 * director stays in place for the lines after it.
 */
#include "engine/automation/ScriptRunner.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/automation/Automation.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/PrintableText.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// The result is a view into `text`, so it is valid only as long as the caller's buffer.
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
    // The number must fill the whole text: "12" passes, while "12s" leaves ptr short of the end
    // and an empty text sets ec. from_chars skips no leading blanks and takes no plus sign either.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Script text is echoed in messages, made safe for a terminal.
std::string quoted(std::string_view text) { return "'" + printableText(text) + "'"; }

// A finite number within [low, high]; from_chars also reads "inf" and "nan", which must not pass.
std::optional<double> parseWithin(std::string_view text, double low, double high) {
    const std::optional<double> value = parse<double>(text);
    // NaN compares false with both bounds, so the range tests alone would let it through.
    if (!value || !std::isfinite(*value) || *value < low || *value > high) return std::nullopt;
    return value;
}

}  // namespace

// The built-in commands capture the Automation by reference, so it must outlive this runner.
ScriptRunner::ScriptRunner(Automation& automation) : automation_(automation) {
    Automation& a = automation_;
    commands_["advance"] = [&a](std::string_view args) -> CommandResult {
        // Zero is accepted, but Director::advance returns at once on it: no step runs and a
        // pending scene stays pending.
        const auto seconds = parseWithin(args, 0, kMostSecondsPerAdvance);
        if (!seconds) {
            return badScript("advance: expected a number of seconds from 0 to 10000, found " +
                             quoted(args));
        }
        a.director().advance(*seconds);
        return {};
    };
    commands_["tap"] = [&a](std::string_view args) -> CommandResult {
        // Anything after the second number stays in yText: "10 20 30" gives "20 30", which the
        // parse rejects.
        const auto [xText, yText] = firstWord(args);
        // The limits follow the frame's shape. With a 720 x 1280 FixedWidth design and a 1080 x
        // 2400 frame the visible height is 720 * 2400 / 1080 = 1600, so a Y of 1500 is accepted.
        const Rect area = a.director().visibleRect();
        const auto x = parseWithin(xText, area.minX(), area.maxX());
        const auto y = parseWithin(yText, area.minY(), area.maxY());
        if (!x || !y) {
            char range[128];
            std::snprintf(range, sizeof range, "X from %g to %g and Y from %g to %g", area.minX(),
                          area.maxX(), area.minY(), area.maxY());
            return badScript("tap: expected X Y in design units, " + std::string(range) +
                             ", found " + quoted(args));
        }
        a.tap({static_cast<float>(*x), static_cast<float>(*y)});
        return {};
    };
    commands_["tap-node"] = [&a](std::string_view name) -> CommandResult {
        Node* node = a.findNode(name);
        if (node == nullptr) {
            return fail("tap-node: expected a visible, enabled node named " + quoted(name) +
                        ", found none");
        }
        // tapNode answers only true or false, so the reason for a refusal has to be fetched here,
        // before the tap.
        if (Result<void> reach = a.reachable(*node); !reach) {
            return fail("tap-node: expected a player could touch " + quoted(name) + ", but " +
                        reach.error());
        }
        a.tapNode(name);
        return {};
    };
    commands_["type"] = [&a](std::string_view text) -> CommandResult {
        if (a.type(std::string(text))) return {};
        // The line itself is well formed, so a missing focus counts as a failed expectation, not a
        // bad script.
        return fail("type: expected a text field with the focus, found none");
    };
    commands_["key"] = [&a](std::string_view key) -> CommandResult {
        if (key == "back") {
            a.pressBack();
        } else if (key == "backspace") {
            a.pressBackspace();
        } else if (key == "enter") {
            a.pressEnter();
        } else {
            return badScript("key: expected back, backspace or enter, found " + quoted(key));
        }
        return {};
    };
    commands_["shot"] = [&a](std::string_view file) -> CommandResult {
        if (file.empty()) return badScript("shot: expected a file name, found nothing");
        Renderer* renderer = a.director().renderer();
        // Without this test saveFrame would return false and a headless run would stop here with a
        // failed expectation.
        if (renderer == nullptr || dynamic_cast<NullRenderer*>(renderer) != nullptr) {
            // Headless runs keep no pixels; the same script still runs there.
            log::info("ScriptRunner shot %s skipped: no pixels in a headless run",
                      std::string(file).c_str());
            return {};
        }
        if (a.saveFrame(std::string(file))) return {};
        return fail("shot: expected to write " + quoted(file) + ", the frame could not be saved");
    };
    commands_["seed"] = [](std::string_view args) -> CommandResult {
        const auto seed = parse<long>(args);
        if (!seed) return badScript("seed: expected a whole number, found " + quoted(args));
        // Seeds the C library's drand48 family for the whole process; other random generators are
        // not affected.
        srand48(*seed);
        return {};
    };
    commands_["expect-visible"] = [&a](std::string_view name) -> CommandResult {
        const Node* node = a.findNode(name);
        if (node == nullptr) {
            return fail("expect-visible: expected a visible node named " + quoted(name) +
                        ", found none");
        }
        // findNode already passes over hidden nodes. This also fails a node that is transparent,
        // off the frame or covered by one that swallows touches.
        if (Result<void> reach = a.reachable(*node); !reach) {
            return fail("expect-visible: expected a player could see " + quoted(name) + ", but " +
                        reach.error());
        }
        return {};
    };
    commands_["expect-label"] = [&a](std::string_view args) -> CommandResult {
        // The name ends at the first blank, so "score 10 points" expects the label "score" to read
        // "10 points". A label whose name contains a blank cannot be checked this way.
        const auto [name, expected] = firstWord(args);
        if (name.empty()) return badScript("expect-label: expected NAME TEXT, found nothing");
        const std::optional<std::string> text = a.labelText(name);
        if (!text) {
            return fail("expect-label: expected a visible label named " + quoted(name) +
                        " reading " + quoted(expected) + ", found no such label");
        }
        // The match is exact, but the expected text has lost its outer blanks, so a label that
        // begins or ends with a space never matches.
        if (*text == expected) return {};
        return fail("expect-label: expected " + quoted(name) + " to read " + quoted(expected) +
                    ", found " + quoted(*text));
    };
}

// `command` must hold a callable, because execute calls it without a check. A name containing a
// blank can never be reached from a script, since runText ends the name at the first one.
void ScriptRunner::addCommand(const std::string& name, Command command) {
    commands_[name] = std::move(command);
}

int exitCode(const ScriptResult& result) {
    if (result) return 0;
    return result.error().badScript ? 2 : 1;
}

ScriptResult ScriptRunner::run(const std::string& scriptPath) {
    auto bad = [&scriptPath](const std::string& why) -> ScriptResult {
        return fail(
            ScriptFailure{0, "cannot run the script " + quoted(scriptPath) + ": " + why, true});
    };
    // A folder opens as a stream that reads nothing, which would pass as an empty script.
    struct stat info {};
    if (stat(scriptPath.c_str(), &info) != 0) return bad("no such file");
    if (!S_ISREG(info.st_mode)) return bad("not a regular file");
    // Tested before reading, so an oversized file is never loaded; exactly 4 MiB still passes.
    if (static_cast<std::uintmax_t>(info.st_size) > kMostScriptBytes)
        return bad("larger than 4 MiB, which no script is");
    std::ifstream file(scriptPath, std::ios::binary);
    if (!file) return bad("it cannot be read");
    std::ostringstream text;
    // An empty file sets failbit on `text` and leaves `file` without badbit, so it runs as a
    // script of no lines and succeeds.
    text << file.rdbuf();
    if (file.bad()) return bad("it cannot be read");
    return runText(text.str());
}

ScriptResult ScriptRunner::runText(std::string_view script) {
    int lineNumber = 0;
    while (!script.empty()) {
        const std::size_t end = script.find('\n');
        // With no newline left, `end` is npos and substr takes the rest, so a last line without a
        // line break still runs.
        std::string_view line = script.substr(0, end);
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
        // Counted before blank lines and comments are skipped, so the reported number matches the
        // line in the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') continue;
        // Arguments run to the end of the line, blanks at either end left out.
        const std::size_t blank = content.find_first_of(" \t");
        const std::string_view name = content.substr(0, blank);
        const std::string_view args =
            blank == std::string_view::npos ? std::string_view() : trimmed(content.substr(blank));
        if (CommandResult done = execute(name, args); !done) {
            CommandFailure failure = std::move(done).error();
            return fail(ScriptFailure{lineNumber, std::move(failure.message), failure.badScript});
        }
    }
    return {};
}

CommandResult ScriptRunner::execute(std::string_view name, std::string_view args) {
    // The map's transparent comparator lets find take the string_view without building a string.
    const auto command = commands_.find(name);
    if (command == commands_.end()) {
        return badScript("unknown command " + quoted(name) +
                         " (expected advance, tap, tap-node, type, key, shot, seed, "
                         "expect-visible, expect-label or a command the game added)");
    }
    // `args` points into the script text, so a command that keeps it after returning must copy it.
    return command->second(args);
}

}  // namespace engine
