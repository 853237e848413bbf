/*
 * Asks for a picture by starting a dialog program and reading the path it prints through a pipe.
 * choose goes through the list from dialogs and hands each command to run, which blocks until that
 * program ends, so it belongs off the drawing thread. anyDialogPresent uses the same list but
 * starts nothing.
 */
#include "platform/desktop/PictureChooser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace platform {

std::vector<std::vector<std::string>> PictureChooser::dialogs() {
    // The first word is the program that is looked up on the PATH. A dialog added here must print
    // the path to standard output and end with status 0.
    return {{"zenity", "--file-selection", "--title=Choose a picture",
             "--file-filter=Pictures | *.png *.jpg *.jpeg *.bmp *.gif *.webp"},
            {"kdialog", "--getopenfilename", ".", "image/png image/jpeg image/bmp image/gif"}};
}

std::optional<std::string> PictureChooser::run(const std::vector<std::string>& command) {
    if (command.empty()) return std::nullopt;
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end; its copy of the read end is of no
    // use to it.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    // These pointers reach into `command`, which must stay unchanged until the spawn is done. The
    // list has to end with a null.
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end before it reads, or the read below would never see
    // the end of the output.
    close(out[1]);
    std::string printed;
    if (started == 0) {
        char buffer[512];
        ssize_t n = 0;
        // Reads to the end before waiting for the child: one that filled the pipe would otherwise
        // never finish.
        while ((n = read(out[0], buffer, sizeof buffer)) > 0)
            printed.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (started != 0) return std::nullopt;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    // Drops the newline after the path. Output without a newline is taken whole, since find then
    // gives npos.
    const std::string line = printed.substr(0, printed.find('\n'));
    if (line.empty()) return std::nullopt;
    return line;
}

bool PictureChooser::anyDialogPresent() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    const std::string folders = path;
    for (const auto& dialog : dialogs()) {
        std::size_t start = 0;
        while (start <= folders.size()) {
            // For "/usr/bin:/bin" the entries are 0 to 8 and 9 to 13. The last has no colon and
            // ends at the string's size; `start` then becomes 14 and the loop stops.
            const std::size_t end = std::min(folders.find(':', start), folders.size());
            // An empty entry is the current folder, which a file dialog never comes from.
            if (end > start) {
                const std::string program = folders.substr(start, end - start) + "/" + dialog[0];
                if (access(program.c_str(), X_OK) == 0) return true;
            }
            start = end + 1;
        }
    }
    return false;
}

std::optional<std::string> PictureChooser::choose() {
    for (const auto& dialog : dialogs())
        if (auto path = run(dialog)) return path;
    return std::nullopt;
}

}  // namespace platform
