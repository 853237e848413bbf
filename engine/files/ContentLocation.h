#pragma once

#include <string>
#include <vector>

namespace engine {

// Where the game's generated content is looked for, best first, worked out from where the
// executable is so that no folder of the build machine is written into the program:
//   1. an installed prefix: <prefix>/bin/quadrazo reads <prefix>/share/quadrazo;
//   2. a build tree: the content folder of the nearest folder above the executable that holds
//      the tree's CMakeCache.txt.
// Only folders that exist are returned.
std::vector<std::string> contentFolders(const std::string& executablePath);

// The candidates, existing or not, in the same order (for messages naming what was searched).
std::vector<std::string> contentFolderCandidates(const std::string& executablePath);

// The running program's own path (empty when the system does not tell).
std::string runningExecutablePath();

}  // namespace engine
