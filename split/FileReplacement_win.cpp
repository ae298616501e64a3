#include "FileReplacement.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

std::FILE* createNewFile(const char* path)
{
    // CREATE_NEW underneath: fails on any existing name, a link included.
    int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        _close(fd);
        DeleteFileA(path);
    }
    return file;
}

bool replaceFile(const char* from, const char* to)
{
    DWORD attributes = GetFileAttributesA(to);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return false;
    // Unlike rename in the C runtime, this replaces an existing file.
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
