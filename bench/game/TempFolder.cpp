/*
 * Creates a uniquely named folder and deletes it on destruction, with an empty path_ standing for
 * "nothing was made".
 */
#include "TempFolder.h"

#include <stdlib.h>

#include <filesystem>

TempFolder::TempFolder(const std::string& prefix) {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the X characters in pattern itself, so pattern then holds the real name.
    if (!ec && ::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
