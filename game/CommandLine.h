#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/RunMode.h"
#include "engine/core/Result.h"

struct CommandLine {
    engine::RunMode mode = engine::RunMode::Window;
    std::optional<int> startScene;
    std::optional<std::array<std::string, 4>> seats;  // "self" or "ai" per seat
    std::string dataDir;
    std::string configFile;
    std::string scriptFile;
    int frameWidth = 720;
    int frameHeight = 1280;
    bool help = false;
};

engine::Result<CommandLine> parseCommandLine(const std::vector<std::string>& args);

// What the named paths must be before anything starts: --data a folder (or not there yet; it is
// then made), --script a regular file.
engine::Result<void> checkCommandLinePaths(const CommandLine& options);

extern const char* const kUsage;
