/*
 * Opens a path, maps the regular file behind it and keeps address and length until the destructor
 * unmaps them; a failed step ends as a std::system_error carrying the error number.
 */
#include "MappedFile.h"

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

MappedFile::MappedFile(const char* path) : bytes(noBytes), length(0)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failWith(errno);
    int error = mapRegularFile(fd);
    // A mapping outlives its descriptor, so closing comes first on both paths: a constructor that
    // throws runs no destructor.
    close(fd);
    if (error != 0)
        failWith(error);
}

int MappedFile::mapRegularFile(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (!S_ISREG(status.st_mode))
        return EINVAL;
    // mmap refuses a length of zero; an empty file keeps noBytes and length 0, and the destructor
    // skips munmap.
    if (status.st_size == 0)
        return 0;
    // Private and read-only: nothing done to the document ever reaches the file.
    void* mapped = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
        return errno;
    bytes = static_cast<const char*>(mapped);
    length = static_cast<size_t>(status.st_size);
    return 0;
}

MappedFile::~MappedFile()
{
    if (length > 0)
        munmap(const_cast<char*>(bytes), length);
}
