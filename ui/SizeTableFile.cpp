#include "ui/SizeTableFile.h"

#include "host/HostTables.h"
#include "ui/RegularFile.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

char sizeTablePath[pathSize];
SizeTableReading sizeTableReading;

bool readSizeTable(const char* path, SizeClassTable& table, SizeTableReading& reading)
{
    // An empty path, left by a path too long to build, opens nothing.
    std::FILE* file = path[0] != '\0' ? openRegularFile(path) : nullptr;
    if (file == nullptr)
        return false;
    readSizeLines(file, table, reading);
    std::fclose(file);
    return true;
}

int16_t readSizeTableFile()
{
    buildSizeTablePath(sizeTablePath);
    return readSizeTable(sizeTablePath, sizeClassTable, sizeTableReading) ? 1 : 0;
}

bool sizeTablePathFromCommandLine(const char* commandLine, const PathConvention& paths, char* path)
{
    // The program is the first word: inside quotes when it holds blanks.
    const char* word = commandLine;
    const char* wordEnd;
    if (*word == '"') {
        ++word;
        wordEnd = std::strchr(word, '"');
    } else {
        wordEnd = std::strchr(word, ' ');
    }
    if (wordEnd == nullptr)
        wordEnd = word + std::strlen(word);
    // Its folder ends at its last separator; a word without one stands for the folder.
    const char* folderEnd = wordEnd;
    // Looks at c[-1], so an empty word is not read at all. With a backslash as separator,
    // "C:\Viewer\app.exe" in quotes gives the folder C:\Viewer, without the separator.
    for (const char* c = wordEnd; c != word; --c) {
        if (paths.isSeparator(c[-1])) {
            folderEnd = c - 1;
            break;
        }
    }
    std::size_t folderLength = static_cast<std::size_t>(folderEnd - word);
    // The length is compared with pathSize before it is cast to int for the precision of %.*s, so
    // a huge word cannot wrap.
    int written = folderLength < static_cast<std::size_t>(pathSize)
                      ? std::snprintf(path, pathSize, "%.*s%cPlug_ins%cTobrinel.ini", static_cast<int>(folderLength),
                                      word, paths.separator, paths.separator)
                      : pathSize;
    // snprintf returns the length it needed; a result equal to pathSize has already lost its last
    // character to the terminating NUL, so it counts as too long.
    if (written < 0 || written >= pathSize) {
        path[0] = '\0';
        return false;
    }
    return true;
}

void buildSizeTablePath(char* text)
{
    char platformPath[pathSize];
    if (!sizeTablePathFromCommandLine(GetCommandLineA(), platformPaths, platformPath)) {
        text[0] = '\0';
        return;
    }
    ASPathName path = acroSupport()->ASFileSysCreatePathName(nullptr, core()->ASAtomFromString(cstringPathType),
                                                             platformPath, nullptr);
    char* devicePath = acroSupport()->ASFileSysDIPathFromPath(acroSupport()->ASGetDefaultFileSys(), path, nullptr);
    // Without a text from the viewer the last path stays.
    if (devicePath != nullptr) {
        if (std::strlen(devicePath) < static_cast<std::size_t>(pathSize))
            std::strcpy(text, devicePath);
        else
            text[0] = '\0';
        core()->ASfree(devicePath);
    }
    acroSupport()->ASFileSysReleasePath(acroSupport()->ASGetDefaultFileSys(), path);
    diPathToPlatformPath(text);
}

void diPathToPlatformPath(char* text)
{
    if (!platformPaths.fromDeviceIndependent(text, pathSize))
        text[0] = '\0';
}
