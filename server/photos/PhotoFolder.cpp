/*
 * Keeps account photos as files and replaces them atomically. Both read() and write() pass the id
 * through isAccountId() before building a path, so a name with a slash or a dot never reaches the
 * file system. The object holds no lock: concurrent writers are kept apart by their temporary
 * names, and the last rename wins.
 */
#include "server/photos/PhotoFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace server {

bool PhotoFolder::isAccountId(const std::string& id) {
    if (id.size() != 24) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

engine::Result<void> PhotoFolder::prepare() const {
    std::error_code failure;
    std::filesystem::create_directories(folder_, failure);
    // A folder that already exists is not a failure.
    if (failure)
        return engine::fail("cannot make the photo folder " + folder_ + ": " + failure.message());
    return {};
}

std::optional<std::string> PhotoFolder::read(const std::string& id) const {
    if (!isAccountId(id)) return std::nullopt;
    std::ifstream file(std::filesystem::path(folder_) / (id + ".png"), std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return bytes.str();
}

engine::Result<void> PhotoFolder::write(const std::string& id, const std::string& png) const {
    if (!isAccountId(id)) return engine::fail("not an account id");
    const std::filesystem::path target = std::filesystem::path(folder_) / (id + ".png");
    std::random_device random;
    // The temporary file sits in the same folder because rename() replaces atomically only within
    // one file system.
    const std::filesystem::path temporary =
        std::filesystem::path(folder_) / (id + ".png." + std::to_string(random()) + ".tmp");
    // O_EXCL makes a name that is already taken an error instead of letting two writers share a
    // file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return engine::fail("cannot create " + temporary.string() + ": " + std::strerror(errno));
    std::size_t written = 0;
    while (written < png.size()) {
        // write() may take only part of the bytes, so the loop continues from the count so far.
        const ssize_t n = ::write(fd, png.data() + written, png.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool complete = written == png.size() && ::fsync(fd) == 0;
    // The text is built before close(), which may change errno.
    const std::string error =
        complete ? ""
                 : std::string("cannot write ") + temporary.string() + ": " + std::strerror(errno);
    ::close(fd);
    // The rename is tried only after a complete, synced write, so a short file never replaces the
    // old photo.
    if (!complete || std::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string why = complete ? std::string("cannot rename over ") + target.string() +
                                               ": " + std::strerror(errno)
                                         : error;
        ::unlink(temporary.c_str());
        return engine::fail(why);
    }
    // The rename itself lasts once the folder is synced.
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

}  // namespace server
