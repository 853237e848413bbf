#pragma once

#include <string>

#include "engine/app/RunMode.h"

// Runs a script file with the engine's commands plus the game's own expectations
// (expect-scene, expect-state). Returns the process exit code: 0, or 1 at the first failure.
int runScript(const std::string& file, engine::RunMode mode);
