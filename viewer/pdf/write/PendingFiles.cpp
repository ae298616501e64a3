#include "viewer/pdf/write/PendingFiles.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Storage that a signal handler may read: a slot's name is complete before
// the slot is marked used, and freed only after it is no longer. Room for
// every output of a run, each held until the run's end.
const int slotCount = 256;
char* names[slotCount];
volatile sig_atomic_t used[slotCount];

// Their default action leaves the program running, or they cannot be caught.
bool leavesProgramRunning(int signal)
{
    switch (signal) {
    case SIGCHLD:
    case SIGCONT:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGURG:
    case SIGWINCH:
    case SIGKILL:
        return true;
    default:
        return false;
    }
}

void removeAndEnd(int signal)
{
    removePendingFiles();
    // Ends as the signal would have ended it, so the caller sees which: the
    // signal is blocked here and comes again as the handler returns.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// The system sends a write past the size limit SIGXFSZ as from the program
// itself; the write then fails with EFBIG, which the save reports.
void removeAndEndUnlessSizeLimit(int signal, siginfo_t* info, void*)
{
    if (info->si_code == SI_USER && info->si_pid == getpid())
        return;
    removeAndEnd(signal);
}

bool atDefault(int signal)
{
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
           current.sa_handler == SIG_DFL;
}

sigset_t blockSignals()
{
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    return previous;
}

}  // namespace

void handleSaveSignals()
{
    struct sigaction action = {};
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (leavesProgramRunning(signal) || !atDefault(signal))
            continue;
        if (signal == SIGXFSZ) {
            action.sa_flags = SA_RESTART | SA_SIGINFO;
            action.sa_sigaction = removeAndEndUnlessSizeLimit;
        } else {
            action.sa_flags = SA_RESTART;
            action.sa_handler = removeAndEnd;
        }
        // The system's own real-time signals refuse a handler; they are not sent to us.
        sigaction(signal, &action, nullptr);
    }
}

int makePendingFile(char* pattern)
{
    int slot = 0;
    while (slot < slotCount && used[slot])
        ++slot;
    if (slot == slotCount) {
        errno = EMFILE;
        return -1;
    }
    std::free(names[slot]);
    names[slot] = strdup(pattern);
    if (names[slot] == nullptr)
        return -1;
    sigset_t previous = blockSignals();
    int fd = mkstemp(names[slot]);
    if (fd >= 0) {
        std::strcpy(pattern, names[slot]);
        used[slot] = 1;
    }
    int error = errno;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return fd;
}

void forgetPendingFile(const char* name)
{
    for (int slot = 0; slot < slotCount; ++slot) {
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
