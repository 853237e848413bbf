#pragma once

#include <optional>
#include <string>

#include "engine/core/Result.h"

namespace server {

// One PNG per account in a folder: "<id>.png". Writes go to a temporary file that is synced and
// then renamed over the old one, so a reader or a crash sees the old photo or the new one,
// never a mix.
class PhotoFolder {
  public:
    explicit PhotoFolder(std::string folder) : folder_(std::move(folder)) {}

    // Makes the folder.
    engine::Result<void> prepare() const;
    // nullopt when the account has no photo (or `id` is not an account id).
    std::optional<std::string> read(const std::string& id) const;
    // On failure the old photo is unchanged.
    engine::Result<void> write(const std::string& id, const std::string& png) const;

    // 24 lower-case hex characters: the only names ever turned into paths.
    static bool isAccountId(const std::string& id);

  private:
    std::string folder_;
};

}  // namespace server
