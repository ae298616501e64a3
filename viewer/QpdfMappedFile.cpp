/*
 * Maps a regular file into memory for the object's lifetime and throws std::system_error when that
 * fails.
 */
#include "QpdfMappedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

const char noBytes[1] = {0};

[[noreturn]] void failWith(int error) { throw std::system_error(error, std::generic_category()); }

}  // namespace

QpdfMappedFile::QpdfMappedFile(const char* path) : bytes(noBytes), length(0)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failWith(errno);
    struct stat status;
    int error = fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : S_ISREG(status.st_mode) ? 0 : EINVAL;
    if (error != 0) {
        close(fd);
        failWith(error);
    }
    length = static_cast<size_t>(status.st_size);
    if (length > 0) {
        // Private and read-only: nothing done to the document ever reaches the file.
        void* mapped = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
        // errno is saved before close, which may change it; the mapping stays valid without the
        // descriptor.
        error = errno;
        close(fd);
        if (mapped == MAP_FAILED)
            failWith(error);
        bytes = static_cast<const char*>(mapped);
    } else {
        close(fd);
    }
}

QpdfMappedFile::~QpdfMappedFile()
{
    // mmap refuses a length of zero, so for an empty file bytes still points at noBytes, which
    // must not be unmapped.
    if (length > 0)
        munmap(const_cast<char*>(bytes), length);
}
