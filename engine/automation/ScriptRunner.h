#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Result.h"

namespace engine {

class Automation;

// The first line of a script that failed and why (what was expected and what was found). A bad
// script (unreadable, an unknown command, an argument out of range) is told apart from an
// expectation that did not hold.
struct ScriptFailure {
    int line = 0;
    std::string message;
    bool badScript = false;
};
using ScriptResult = Result<void, ScriptFailure>;

// 0 ok, 1 a failed expectation, 2 a bad script.
int exitCode(const ScriptResult& result);

// Why a command failed. Built from a plain message it is a failed expectation; badScript marks
// a line that cannot be run at all.
struct CommandFailure {
    CommandFailure(std::string text, bool isBadScript = false)
        : message(std::move(text)), badScript(isBadScript) {}
    std::string message;
    bool badScript;
};
using CommandResult = Result<void, CommandFailure>;

// Runs automation scripts: one command a line, blank lines and lines starting with # skipped.
//   advance SECONDS | tap X Y | tap-node NAME | type TEXT | key back | key backspace | key enter
//   shot FILE.png | seed N | expect-visible NAME | expect-label NAME TEXT
// TEXT runs to the end of the line. SECONDS is a finite number from 0 to kMostSecondsPerAdvance;
// X Y are finite design coordinates inside the visible area. The game adds its own commands.
class ScriptRunner {
  public:
    // A command fails with fail("...") (a failed expectation) or badScript("...") for
    // arguments it cannot use.
    using Command = std::function<CommandResult(std::string_view args)>;

    static constexpr double kMostSecondsPerAdvance = 10'000;
    // A script is a text a person writes; anything larger is not one.
    static constexpr std::size_t kMostScriptBytes = 4 * 1024 * 1024;

    static Failure<CommandFailure> badScript(std::string message) {
        return fail(CommandFailure(std::move(message), true));
    }

    explicit ScriptRunner(Automation& automation);

    // Replaces a built-in command of the same name.
    void addCommand(const std::string& name, Command command);

    ScriptResult run(const std::string& scriptPath);
    ScriptResult runText(std::string_view script);

  private:
    CommandResult execute(std::string_view name, std::string_view args);

    Automation& automation_;
    std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace engine
