/*
 * Runs a program through posix_spawn, waits for it, and reports its exit code, wall time and peak
 * memory. Failures to start or to wait come back as error text; a child that exits with a failing
 * code is still a successful run here.
 */
#include "ChildRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

engine::Result<ChildRun> runChild(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& stderrFile) {
    ChildRun run;
    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `owned`, which is complete by now and must stay
    // unchanged until the spawn has read them. The null pushed next ends the list.
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, so the message below is made
    // from `spawned`. It takes the path as given, without searching PATH.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return engine::fail("cannot start " + program + ": " + std::strerror(spawned));

    // wait4 rather than waitpid: its usage is this child's alone, where RUSAGE_CHILDREN keeps
    // the highest peak of every child so far.
    int status = 0;
    rusage usage{};
    pid_t waited = 0;
    // A signal handled in this process can interrupt the wait; the child is still running then, so
    // wait again.
    do {
        waited = ::wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (waited != pid)
        return engine::fail(std::string("cannot wait for ") + program + ": " +
                            std::strerror(errno));
    run.maxRssKiB = usage.ru_maxrss;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}
