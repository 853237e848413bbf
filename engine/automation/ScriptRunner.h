#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Automation;

// The outcome of a script: ok, or the first line that failed and why (what was expected and
// what was found).
struct ScriptResult {
    bool ok = true;
    int line = 0;
    std::string message;
};

// Runs automation scripts: one command a line, blank lines and lines starting with # skipped.
//   advance SECONDS | tap X Y | tap-node NAME | type TEXT | key back | key backspace
//   shot FILE.png | seed N | expect-visible NAME | expect-label NAME TEXT
// TEXT runs to the end of the line. The game adds its own commands.
class ScriptRunner {
  public:
    // Returns an error message on failure, nullopt on success.
    using Command = std::function<std::optional<std::string>(std::string_view args)>;

    explicit ScriptRunner(Automation& automation);

    // Replaces a built-in command of the same name.
    void addCommand(const std::string& name, Command command);

    ScriptResult run(const std::string& scriptPath);
    ScriptResult runText(std::string_view script);

  private:
    std::optional<std::string> execute(std::string_view name, std::string_view args);

    Automation& automation_;
    std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace engine
