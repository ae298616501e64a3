/*
 * Records the names of temporary files in fixed slots, so that a signal handler can unlink them
 * without allocating. A file takes a slot when it is made and gives it up when it is forgotten.
 */
#include "PendingFiles.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <unistd.h>

namespace {

// Plain storage that a signal handler may read: a slot's name is complete
// before it is marked used.
const int slotCount = 8;
char names[slotCount][PATH_MAX];
volatile sig_atomic_t used[slotCount];

const int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeAndEnd(int signal)
{
    removePendingFiles();
    // Ends as the signal would have ended it, so the caller sees which.
    std::signal(signal, SIG_DFL);
    // The signal is blocked while its own handler runs, so this one stays pending and ends the
    // program once the handler returns.
    raise(signal);
}

sigset_t blockHandledSignals()
{
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    for (int signal : handledSignals)
        sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    return previous;
}

}  // namespace

void handleSaveSignals()
{
    struct sigaction action = {};
    action.sa_handler = removeAndEnd;
    sigemptyset(&action.sa_mask);
    // Each handled signal blocks the others too, so that one removal is not interrupted by
    // another.
    for (int signal : handledSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : handledSignals)
        sigaction(signal, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

int makePendingFile(char* pattern)
{
    // The name and its closing NUL must fit a slot: PATH_MAX - 1 characters at most.
    if (std::strlen(pattern) >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // Blocked from the search for a slot until the name is recorded; otherwise a signal just after
    // mkstemp would leave a file that no slot names.
    sigset_t previous = blockHandledSignals();
    int slot = 0;
    while (slot < slotCount && used[slot])
        ++slot;
    int fd = -1;
    if (slot == slotCount) {
        errno = EMFILE;
    } else {
        fd = mkstemp(pattern);
        if (fd >= 0) {
            std::strcpy(names[slot], pattern);
            used[slot] = 1;
        }
    }
    // Kept across sigprocmask, which may set errno itself.
    int error = errno;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return fd;
}

void forgetPendingFile(const char* name)
{
    for (int slot = 0; slot < slotCount; ++slot) {
        // The name must be the one mkstemp wrote into the pattern, since that is what the slot
        // holds.
        if (used[slot] && std::strcmp(names[slot], name) == 0)
            used[slot] = 0;
    }
}

void removePendingFiles()
{
    for (int slot = 0; slot < slotCount; ++slot) {
        if (used[slot])
            unlink(names[slot]);
    }
}
