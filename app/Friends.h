#pragma once

#include <string>

// A Facebook friend offered for invitations.
struct Friends {
    std::string pushId;
    std::string name;
    std::string userId;
};
