/*
 * Opens the path without blocking, then checks the descriptor itself, so the file judged is the
 * one the caller reads.
 */
#include "viewer/command/options/OptionFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int openOptionFile(const std::string& path, std::string& why)
{
    // O_NONBLOCK: opening a FIFO would wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        return fd;
    // The second fstat sets errno afresh if it fails; a folder comes this far because it opens
    // read-only.
    why = fstat(fd, &status) != 0 ? std::strerror(errno)
          : S_ISDIR(status.st_mode) ? std::strerror(EISDIR)
                                    : "not a regular file";
    close(fd);
    return -1;
}
