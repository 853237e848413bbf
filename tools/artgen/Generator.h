#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/artgen/Manifest.h"

namespace artgen {

// The file bytes of one asset, or nothing when it could not be made.
std::optional<std::string> produceBytes(const Asset& asset);

struct GenerateReport {
    int written = 0;
    std::vector<std::string> errors;  // one line per asset that failed
};

// Writes every asset of the manifest under `outDir`, making folders as needed. Each file is
// written whole to a temporary name first, so an interrupted run never leaves half a file.
GenerateReport generateContent(const std::filesystem::path& outDir);

}  // namespace artgen
