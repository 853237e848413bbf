#include "platform/browser/ExtrasImplBrowser.h"

#include <emscripten.h>

#include "platform/NativeEvents.h"
#include "platform/desktop/AvatarPicture.h"

namespace {

// The one bridge that asked; a picture arriving after it went is dropped.
ExtrasImplBrowser* asking = nullptr;

}  // namespace

ExtrasImplBrowser::~ExtrasImplBrowser() {
    if (asking == this) asking = nullptr;
}

void ExtrasImplBrowser::openCamera() { askBrowser(true); }

void ExtrasImplBrowser::openGallery() { askBrowser(false); }

void ExtrasImplBrowser::askBrowser(bool camera) {
    asking = this;
    // The file input opens inside the tap's user activation; the picture comes back through
    // quadrazoPicturePicked once it is read.
    EM_ASM(
        {
            var input = document.createElement('input');
            input.type = 'file';
            input.accept = 'image/png,image/jpeg';
            if ($0) input.capture = 'user';
            input.onchange = function() {
                var file = input.files && input.files[0];
                if (!file) return Module.ccall('quadrazoPicturePicked', null, ['string'], ['']);
                file.arrayBuffer().then(function(buffer) {
                    var path = '/tmp/picked-picture';
                    FS.writeFile(path, new Uint8Array(buffer));
                    Module.ccall('quadrazoPicturePicked', null, ['string'], [path]);
                });
            };
            input.click();
        },
        camera ? 1 : 0);
}

void ExtrasImplBrowser::picturePicked(const std::string& path) {
    ExtrasImplBrowser* bridge = asking;
    asking = nullptr;
    if (bridge == nullptr) return;
    if (path.empty() ||
        !platform::AvatarPicture::store(path, platform::AvatarPicture::avatarFilePath())) {
        bridge->displayToastMessage(path.empty() ? kNoPictureToast : kUnreadablePicture);
        return;
    }
    // The avatar file is kept in the page's storage like the settings.
    EM_ASM({
        if (Module.saveSettings) Module.saveSettings();
    });
    platform::NativeEvents::post(platform::NativeEntry::SetUserAvatar);
}

extern "C" EMSCRIPTEN_KEEPALIVE void quadrazoPicturePicked(const char* path) {
    ExtrasImplBrowser::picturePicked(path != nullptr ? path : "");
}
