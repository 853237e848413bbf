#pragma once

#include <string>

#include "server/config/ConfigSection.h"
#include "server/config/SocialSettings.h"
#include "server/game/GameSettings.h"

namespace server {

// The "social" section: the Facebook verifier, notification boxes and photos. Relative file
// names are taken from `baseFolder` (the configuration file's).
void readSocial(ConfigSection section, SocialSettings& social, GameSettings& game,
                const std::string& baseFolder);

}  // namespace server
