/*
 * Keeps one device id in a text file and hands the same one back on later starts. keptDeviceId()
 * reads first and accepts only a line that passes isId(); otherwise it makes a new id and returns
 * it only once writeId() has saved it. An empty string stands for "no id" between these functions.
 */
#include "platform/KeptDeviceId.h"

#include <cstdio>
#include <fstream>
#include <random>

namespace platform {
namespace {

constexpr std::size_t kIdLength = 16;

std::string freshId() {
    std::random_device source;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (std::size_t i = 0; i < kIdLength; ++i) id += "0123456789abcdef"[digit(source)];
    return id;
}

bool isId(const std::string& text) {
    if (text.size() != kIdLength) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string readId(const std::string& path) {
    std::ifstream in(path);
    std::string id;
    // getline drops the newline that writeId() adds, and a missing file leaves the text empty,
    // which isId() refuses by its length.
    std::getline(in, id);
    return isId(id) ? id : std::string();
}

// Written beside and renamed into place, so a copy killed halfway leaves the old file or none.
bool writeId(const std::string& path, const std::string& id) {
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << id << '\n';
        // A failed flush returns before the rename, so the file at `path` stays as it was.
        if (!out.flush()) return false;
    }
    return std::rename(partial.c_str(), path.c_str()) == 0;
}

}  // namespace

std::string keptDeviceId(const std::string& path) {
    std::string id = readId(path);
    if (!id.empty()) return id;
    id = freshId();
    return writeId(path, id) ? id : std::string();
}

}  // namespace platform
