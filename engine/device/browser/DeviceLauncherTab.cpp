// A page's way to a browser: a new tab, opened within the tap that asked for it.
#include <emscripten.h>

#include "engine/device/Device.h"

namespace engine {

bool Device::launch(const std::string& url, std::function<void()>) {
    // Without noopener's feature the answer tells a blocked pop-up apart; the opener link is
    // cut by hand instead, so the store's page never reaches back into the game's.
    const int opened = EM_ASM_INT(
        {
            var tab = window.open(UTF8ToString($0), '_blank');
            if (!tab) return 0;
            try {
                tab.opener = null;
            } catch (e) {
            }
            return 1;
        },
        url.c_str());
    return opened != 0;
}

// Nothing runs on after the tab is asked for.
void Device::poll() {}

}  // namespace engine
