#include "FileReplacement.h"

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
        close(fd);
        unlink(path);
    }
    return file;
}

bool replaceFile(const char* from, const char* to)
{
    struct stat old;
    // Permission bits only: set-user-ID, set-group-ID and sticky stay the old file's.
    if (lstat(to, &old) == 0 && S_ISREG(old.st_mode)) {
        if ((old.st_mode & 0222) == 0 || chmod(from, old.st_mode & 0777) != 0)
            return false;
    }
    return std::rename(from, to) == 0;
}
