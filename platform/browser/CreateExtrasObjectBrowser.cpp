/*
 * Gives each Extras a browser bridge, built from the owner's settings and the build's version.
 */
#include "platform/CreateExtrasObject.h"
#include "platform/Extras.h"
#include "platform/browser/ExtrasImplBrowser.h"

std::unique_ptr<ExtrasImpl> createExtrasObject(Extras* owner) {
    return std::make_unique<ExtrasImplBrowser>(owner, owner->settings(), QUADRAZO_VERSION);
}
