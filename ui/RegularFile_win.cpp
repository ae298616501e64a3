#include "ui/RegularFile.h"

#include <sys/stat.h>

std::FILE* openRegularFile(const char* path)
{
    // Devices (NUL, CON, COM1) and pipes open as files on Windows too.
    std::FILE* file = std::fopen(path, "rb");
    struct _stat status;
    if (file != nullptr && (_fstat(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)) {
        std::fclose(file);
        file = nullptr;
    }
    return file;
}
