#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Scene;
}

namespace platform {

// The desktop's camera and gallery when no file dialog program is present: a panel over the
// scene with a field where the picture's path is typed. A path that cannot be a picture is
// refused with a message under the field and the panel stays; a good one closes it.
class PicturePathPrompt {
  public:
    static constexpr const char* kNodeName = "picturePathPrompt";
    static constexpr const char* kFieldName = "picturePathField";
    static constexpr const char* kMessageName = "picturePathMessage";
    static constexpr const char* kOkName = "picturePathOk";
    static constexpr const char* kCancelName = "picturePathCancel";
    static constexpr int kZOrder = 10001;  // over every panel, under the toast
    // What the server takes as one photo.
    static constexpr std::uintmax_t kMostBytes = 2 * 1024 * 1024;

    // `take` gets a path that passed the checks and answers the message to show when the
    // picture still cannot be used (empty: taken, the panel closes).
    using Take = std::function<std::string(const std::string& path)>;
    static engine::Node* show(engine::Scene& scene, Take take);

    // Why `path` cannot be a picture to upload: missing, not a regular file, too large or
    // neither PNG nor JPEG by its first bytes. Nothing when it may be.
    static std::optional<std::string> problemWith(const std::string& path);
};

}  // namespace platform
