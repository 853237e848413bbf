#pragma once

#include <memory>
#include <string>

#include "platform/desktop/ExtrasImplDesktop.h"

// The bridge in a browser page: the desktop's stand-ins, except that camera and gallery ask the
// browser for a picture through its file input (a phone offers its camera there too).
class ExtrasImplBrowser : public ExtrasImplDesktop {
  public:
    using ExtrasImplDesktop::ExtrasImplDesktop;
    ~ExtrasImplBrowser() override;

    void openCamera() override;
    void openGallery() override;

    // The page's answer: the picked file's path in the page's file system, empty when the
    // player chose nothing.
    static void picturePicked(const std::string& path);

  private:
    void askBrowser(bool camera);
};
