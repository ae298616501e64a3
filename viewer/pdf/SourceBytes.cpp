/*
 * Reads a regular file whole into a buffer sized from its status. The constructor opens the file,
 * checks its kind, sizes the buffer and then fills it; a file whose length no longer matches that
 * size is refused.
 */
#include "SourceBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void failWith(int error) { throw std::system_error(error, std::generic_category()); }

// Reads exactly the file's size; false when it ended early or went on.
bool readWhole(int fd, std::vector<char>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failWith(errno);
        if (got == 0)
            return false;
        done += static_cast<size_t>(got);
    }
    // One more byte is asked for to notice growth: a file of 10 bytes at fstat that now has 11
    // gives 1 here, not 0.
    char more;
    return read(fd, &more, 1) == 0;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() { close(fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
};

}  // namespace

SourceBytes::SourceBytes(const char* path)
{
    // Not blocking: opening a FIFO would wait for a writer.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        failWith(errno);
    // Owns the descriptor from here on, so that each throw below, a failed resize included, still
    // closes it.
    Descriptor file(fd);
    struct stat status;
    if (fstat(fd, &status) != 0)
        failWith(errno);
    if (!S_ISREG(status.st_mode))
        throw SourceFileError("not a regular file");
    bytes.resize(static_cast<size_t>(status.st_size));
    if (!readWhole(fd, bytes))
        throw SourceFileError("the file changed while it was being read");
}
