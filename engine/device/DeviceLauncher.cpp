// The desktop's way to a browser: xdg-open, collected once it has handed over.
#include <SDL_log.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/device/Device.h"

extern char** environ;

namespace engine {

bool Device::launch(const std::string& url, std::function<void()> onFailure) {
    // The URL is one argument of its own and no shell sees it.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Device::openUrl cannot run xdg-open: %s",
                    std::strerror(error));
        return false;
    }
    launchers_.push_back({pid, std::move(onFailure)});
    return true;
}

// xdg-open hands over to the browser and exits; collect it so no zombie is left. A non-zero exit
// means it found nothing to open the page with.
void Device::poll() {
    std::vector<std::function<void()>> failures;
    std::vector<Launcher> running;
    for (Launcher& launcher : launchers_) {
        int status = 0;
        pid_t result = waitpid(launcher.pid, &status, WNOHANG);
        if (result == 0 || (result < 0 && errno != ECHILD)) {
            running.push_back(std::move(launcher));
            continue;
        }
        const bool failed =
            result == launcher.pid && (!WIFEXITED(status) || WEXITSTATUS(status) != 0);
        if (failed && launcher.onFailure) failures.push_back(std::move(launcher.onFailure));
    }
    launchers_ = std::move(running);
    // After the list is settled, so that a report may open another page.
    for (auto& report : failures) report();
}

}  // namespace engine
