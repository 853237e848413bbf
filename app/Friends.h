#pragma once

#include <memory>
#include <string>

namespace engine {
class Texture;
}

// A Facebook friend offered for invitations.
struct Friends {
    std::string pushId;
    std::string name;
    std::string userId;
    std::shared_ptr<engine::Texture> photo;  // null until the download arrives
};
