#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace launcher::e2e {

struct Finished {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// A copy of the launcher and its local-server script in a temporary tree, with the real
// quadrazo-server and stand-ins for the rest: `cmake` only notes its arguments, the dependency
// script does nothing, and the "game" marks that it started and then sleeps without ever
// reaping a child, as the game does. The XDG folders point into the tree and the game's
// configuration names a free port on 127.0.0.1. Every process it started ends with it.
class LauncherTree {
  public:
    LauncherTree();
    ~LauncherTree();
    LauncherTree(const LauncherTree&) = delete;
    LauncherTree& operator=(const LauncherTree&) = delete;

    bool ready() const { return ready_; }
    const std::filesystem::path& root() const { return root_; }

    // `./quadrazo ARGS...` run to its end.
    Finished run(const std::vector<std::string>& args);
    // `./quadrazo ARGS...` left running; its output goes to output(pid).
    pid_t start(const std::vector<std::string>& args);
    std::string output(pid_t pid) const;
    // The exit code of a process that start() began, once it ends (bounded wait); -1 on time out.
    int waitFor(pid_t pid);

    // Whether the stand-in game has started (bounded wait).
    bool waitForGame();
    // The pid file's pid once it names a process listening on the port (bounded wait); 0 if not.
    pid_t waitForServer();
    std::filesystem::path pidFile() const;
    // Every line the stand-in cmake was called with.
    std::vector<std::string> cmakeCalls() const;

  private:
    std::filesystem::path root_;
    int port_ = 0;
    bool ready_ = false;
    std::vector<pid_t> started_;
};

// The parent of a process, from /proc; 0 when it is gone.
pid_t parentOf(pid_t pid);
bool isAlive(pid_t pid);

}  // namespace launcher::e2e
