#pragma once

#include <filesystem>

#include "engine/core/Result.h"

namespace artgen {

// Draws every picture of the manifest on one sheet with its name under it, for review.
engine::Result<void> writeContactSheet(const std::filesystem::path& file);

}  // namespace artgen
