// A page starts no programs: the desktop's helpers (the file dialog) find the start refused and
// take their own fallback, as on a desktop without them.
#include <errno.h>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
    return ENOSYS;
}
