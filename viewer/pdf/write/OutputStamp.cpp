/*
 * Writes a file's size, modification time and name as text into an extended attribute, and later
 * builds that text anew from the file to compare the two. Stamping must follow the last write,
 * which would change the time.
 */
#include "viewer/pdf/write/OutputStamp.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

const char stampName[] = "user.tobrinel.split";

std::string stampOf(const struct stat& status, const std::string& name)
{
    // For example "1200 1700000000.5 a.pdf", for 5 nanoseconds past the second.
    return std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec) + " " + name;
}

}  // namespace

void stampOutput(int fd, const std::string& name)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
        return;
    std::string stamp = stampOf(status, name);
    fsetxattr(fd, stampName, stamp.data(), stamp.size(), 0);
}

OutputMark outputMarkOf(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return OutputMark::changed;
    // A longer attribute makes the call fail with ERANGE, which counts as changed.
    char stamp[512];
    ssize_t length = lgetxattr(path.c_str(), stampName, stamp, sizeof stamp);
    if (length < 0)
        return errno == ENOTSUP ? OutputMark::unkept : OutputMark::changed;
    std::string name = std::filesystem::path(path).filename().string();
    return std::string(stamp, static_cast<size_t>(length)) == stampOf(status, name) ? OutputMark::asWritten
                                                                                     : OutputMark::changed;
}
