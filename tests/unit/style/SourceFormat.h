#pragma once

#include <string>
#include <vector>

namespace quadrazo::test {

// The C++ sources of a tree, as paths relative to its root, sorted: the files git tracks (and
// that are still on disk), or, in a copy without .git, every source file under the root outside
// build folders, hidden folders and node_modules.
struct SourceList {
    std::vector<std::string> files;
    std::string error;  // empty when the list is complete
};
SourceList cppSourcesOf(const std::string& root);

// Runs `clang-format --dry-run --Werror` over the files (relative to root) with the style files
// found above them, and names the ones it would change.
struct FormatCheck {
    std::vector<std::string> unformatted;
    std::string error;  // empty when every file was checked
};
FormatCheck checkFormatting(const std::string& clangFormat, const std::string& root,
                            const std::vector<std::string>& files);

}  // namespace quadrazo::test
