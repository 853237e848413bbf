#pragma once

#include <string>

namespace platform {

// What the bridge needs to know about its host, read from the client configuration by the app.
struct BridgeSettings {
    // The device id when the host has none to give.
    std::string defaultDeviceId = "quadrazo-desktop";

    // Desktop stand-ins for the host's store pages; opened in the browser.
    std::string appStoreUrl = "https://play.google.com/store/apps/details?id=org.quadrazo.game";
    std::string developerPageUrl = "https://play.google.com/store/apps/developer?id=Quadrazo";
    std::string facebookPageUrl = "https://www.facebook.com/quadrazo";
    std::string twitterPageUrl = "https://twitter.com/quadrazo";

    // Desktop: the picture the camera and the gallery hand back. Empty: there is none.
    std::string pictureFile;
};

}  // namespace platform
