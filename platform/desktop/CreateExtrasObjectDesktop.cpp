/*
 * Builds the desktop bridge from the owner's settings and a version text that the build can
 * define.
 */
#include "platform/CreateExtrasObject.h"
#include "platform/Extras.h"
#include "platform/desktop/ExtrasImplDesktop.h"

#ifndef QUADRAZO_VERSION
#define QUADRAZO_VERSION "1.0.0"
#endif

std::unique_ptr<ExtrasImpl> createExtrasObject(Extras* owner) {
    return std::make_unique<ExtrasImplDesktop>(owner, owner->settings(), QUADRAZO_VERSION);
}
