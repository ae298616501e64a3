#include "viewer/pdf/source/SourceFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace {

// Large enough that parsing objects costs few system calls, small beside a stream.
const size_t windowSize = 64 * 1024;
const size_t windowCount = 4;

[[noreturn]] void failWith(int error) { throw std::system_error(error, std::generic_category()); }

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool isEndOfLine(char byte) { return byte == '\r' || byte == '\n'; }

ReadFollower* readFollower = nullptr;

}  // namespace

void setReadFollower(ReadFollower* follower) { readFollower = follower; }

SourceFile::SourceFile(const char* path) : path(path)
{
    // Not blocking: opening a FIFO would wait for a writer.
    fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        failWith(errno);
    if (fstat(fd, &opened) != 0) {
        int error = errno;
        close(fd);
        failWith(error);
    }
    if (!S_ISREG(opened.st_mode)) {
        close(fd);
        throw SourceFileError("not a regular file");
    }
    size = opened.st_size;
    windows.resize(windowCount);
    for (Window& window : windows)
        window.bytes.resize(windowSize);
    blocksRead.resize(static_cast<size_t>((size + static_cast<qpdf_offset_t>(windowSize) - 1) /
                                          static_cast<qpdf_offset_t>(windowSize)));
}

SourceFile::~SourceFile() { close(fd); }

void SourceFile::requireUnchanged() const
{
    if (readError != 0)
        failWith(readError);
    struct stat now;
    struct stat named;
    // The change time too: a file rewritten in place with its size and
    // modification time set back still shows a change time of now.
    bool same = !cutShort && fstat(fd, &now) == 0 && now.st_size == opened.st_size &&
                sameTime(now.st_mtim, opened.st_mtim) && sameTime(now.st_ctim, opened.st_ctim) &&
                stat(path.c_str(), &named) == 0 &&
                named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
    if (!same)
        throw SourceFileChanged(path + " changed while it was being split");
}

void SourceFile::seek(qpdf_offset_t offset, int whence)
{
    qpdf_offset_t from = whence == SEEK_END ? size : whence == SEEK_CUR ? position : 0;
    if (offset < 0 && from < -offset)
        throw std::runtime_error(path + ": seek before the beginning of the file");
    position = from + offset;
}

size_t SourceFile::read(char* buffer, size_t length)
{
    last_offset = position;
    size_t done = copyAt(position, buffer, length);
    position += static_cast<qpdf_offset_t>(done);
    return done;
}

// Small reads go through the window, large ones straight into `buffer`.
size_t SourceFile::copyAt(qpdf_offset_t from, char* buffer, size_t length)
{
    if (from < 0 || from >= size)
        return 0;
    size_t wanted = static_cast<size_t>(std::min<qpdf_offset_t>(static_cast<qpdf_offset_t>(length), size - from));
    size_t done = 0;
    while (done < wanted) {
        qpdf_offset_t at = from + static_cast<qpdf_offset_t>(done);
        Window* held = windowHolding(at);
        if (held == nullptr && wanted - done >= windowSize) {
            readAt(buffer + done, wanted - done, at);
            break;
        }
        if (held == nullptr)
            held = &loadWindow(windowFor(at));
        size_t offset = static_cast<size_t>(at - held->start);
        size_t part = std::min(held->length - offset, wanted - done);
        std::memcpy(buffer + done, held->bytes.data() + offset, part);
        done += part;
    }
    return wanted;
}

size_t SourceFile::copyTo(qpdf_offset_t at, size_t length, int out)
{
    if (at < 0 || at > size || static_cast<qpdf_offset_t>(length) > size - at)
        return 0;
    markRead(at, length);
    size_t done = 0;
    while (done < length) {
        loff_t from = at + static_cast<qpdf_offset_t>(done);
        ssize_t got = copy_file_range(fd, &from, out, nullptr, length - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // A file cut short, or one the kernel cannot copy: the reads that
        // copy the rest tell a failure as they tell any other.
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void SourceFile::unreadCh(char)
{
    if (position > 0)
        --position;
}

// A window's bytes at a time: libqpdf asks this at every line of a
// cross-reference table.
qpdf_offset_t SourceFile::findAndSkipNextEOL()
{
    skipWhile(false);
    qpdf_offset_t endOfLine = position;
    skipWhile(true);
    return endOfLine;
}

// Past the bytes from `position` on that are ends of line, or that are not.
void SourceFile::skipWhile(bool endsOfLine)
{
    while (position < size) {
        Window& held = windowAt(position);
        const char* bytes = held.bytes.data();
        auto at = static_cast<size_t>(position - held.start);
        while (at < held.length && isEndOfLine(bytes[at]) == endsOfLine)
            ++at;
        position = held.start + static_cast<qpdf_offset_t>(at);
        if (at < held.length)
            return;
    }
}

bool SourceFile::byteAt(qpdf_offset_t at, char& byte)
{
    if (at >= size)
        return false;
    Window& held = windowAt(at);
    byte = held.bytes[static_cast<size_t>(at - held.start)];
    return true;
}

SourceFile::Window& SourceFile::windowAt(qpdf_offset_t at)
{
    Window* held = windowHolding(at);
    return held != nullptr ? *held : loadWindow(at);
}

// The one asked last first: libqpdf reads a few bytes at a time.
SourceFile::Window* SourceFile::windowHolding(qpdf_offset_t at)
{
    if (lastWindow == nullptr || !lastWindow->holds(at)) {
        auto found = std::find_if(windows.begin(), windows.end(), [at](const Window& window) { return window.holds(at); });
        if (found == windows.end())
            return nullptr;
        lastWindow = &*found;
    }
    lastWindow->used = ++reads;
    return lastWindow;
}

// Where a window that holds `at` starts: at `at`, or, for a read just before
// a window held, so that it ends where that one starts. The stored-bytes
// writer meets the objects of many pages in the reverse of their order in the
// file, and a window from each would read the file about once a page.
qpdf_offset_t SourceFile::windowFor(qpdf_offset_t at) const
{
    const auto length = static_cast<qpdf_offset_t>(windowSize);
    for (const Window& window : windows)
        if (window.length != 0 && at < window.start && window.start - at <= length)
            return std::max<qpdf_offset_t>(0, window.start - length);
    return at;
}

// Into the window read from longest ago.
SourceFile::Window& SourceFile::loadWindow(qpdf_offset_t at)
{
    Window& window = *std::min_element(windows.begin(), windows.end(),
                                       [](const Window& a, const Window& b) { return a.used < b.used; });
    window.length = 0;
    size_t length = static_cast<size_t>(std::min<qpdf_offset_t>(static_cast<qpdf_offset_t>(windowSize), size - at));
    readAt(window.bytes.data(), length, at);
    window.start = at;
    window.length = length;
    window.used = ++reads;
    lastWindow = &window;
    return window;
}

// libqpdf takes some failed reads for damage and goes on, so each failure is
// also remembered for requireUnchanged.
void SourceFile::readAt(char* buffer, size_t length, qpdf_offset_t at)
{
    markRead(at, length);
    while (length > 0) {
        ssize_t got = pread(fd, buffer, length, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            readError = errno;
            failWith(readError);
        }
        if (got == 0) {
            cutShort = true;
            throw SourceFileChanged(path + " changed while it was being split");
        }
        buffer += got;
        length -= static_cast<size_t>(got);
        at += got;
    }
}

// In blocks of a window's length: a bit each, even for a file of gigabytes.
void SourceFile::markRead(qpdf_offset_t at, size_t length)
{
    if (length == 0)
        return;
    const auto blockSize = static_cast<qpdf_offset_t>(windowSize);
    size_t before = blocksReadCount;
    auto last = static_cast<size_t>((at + static_cast<qpdf_offset_t>(length) - 1) / blockSize);
    for (auto block = static_cast<size_t>(at / blockSize); block <= last; ++block) {
        if (!blocksRead[block]) {
            blocksRead[block] = true;
            ++blocksReadCount;
        }
    }
    if (readFollower != nullptr && blocksReadCount != before)
        readFollower->readAdvanced(static_cast<double>(blocksReadCount) / static_cast<double>(blocksRead.size()));
}
