#include "split/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* createNewFile(const char* path)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        // close and unlink may change errno, so fdopen's reason is saved across them.
        int error = errno;
        close(fd);
        unlink(path);
        errno = error;
    }
    return file;
}

namespace {

int refusalOf(const struct stat& entry)
{
    if (S_ISDIR(entry.st_mode))
        return EISDIR;
    // Any one write bit is enough: mode 0444 gives EACCES, 0464 gives 0.
    return S_ISREG(entry.st_mode) && (entry.st_mode & 0222) == 0 ? EACCES : 0;
}

}  // namespace

int replacementRefusal(const char* path)
{
    struct stat entry;
    // An lstat failure of any kind counts as no refusal.
    return lstat(path, &entry) == 0 ? refusalOf(entry) : 0;
}

bool replaceFile(const char* from, const char* to)
{
    struct stat old;
    if (lstat(to, &old) == 0) {
        if (int refusal = refusalOf(old)) {
            errno = refusal;
            return false;
        }
        // Permission bits only: set-user-ID, set-group-ID and sticky stay the
        // old file's; and only from a file of the running user's own, as one
        // planted by another user must not decide who may change ours.
        if (S_ISREG(old.st_mode) && old.st_uid == geteuid() && chmod(from, old.st_mode & 0777) != 0)
            return false;
    }
    return std::rename(from, to) == 0;
}
