/*
 * Builds an enabled menu and hands its ownership to the caller.
 */
#include "engine/ui/Menu.h"

namespace engine {

std::unique_ptr<Menu> Menu::create() { return std::make_unique<Menu>(); }

}  // namespace engine
