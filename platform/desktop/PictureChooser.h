#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The desktop's camera and gallery: a file dialog of the desktop (zenity, else kdialog) asks
// for a picture. Programs are started directly, never through a shell, so a chosen path is
// only ever read back, not run.
class PictureChooser {
  public:
    // The dialogs tried in order, each as a program and its arguments.
    static std::vector<std::vector<std::string>> dialogs();
    // Runs one dialog and returns the first line it prints when it ends with status 0; nothing
    // when it cannot start, is cancelled or prints nothing.
    static std::optional<std::string> run(const std::vector<std::string>& command);
    // Whether one of the dialog programs is on the PATH.
    static bool anyDialogPresent();
    // The first dialog that answers with a path.
    static std::optional<std::string> choose();
};

}  // namespace platform
