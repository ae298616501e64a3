#include "host/PathConvention.h"

#include <cstring>

namespace {

// Windows accepts either slash between folders.
bool isWindowsSeparator(char c) { return c == '\\' || c == '/'; }

bool isPosixSeparator(char c) { return c == '/'; }

// "/C/dir/file" names the drive first: the leading slash goes, the first slash
// left becomes the drive's ":\", every later one a backslash.
bool windowsFromDeviceIndependent(char* text, std::size_t size)
{
    if (text == nullptr || *text == '\0')
        return true;
    const char* source = text[0] == '/' ? text + 1 : text;
    bool hasDrive = std::strchr(source, '/') != nullptr;
    std::size_t length = std::strlen(source) + (hasDrive ? 1 : 0);
    if (length >= size)
        return false;
    std::memmove(text, source, std::strlen(source) + 1);
    char* slash = std::strchr(text, '/');
    if (slash == nullptr)
        return true;
    std::memmove(slash + 1, slash, std::strlen(slash) + 1);
    slash[0] = ':';
    slash[1] = '\\';
    for (char* c = slash + 2; *c != '\0'; ++c) {
        if (*c == '/')
            *c = '\\';
    }
    return true;
}

// A device-independent path on Unix is already the platform's path.
bool posixFromDeviceIndependent(char*, std::size_t) { return true; }

}  // namespace

const PathConvention windowsPaths = {isWindowsSeparator, '\\', windowsFromDeviceIndependent, true};
const PathConvention posixPaths = {isPosixSeparator, '/', posixFromDeviceIndependent, false};
