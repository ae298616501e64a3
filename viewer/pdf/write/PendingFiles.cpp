#include "viewer/pdf/write/PendingFiles.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <vector>
#include <string>
#include <unistd.h>

namespace {

// Storage that a signal handler may read: a slot's name is complete before
// the slot is marked used, and freed only after it is no longer. Room for
// every output of a run, each held until the run's end.
const int slotCount = 256;
char* names[slotCount];
int folders[slotCount];
volatile sig_atomic_t used[slotCount];

const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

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

std::string ownFileName(const std::string& name, const std::string& kind, const std::string& process)
{
    return "." + name + ".tobrinel-" + process + "-" + kind;
}

std::string ownFileName(const std::string& name, const std::string& kind)
{
    return ownFileName(name, kind, std::to_string(getpid()));
}

int makePendingFile(int folder, const std::string& name, std::string& made)
{
    int slot = 0;
    while (slot < slotCount && used[slot])
        ++slot;
    if (slot == slotCount) {
        errno = EMFILE;
        return -1;
    }
    static std::random_device seed;
    static std::mt19937 random(seed());
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::string kind;
        for (int i = 0; i < 6; ++i)
            kind += letters[random() % (sizeof letters - 1)];
        made = ownFileName(name, kind);
        std::free(names[slot]);
        names[slot] = strdup(made.c_str());
        if (names[slot] == nullptr)
            return -1;
        folders[slot] = folder;
        sigset_t previous = blockSignals();
        fd = openat(folder, made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            used[slot] = 1;
        int error = errno;
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        errno = error;
        if (fd < 0 && errno != EEXIST)
            return -1;
    }
    return fd;
}

void forgetPendingFile(int folder, const std::string& made)
{
    for (int slot = 0; slot < slotCount; ++slot) {
        if (used[slot] && folders[slot] == folder && made == names[slot])
            used[slot] = 0;
    }
}

namespace {

std::vector<std::string> unremoved;

}  // namespace

void removePendingFile(int folder, const std::string& made, const std::string& target)
{
    if (unlinkat(folder, made.c_str(), 0) != 0 && errno != ENOENT)
        unremoved.push_back((std::filesystem::path(target).parent_path() / made).string());
    forgetPendingFile(folder, made);
}

std::string takeUnremovedFiles()
{
    std::string text;
    for (const std::string& path : unremoved)
        text += (text.empty() ? "; left behind, as they could not be removed: " : ", ") + path;
    unremoved.clear();
    return text;
}

void deferEndingSignals(bool defer)
{
    static bool deferring;
    static sigset_t before;
    if (defer && !deferring)
        before = blockSignals();
    else if (!defer && deferring)
        sigprocmask(SIG_SETMASK, &before, nullptr);
    deferring = defer;
}

void removePendingFiles()
{
    for (int slot = 0; slot < slotCount; ++slot) {
        if (used[slot])
            unlinkat(folders[slot], names[slot], 0);
    }
}
