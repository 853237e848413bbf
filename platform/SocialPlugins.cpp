#include "platform/SocialPlugins.h"

namespace social {

FacebookPlugin& facebook() {
    // Never destroyed: a host thread may still report while the process winds down.
    static FacebookPlugin* plugin = createFacebookPlugin().release();
    return *plugin;
}

PushPlugin& push() {
    static PushPlugin* plugin = createPushPlugin().release();
    return *plugin;
}

}  // namespace social
