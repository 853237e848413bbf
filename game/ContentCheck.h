#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {
class Files;
}

// The content the game cannot start without is found through `files`; otherwise one line for
// the player naming what is missing and every folder that was searched (`searched`).
engine::Result<void> checkContent(const engine::Files& files,
                                  const std::vector<std::string>& required,
                                  const std::vector<std::string>& searched);
