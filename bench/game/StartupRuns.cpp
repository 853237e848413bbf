/*
 * Builds the command line of one game process and keeps the files around it in one temporary
 * folder. A script is written first and its path is then handed to the run. The error output goes
 * to the same file name for each run, so a caller who wants its first line must read it before
 * starting another.
 */
#include "StartupRuns.h"

#include <fstream>
#include <optional>

StartupRuns::StartupRuns() : work_("quadrazo-bench-startup") {}

std::string StartupRuns::file(const std::string& name) const { return work_.path() + "/" + name; }

std::string StartupRuns::writeScript(const std::string& name, const std::string& text) const {
    const std::string path = file(name);
    // The unnamed stream is closed at the end of this statement, so the text is on file before the
    // path is returned.
    std::ofstream(path) << text;
    return path;
}

engine::Result<ChildRun> StartupRuns::run(const Launch& launch,
                                          const std::string& scriptPath) const {
    // Declared outside the if because its destructor deletes the folder, which must last until
    // runChild has returned.
    std::optional<TempFolder> fresh;
    std::string data = file("data");
    if (launch.freshData) {
        fresh.emplace("quadrazo-bench-first");
        data = fresh->path();
    }
    std::vector<std::string> args = launch.args;
    // A configuration file that does not exist gives the built-in defaults, whatever the
    // machine's user has configured.
    args.insert(args.end(),
                {"--data", data, "--config", file("absent.conf"), "--script", scriptPath});
    return runChild(QUADRAZO_GAME_BINARY, args, file("stderr.txt"));
}

std::string StartupRuns::firstErrorLine() const {
    std::ifstream in(file("stderr.txt"));
    std::string line;
    std::getline(in, line);
    return line;
}
