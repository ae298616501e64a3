#include "FileReplacement.h"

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
        int error = errno;
        close(fd);
        unlink(path);
        errno = error;
    }
    return file;
}

int replacementRefusal(const char* path)
{
    struct stat entry;
    if (lstat(path, &entry) != 0)
        return 0;
    if (S_ISDIR(entry.st_mode))
        return EISDIR;
    return S_ISREG(entry.st_mode) && (entry.st_mode & 0222) == 0 ? EACCES : 0;
}

bool replaceFile(const char* from, const char* to)
{
    if (int refusal = replacementRefusal(to)) {
        errno = refusal;
        return false;
    }
    struct stat old;
    // Permission bits only: set-user-ID, set-group-ID and sticky stay the old file's.
    if (lstat(to, &old) == 0 && S_ISREG(old.st_mode) && chmod(from, old.st_mode & 0777) != 0)
        return false;
    return std::rename(from, to) == 0;
}
