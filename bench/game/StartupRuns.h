#pragma once

#include <string>
#include <vector>

#include "ChildRun.h"
#include "TempFolder.h"

// One way of launching the game for the start-up benchmarks.
struct Launch {
    std::string name;
    std::vector<std::string> args;  // before --data, --config and --script
    std::string script;
    bool freshData = false;  // a first launch: no settings yet
};

// Runs the game binary of this build in a work folder of its own: the scripts, a shared data
// folder, and the error output of the last run.
class StartupRuns {
  public:
    StartupRuns();

    bool ready() const { return !work_.path().empty(); }
    std::string file(const std::string& name) const;
    // Writes `text` to a file of the work folder and returns its path.
    std::string writeScript(const std::string& name, const std::string& text) const;
    // One run of the game with `launch`; a fresh data folder when asked, else the shared one.
    engine::Result<ChildRun> run(const Launch& launch, const std::string& scriptPath) const;
    // The first line the last run wrote to its error output.
    std::string firstErrorLine() const;

  private:
    TempFolder work_;
};
