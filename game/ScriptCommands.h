#pragma once

#include <string>

#include "engine/app/RunMode.h"

// Runs a script file with the engine's commands plus the game's own expectations
// (expect-scene, expect-state). Returns the process exit code: 0, 1 at the first expectation
// that does not hold, 2 for a script that cannot run (unreadable, a bad command or argument).
int runScript(const std::string& file, engine::RunMode mode);
